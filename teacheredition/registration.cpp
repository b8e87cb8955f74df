// Registration of the teacher edition's commands, windows and steps (see registration.h).
#include "teacheredition/registration.h"

#include <memory>

#include "core/messages/messages.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "data/school_files.h"
#include "datacheck/filecheck.h"
#include "datacheck/reorganisation.h"
#include "platform/os/nocase.h"
#include "teacheredition/at_rest_key.h"
#include "teacheredition/backup.h"
#include "teacheredition/class_package.h"
#include "teacheredition/dlginfo.h"
#include "teacheredition/dlgpwneu_tsr.h"
#include "teacheredition/dlgtag_tsr.h"
#include "teacheredition/logon.h"
#include "teacheredition/menu_commands.h"
#include "teacheredition/program_password.h"
#include "teacheredition/return_set.h"
#include "teacheredition/setup_tsr.h"
#include "teacheredition/tablecheck.h"
#include "teacheredition/wording_print.h"
#include "users/cipher_key.h"
#include "users/login.h"

namespace mv {

namespace {
// Turns a list of strings into the array value a command handler can return. The order is kept,
// and an empty list gives an array of size 0, not an empty Usual.
platform::Usual stringArray(const std::vector<std::string>& items) {
  platform::Usual out = platform::Usual::makeArray();
  for (const std::string& s : items) out.asArray()->push_back(platform::Usual(s));
  return out;
}
// A value of another type reads as "", so asString is called on strings only.
std::string text(const platform::Usual& v) { return v.isString() ? v.asString() : std::string(); }

using platform::Usual;

// A ZIP command called without a drive, or with something other than a string, passes "" on to its
// function.
std::string driveArgument(const Usual& argument) { return argument.isString() ? argument.asString() : std::string(); }
}  // namespace

// Fills two registries, commands and window classes by name and steps by key, then hands over
// three callbacks. Several functions are entered twice: a command gets the shell as a reference,
// while a step gets a pointer in its context that can be null. Handlers run after this function
// has returned, so they must not capture its locals by reference.
void registerTeacherEditionCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  // Only a logical true counts as the first start; a missing argument or one of another type means
  // an ordinary import.
  r.registerCommand("IMPORT_MEROVISTA", [](WINSHELL& shell, const platform::Usual& fromStartup) {
    return IMPORT_MEROVISTA(shell, fromStartup.isLogic() && fromStartup.asLogic());
  });
  // Without a number the mode is 0, which asks for confirmation and then for the drive. The
  // closing step below falls back to 1 instead, which skips that question and tries the edition's
  // own drive first.
  r.registerCommand("EXPORT_MEROVISTA", [](WINSHELL& shell, const platform::Usual& mode) {
    return EXPORT_MEROVISTA(shell, mode.isNumber() ? static_cast<int>(mode.asInteger()) : 0);
  });
  r.registerCommand("EXPORT_MEROVISTA_MENU", shellCommand(EXPORT_MEROVISTA_MENU));
  r.registerCommand("GETKLASSEN1", [](WINSHELL&, const platform::Usual&) { return stringArray(GETKLASSEN1()); });
  r.registerCommand("CREATE_VERBAL2", [](WINSHELL&, const platform::Usual&) {
    CREATE_VERBAL2();
    return platform::Usual();
  });
  r.registerCommand("KILLLEERETEXTE", [](WINSHELL&, const platform::Usual&) {
    KILLLEERETEXTE();
    return platform::Usual();
  });
  // GETIDFROMKLASSEN and KILLEXPORTTEXTE take an array of their two arguments.
  r.registerCommand("GETIDFROMKLASSEN", [](WINSHELL&, const platform::Usual& args) {
    // The size is tested before the elements are read; anything but an array of at least two
    // answers 0.
    if (!args.isArray() || args.asArray()->size() < 2) return platform::Usual(int64_t{0});
    return platform::Usual(GETIDFROMKLASSEN(text((*args.asArray())[0]), text((*args.asArray())[1])));
  });
  r.registerCommand("KILLEXPORTTEXTE", [](WINSHELL&, const platform::Usual& args) {
    // The first number is the text kind (ID_FACH), the second the class (ID_KLASSE): {7, 3}
    // deletes the records with ID_FACH 7 and ID_KLASSE 3 from the text table in the data folder. A
    // shorter array deletes nothing.
    if (args.isArray() && args.asArray()->size() >= 2)
      KILLEXPORTTEXTE((*args.asArray())[0].asInteger(), (*args.asArray())[1].asInteger());
    return platform::Usual();
  });
  // The closing of the edition sends the return set (mode 1) before the log-off; whatever the export
  // reported, the closing goes on.
  StepRegistry::instance().provide(step::EXPORT_MEROVISTA, [](StepContext& c) {
    // The export needs a shell for its windows, so without one the step passes over it. A number
    // in the argument overrides mode 1.
    if (c.shell) EXPORT_MEROVISTA(*c.shell, c.argument.isNumber() ? static_cast<int>(c.argument.asInteger()) : 1);
    return StepOutcome::Continue;
  });
  // The menu's table check ends with a word on screen; the start-up's stays silent.
  r.registerCommand("FILECHECK_TSR", [](WINSHELL& shell, const Usual&) {
    FILECHECK_TSR(&shell);
    SHOWINFO(kCheckedText, "Info");
    return Usual();
  });
  // The menu's reorganisation ends with a word on screen; the start-up's stays silent.
  r.registerCommand("REORGANISATION_TSR", [](WINSHELL& shell, const Usual&) {
    // The result chooses the message and also goes back to the caller, so a command that ran is
    // not by itself a complete reorganisation.
    const bool all = REORGANISATION_TSR(&shell);
    if (all)
      SHOWINFO(kReorganisedText, "Info");
    else
      SHOWATTENTION("Die Reorganisation ist beendet, aber nicht jede Datei konnte reorganisiert werden.\r\nBitte schließen Sie "
                    "andere Programme, die auf die Daten zugreifen, und versuchen Sie es erneut.",
                    "Hinweis");
    return Usual(all);
  });
  // Shows no message of its own here; the caller gets the result, which the step of the same name
  // drops.
  r.registerCommand("REORGANISATIONSTART_TSR",
                    [](WINSHELL& shell, const Usual&) { return Usual(REORGANISATIONSTART_TSR(&shell)); });
  r.registerCommand("BACKUP_TSR", [](WINSHELL& shell, const Usual&) {
    BACKUP_TSR(shell);
    return Usual();
  });
  r.registerCommand("BACKUP_ZIP_TSR",
                    [](WINSHELL& shell, const Usual& drive) { return Usual(BACKUP_ZIP_TSR(shell, driveArgument(drive))); });
  r.registerCommand("RESTORE_TSR", [](WINSHELL& shell, const Usual&) {
    RESTORE_TSR(shell);
    return Usual();
  });
  r.registerCommand("RESTORE_ZIP_TSR",
                    [](WINSHELL& shell, const Usual& drive) { return Usual(RESTORE_ZIP_TSR(shell, driveArgument(drive))); });
  r.registerCommand("BACKUPDATUM_TSR", [](WINSHELL& shell, const Usual&) {
    BACKUPDATUM_TSR(shell);
    return Usual();
  });
  r.registerCommand("BACKUPDATUM_ZIP_TSR", [](WINSHELL&, const Usual&) {
    BACKUPDATUM_ZIP_TSR();
    return Usual();
  });
  // The caller of the command receives the log-in's result; the step below turns the same result
  // into Continue or End.
  r.registerCommand("ANMELDUNG_TSR", [](WINSHELL&, const Usual&) { return Usual(ANMELDUNG_TSR()); });
  r.registerCommand("ABMELDUNG_TSR", [](WINSHELL& shell, const Usual&) {
    ABMELDUNG_TSR(&shell);
    return Usual();
  });
  // The number matters to callers: EXPORT_MEROVISTA in mode 1 takes 0 to mean that no class has
  // been read yet.
  r.registerCommand("CHECKNEUSTART_TSR", [](WINSHELL&, const Usual&) { return Usual(int64_t(CHECKNEUSTART_TSR())); });
  r.registerCommand("CHECKINFO", [](WINSHELL& shell, const Usual&) {
    CHECKINFO(shell);
    return Usual();
  });
  r.registerCommand("USBHINWEIS", [](WINSHELL&, const Usual&) {
    USBHINWEIS();
    return Usual();
  });
  r.registerCommand("FAQ", [](WINSHELL& shell, const Usual&) {
    FAQ(shell);
    return Usual();
  });
  r.registerCommand("RESTOREORIGINALFENSTER_TSR", [](WINSHELL& shell, const Usual&) {
    RESTOREORIGINALFENSTER_TSR(shell);
    return Usual();
  });
  r.registerCommand("NEUPASSWORT_TSR", [](WINSHELL& shell, const Usual&) {
    NEUPASSWORT_TSR(shell);
    return Usual();
  });
  r.registerCommand("REPORTDRUCKEN", [](WINSHELL& shell, const Usual& kind) {
    // There is no default kind: without a number nothing is printed.
    if (kind.isNumber()) REPORTDRUCKEN(shell, static_cast<int>(kind.asInteger()));
    return Usual();
  });
  // Each row of the table becomes a command with its kind built in, so a new row needs no further
  // registration here. These handlers ignore their argument, unlike REPORTDRUCKEN above.
  for (const WordingPrintKind& k : kWordingPrintKinds) {
    // Copied so that the handler captures a plain number by value and does not depend on the loop
    // variable.
    const int kind = k.kind;
    r.registerCommand(std::string(k.command), [kind](WINSHELL& shell, const Usual&) {
      REPORTDRUCKEN(shell, kind);
      return Usual();
    });
  }
  // "Programm-Einstellungen": the shell has no command of that name, the dispatcher opens the dialog.
  r.registerWindowClass("SETUP_TSR", [](WINSHELL& shell, const Usual&) {
    // The conversion to the base pointer gives all window factories the same return type;
    // ownership of the new window passes to the caller.
    return std::unique_ptr<platform::gui::WINDOW>(std::make_unique<SETUP_TSR>(&shell));
  });
  r.registerWindowClass("DLGINFO", [](WINSHELL& shell, const Usual&) {
    return std::unique_ptr<platform::gui::WINDOW>(std::make_unique<DLGINFO>(&shell));
  });
  r.registerWindowClass("DLGTAG_TSR", [](WINSHELL& shell, const Usual&) {
    return std::unique_ptr<platform::gui::WINDOW>(std::make_unique<DLGTAG_TSR>(&shell));
  });

