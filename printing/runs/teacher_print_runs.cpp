// The teacher edition's print commands (see teacher_print_runs.h).
#include "printing/runs/teacher_print_runs.h"

#include <optional>

#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/lookups_classes.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "printing/print_fill.h"
#include "printing/print_forms.h"
#include "printing/print_table.h"
#include "printing/runs/grade_list_runs.h"
#include "printing/runs/report_card_command.h"
#include "printing/runs/report_card_runs.h"
#include "schoolyear/class_cache.h"

namespace mv {

using platform::Usual;

namespace {

// Provides two shell commands that print without a print choice dialog. ZEUGNISDRUCKSTART_TSR
// refreshes the class cache, takes its first record, settles the form and runs its checks; only
// then does it build, fill, print and release the table, with the same run as the school's
// command. NOTENLISTESTART_TSR only picks a mode for NOTENLISTEN. A failed check returns at once,
// and as no print table exists by then, there is nothing to release.
struct FirstClass {
  std::string name;  // KLASSE, trimmed
  int64_t id = 0;
};

// The first record of the class cache in its natural order (the class table's order "Art_Stufe").
std::optional<FirstClass> firstClass() {
  const std::shared_ptr<INDEXEDRAMDBF> cache = classCache();
  if (!cache || cache->RECCOUNT() == 0) return std::nullopt;
  cache->SETORDER(0);
  cache->GOTOP();
  return FirstClass{platform::ALLTRIM(cache->GET(platform::Symbol("KLASSE")).asString()),
                    cache->GET(platform::Symbol("ID_KLASSE")).asInteger()};
}

// The form to print on; nothing when the command ends (its box has been shown, or the choice was
// not OK).
std::optional<PupilForms::Form> chosenForm(WINSHELL& shell, const FirstClass& c) {
  const PupilForms found = HOLEFORMULARVONSCHUELER(c.id);
  if (found.withoutForm > 0)
    SHOWATTENTION("Bei " + std::to_string(found.withoutForm) + " Schülern ist noch kein Zeugnisformular eingetragen.",
                  "Bitte nachtragen");
  // A class without pupils yields no forms either, so it gets this same message.
  if (found.forms.empty()) {
    SHOWATTENTION("Der Klasse " + c.name + " wurde noch kein Zeugnisformular zugeordnet!\r\n"
                  "Deshalb ist ein Zeugnisausdruck nicht möglich!\r\n\r\n"
                  "Lösung: In MEROVISTA der Klasse ein Zeugnisformular zuordnen und dann "
                  "die Daten noch einmal nach TESSARON exportieren.",
                  "Hinweis");
    return std::nullopt;
  }
  return oneOfTheForms(shell, found.forms);
}

// A form file that lies in the forms folder: a plain file name (no folder part) found there.
bool formFilePresent(const std::string& file) {
  const std::string name = platform::ALLTRIM(file);
  // "." and ".." name folders and not files, so they are refused separately from
  // CHECKVALIDFILENAME.
  if (name.empty() || !CHECKVALIDFILENAME(name) || name == "." || name == "..") return false;
  return platform::fileExists(CHECKPATH(globalString(key::CFORMPFAD)) + name);
}

}  // namespace

void ZEUGNISDRUCKSTART_TSR(WINSHELL& shell) {
  // Must come before firstClass, which would otherwise read the cache as it was before the
  // refresh.
  HOLEKLASSEN();
  const std::optional<FirstClass> c = firstClass();
  if (!c) {
    SHOWINFO(kNoClassReadText, "Info");
    return;
  }
  const std::optional<PupilForms::Form> form = chosenForm(shell, *c);
  if (!form) return;
  // Tested before the file check, so this form gets its own message even when its file is missing.
  if (platform::UPPER(platform::ALLTRIM(form->file)) == "LEB.LST") {
    SHOWINFO("Lernentwicklungsberichte können nur aus dem Eingabefenster heraus ausgedruckt werden.", "Info");
    return;
  }
  if (!formFilePresent(form->file)) {
    SHOWATTENTION("Die Formulardatei ist im Formularverzeichnis nicht vorhanden.\r\nZeugnisdruck nicht möglich!", "Hinweis");
    return;
  }
  if (!CHECKVORGABEN()) return;
  // An id of 0 gets this far only if the lookup found a form for it; otherwise the command has
  // already ended with the message about the missing form.
  if (c->id == 0) {
    SHOWATTENTION("Die gewählte Klasse hat die ID Null. Das darf nicht sein.", "Bitte beachten");
    return;
  }
  // The chosen form's values, so the print takes its font and print setting.
  GETFORMULAR(form->id);
  const FormEntry entry = formEntry(form->id);
  std::optional<PrintTable> table = CREATEZEUGDBF(c->id);
  if (!table) return;
  if (!c->name.empty()) {
    const FillOutcome filled = FILLZEUGNISDBF(*table, pupilsOfForm(form->id));
    if (filled.filled)
      ZEUGNISDRUCK(shell, table->className, form->file, ReportParameters::of(table->parameters, entry));
  }
  // Reached after a run, after a failed fill and with an empty class name, so a built table is
  // released in all three cases.
  table->release();
}

void NOTENLISTESTART_TSR(WINSHELL& shell) {
  const std::string ini = CHECKPATH(globalString(key::CINIPFAD)) + std::string(kTessaronIni);
  int mode = 1;
  // Without the key the default 0 applies: no question, and mode stays 1. With the value 1, a No
  // gives mode 2.
  if (iniInt(ini, "Setup", "AllowDesigner", 0) == 1)
    mode = ASKCHOICE("Liste drucken?\r\nNein -> Designer", "Abfrage", 1) ? 1 : 2;
  NOTENLISTEN(shell, mode);
}

void registerTeacherPrintCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  // Both handlers ignore their argument and return an empty Usual, as the commands have no result
  // to hand back.
  r.registerCommand("ZEUGNISDRUCKSTART_TSR", [](WINSHELL& shell, const Usual&) {
    ZEUGNISDRUCKSTART_TSR(shell);
    return Usual();
  });
  r.registerCommand("NOTENLISTESTART_TSR", [](WINSHELL& shell, const Usual&) {
    NOTENLISTESTART_TSR(shell);
    return Usual();
  });
}

}  // namespace mv
