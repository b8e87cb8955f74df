// Registration of the teacher edition's commands (see registration.h).
#include "teacheredition/registration.h"

#include <memory>

#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "data/school_files.h"
#include "platform/os/nocase.h"
#include "teacheredition/at_rest_key.h"
#include "teacheredition/backup.h"
#include "teacheredition/dlginfo.h"
#include "teacheredition/dlgtag_tsr.h"
#include "teacheredition/logon.h"
#include "teacheredition/tablecheck.h"
#include "users/cipher_key.h"

namespace mv {

namespace {

using platform::Usual;

std::string driveArgument(const Usual& argument) { return argument.isString() ? argument.asString() : std::string(); }

}  // namespace

void registerTeacherEditionCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("FILECHECK_TSR", [](WINSHELL& shell, const Usual&) {
    FILECHECK_TSR(&shell);
    return Usual();
  });
  r.registerCommand("REORGANISATION_TSR", [](WINSHELL& shell, const Usual&) { return Usual(REORGANISATION_TSR(&shell)); });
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
  r.registerCommand("ANMELDUNG_TSR", [](WINSHELL&, const Usual&) { return Usual(ANMELDUNG_TSR()); });
  r.registerCommand("ABMELDUNG_TSR", [](WINSHELL& shell, const Usual&) {
    ABMELDUNG_TSR(&shell);
    return Usual();
  });
  r.registerCommand("CHECKNEUSTART_TSR", [](WINSHELL&, const Usual&) { return Usual(int64_t(CHECKNEUSTART_TSR())); });
  r.registerCommand("CHECKINFO", [](WINSHELL& shell, const Usual&) {
    CHECKINFO(shell);
    return Usual();
  });
  r.registerCommand("USBHINWEIS", [](WINSHELL&, const Usual&) {
    USBHINWEIS();
    return Usual();
  });
  r.registerWindowClass("DLGINFO", [](WINSHELL& shell, const Usual&) {
    return std::unique_ptr<platform::gui::WINDOW>(std::make_unique<DLGINFO>(&shell));
  });
  r.registerWindowClass("DLGTAG_TSR", [](WINSHELL& shell, const Usual&) {
    return std::unique_ptr<platform::gui::WINDOW>(std::make_unique<DLGTAG_TSR>(&shell));
  });

  StepRegistry& steps = StepRegistry::instance();
  steps.provide(step::ANMELDUNG_TSR, [](StepContext&) { return ANMELDUNG_TSR() ? StepOutcome::Continue : StepOutcome::End; });
  steps.provide(step::FILECHECK_TSR, [](StepContext& c) {
    FILECHECK_TSR(c.shell);
    return StepOutcome::Continue;
  });
  steps.provide(step::REORGANISATIONSTART_TSR, [](StepContext& c) {
    REORGANISATIONSTART_TSR(c.shell);
    return StepOutcome::Continue;
  });
  steps.provide(step::FILECHECK_TSR_2, [](StepContext& c) {
    if (!platform::fileExists(pupilTablePath())) FILECHECK_TSR(c.shell);
    return StepOutcome::Continue;
  });
  steps.provide(step::NEUSTART_TSR, [](StepContext& c) {
    if (c.shell) firstStartTsr(*c.shell);
    return StepOutcome::Continue;
  });
  steps.provide(step::CHECKINFO, [](StepContext& c) {
    if (c.shell) CHECKINFO(*c.shell);
    return StepOutcome::Continue;
  });
  steps.provide(step::ABMELDUNG_TSR, [](StepContext& c) {
    ABMELDUNG_TSR(c.shell);
    return StepOutcome::Continue;
  });
  steps.provide(step::USBHINWEIS, [](StepContext&) {
    USBHINWEIS();
    return StepOutcome::Continue;
  });
  setCipherKeySource(editionAtRestKeys);
}

}  // namespace mv