  // From here on the handlers answer with a StepOutcome that steers the sequence, and results or
  // messages of the functions do not reach it unless a handler maps them.
  StepRegistry& steps = StepRegistry::instance();
  // A failed log-in answers End; the other steps provided here answer Continue whatever happened.
  steps.provide(step::ANMELDUNG_TSR, [](StepContext&) { return ANMELDUNG_TSR() ? StepOutcome::Continue : StepOutcome::End; });
  steps.provide(step::FILECHECK_TSR, [](StepContext& c) {
    FILECHECK_TSR(c.shell);
    return StepOutcome::Continue;
  });
  // The result is dropped on purpose of the sequence: an incomplete reorganisation does not stop
  // the steps after it.
  steps.provide(step::REORGANISATIONSTART_TSR, [](StepContext& c) {
    REORGANISATIONSTART_TSR(c.shell);
    return StepOutcome::Continue;
  });
  steps.provide(step::FILECHECK_TSR_2, [](StepContext& c) {
    // With the pupil table in place this second check does nothing; it runs only when the file is
    // missing.
    if (!platform::fileExists(pupilTablePath())) FILECHECK_TSR(c.shell);
    return StepOutcome::Continue;
  });
  steps.provide(step::NEUSTART_TSR, [](StepContext& c) {
    // firstStartTsr takes a reference, so the pointer must be tested before it is dereferenced;
    // CHECKINFO below needs the same test.
    if (c.shell) firstStartTsr(*c.shell);
    return StepOutcome::Continue;
  });
  steps.provide(step::CHECKINFO, [](StepContext& c) {
    if (c.shell) CHECKINFO(*c.shell);
    return StepOutcome::Continue;
  });
  // ABMELDUNG_TSR takes the pointer itself, so the log-off is also called when the context has no
  // shell.
  steps.provide(step::ABMELDUNG_TSR, [](StepContext& c) {
    ABMELDUNG_TSR(c.shell);
    return StepOutcome::Continue;
  });
  steps.provide(step::USBHINWEIS, [](StepContext&) {
    USBHINWEIS();
    return StepOutcome::Continue;
  });
  // The function itself is handed over, not keys worked out at this point.
  setCipherKeySource(editionAtRestKeys);
  // After a change of the log-in password CWP is the package password sealed under it.
  setTeacherTransferPasswordSource(transferPasswordAtLogin);
  // The first start without pupils reads the class package.
  setClassPackageImport([](WINSHELL& shell, bool firstStart) { IMPORT_MEROVISTA(shell, firstStart); });
}

}  // namespace mv
