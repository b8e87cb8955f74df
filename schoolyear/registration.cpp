// Registration of the school-year setup's commands, windows and start-up steps (see registration.h).
#include "schoolyear/registration.h"

#include <memory>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "datacheck/deletions.h"
#include "schoolyear/class_cache.h"
#include "schoolyear/class_setup_commands.h"
#include "schoolyear/deletion_commands.h"
#include "schoolyear/dlgkilleingaben.h"
#include "schoolyear/dlgkillnoten.h"
#include "schoolyear/dlgklasse.h"
#include "schoolyear/dlgklassenotenliste.h"
#include "schoolyear/dlgauswahlbildungsgang.h"
#include "schoolyear/dlgfaecher.h"
#include "schoolyear/dlgnotenworte.h"
#include "schoolyear/dlgzeugnisabschnitte.h"
#include "schoolyear/window_classes.h"

namespace mv {

using platform::Usual;

namespace {

template <class W>
void windowClass(CommandRegistry& registry, std::string_view name) {
  registry.registerWindowClass(name, [](WINSHELL& owner, const Usual&) { return std::make_unique<W>(&owner); });
}

// The subject canon needs the classes read from the pupil-management program.
Usual FAECHERKANON(WINSHELL& shell) {
  if (recordCount(classTablePath()) == 0) {
    SHOWINFO("Es wurden noch keine Klassen aus VELMARKISTE eingelesen!\r\nAnzeige des Fächerkanons nicht möglich.",
             "Info");
    return Usual();
  }
  shell.openWindowClass("DLGFAECHER");
  return Usual();
}

// The grade words come with the installation; an empty table is a broken one.
Usual NOTENWORTE(WINSHELL& shell) {
  if (recordCount(gradeWordsTablePath()) == 0) {
    SHOWATTENTION("Unvollständige Installation!\r\nDatei Notenworte.dbf ist leer.", "Bitte beachten!");
    return Usual();
  }
  shell.openWindowClass("DLGNOTENWORTE");
  return Usual();
}

void registerSteps() {
  StepRegistry& steps = StepRegistry::instance();
  auto formVersion = [](StepContext&) {
    GETFORMULARVERSION();
    return StepOutcome::Continue;
  };
  for (StepName name : {step::GETFORMULARVERSION, step::GETFORMULARVERSION_2, step::GETFORMULARVERSION_3})
    steps.provide(name, formVersion);
  steps.provide(step::HOLEKLASSEN, [](StepContext&) {
    HOLEKLASSEN();
    return StepOutcome::Continue;
  });
  steps.provide(step::LGMS, [](StepContext&) {
    SETGLOBAL(key::LGMS, firstClassIsCommunitySchool());
    return StepOutcome::Continue;
  });
}

}  // namespace

void registerSchoolYearCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("FAECHERKANON", shellCommand(FAECHERKANON));
  r.registerCommand("NOTENWORTE", shellCommand(NOTENWORTE));
  r.registerCommand("ZEUGNISABSCHNITTE", windowOpener("DLGZEUGNISABSCHNITTE"));
  windowClass<DLGZEUGNISABSCHNITTE>(r, "DLGZEUGNISABSCHNITTE");
  r.registerCommand("HOLEKLASSEN", [](WINSHELL&, const Usual&) { return Usual(HOLEKLASSEN()); });
  r.registerCommand("GETFORMULARVERSION", [](WINSHELL&, const Usual&) { return Usual(GETFORMULARVERSION()); });
  r.registerCommand("KILLKLASSE", shellCommand(KILLKLASSE));
  r.registerCommand("KILLEINGABEN", shellCommand(KILLEINGABEN));
  r.registerCommand("KILLEINGABE", windowOpener("DLGKILLEINGABEN"));
  // The argument is the pupil's barcode; anything that is no text deletes nothing.
  r.registerCommand("KILLVERBAL", [](WINSHELL&, const Usual& barcode) {
    return Usual(barcode.isString() && KILLVERBAL(barcode.asString()));
  });
  r.registerCommand("KILLALL", [](WINSHELL&, const Usual&) { return Usual(KILLALL()); });
  windowClass<DLGKLASSE>(r, "DLGKLASSE");
  windowClass<DLGKLASSENOTENLISTE>(r, "DLGKLASSENOTENLISTE");
  windowClass<DLGKILLNOTEN>(r, "DLGKILLNOTEN");
  windowClass<DLGKILLEINGABEN>(r, "DLGKILLEINGABEN");
  registerClassSetupCommands(r);
  // The subject canon and the grade words (the checklist opens the canon over itself).
  ownedWindowClass<DLGFAECHER>(r, "DLGFAECHER");
  ownedWindowClass<DLGNOTENWORTE>(r, "DLGNOTENWORTE");
  // The track and profile lists of data/lookups_statistics.h; the profile list's argument is the track id.
  ownedWindowClass<DLGAUSWAHLBILDUNGSGANG>(r, kTrackListWindow);
  r.registerWindowClass(kProfileListWindow,
                        OwnedWindowFactory([](WINSHELL&, platform::gui::WINDOW& owner, const Usual& trackId) {
                          return std::make_unique<DLGAUSWAHLPROFIL>(&owner, trackId.asInteger());
                        }));
  registerSteps();
}

}  // namespace mv
