// Registration of users and network (see registration.h).
#include "users/registration.h"

#include "core/settings/globals.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "platform/runtime/strings.h"
#include "platform/table/failure.h"
#include "users/backup.h"
#include "users/backup_dialogs.h"
#include "users/dlgpwneu.h"
#include "users/dlgrestore.h"
#include "users/dlgschulen.h"
#include "users/enciphering.h"
#include "users/login.h"
#include "users/moving.h"
#include "users/network.h"
#include "users/restore.h"
#include "users/transition_lock.h"
#include "users/user_log.h"
#include "users/user_registration.h"
#include "users/users_window.h"

namespace mv {

using platform::Usual;

namespace {

// A command of the shell without argument and result.
ShellCommand shellCommand(void (*run)(WINSHELL&)) {
  return [run](WINSHELL& shell, const Usual&) {
    run(shell);
    return Usual();
  };
}

// A command without argument and result.
ShellCommand command(void (*run)()) {
  return [run](WINSHELL&, const Usual&) {
    run();
    return Usual();
  };
}

// A log-in or log-out without a run holds the transition lock for a moment: the start-up waits that
// long before it shows its box.
constexpr int kQuietWaitMs = 1000;

// The start-up waits while another workstation holds the folder's transition lock, and, outside
// administrator mode, while "Zugang" says "Nein" unless that stems from a run that stopped (the
// log-in finishes it).
DataLockProvider dataLock() {
  DataLockProvider p;
  p.locked = [](bool admin) {
    const std::string folder = dataFolder();
    auto lock = TransitionLock::take(folder, kQuietWaitMs);
    if (!lock && lock.status().osCode() == platform::kOsLockViolation) return true;  // the log-in tells other failures
    return !admin && dataLocked() && !runInterrupted(folder);
  };
  p.releaseLeftOver = [] {
    auto lock = TransitionLock::take(dataFolder(), kQuietWaitMs);
    return lock && releaseDataLock();
  };
  return p;
}

}  // namespace

void registerUsersCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("CHECKMEROVISTAUSERDBF", command(CHECKMEROVISTAUSERDBF));
  r.registerCommand("ANMELDUNG", [](WINSHELL&, const Usual&) { return Usual(ANMELDUNG()); });
  r.registerCommand("ABMELDUNG", command(ABMELDUNG));
  r.registerCommand("LOGAUS", command(LOGAUS));
  r.registerCommand("PROTOKOLL", [](WINSHELL& shell, const Usual&) {
    PROTOKOLL(shell);
    return Usual();
  });

  r.registerCommand("BACKUP", command(BACKUP));
  r.registerCommand("BACKUP_ZIP", [](WINSHELL&, const Usual& drive) {
    BACKUP_ZIP(drive.isString() ? drive.asString() : std::string());
    return Usual();
  });
  r.registerCommand("RESTORE", command(RESTORE));
  r.registerCommand("RESTORE_ZIP", command(RESTORE_ZIP));
  r.registerWindowClass("DLGKOPIERZIEL", [](WINSHELL& shell, const Usual&) { return std::make_unique<DLGKOPIERZIEL>(&shell); });
  r.registerWindowClass("DLGTAG", [](WINSHELL&, platform::gui::WINDOW& owner, const Usual&) {
    return std::make_unique<DLGTAG>(&owner);
  });
  r.registerWindowClass("DLGWARNING", [](WINSHELL&, platform::gui::WINDOW& owner, const Usual& text) {
    return std::make_unique<DLGWARNING>(&owner, text.isString() ? text.asString() : std::string());
  });
  r.registerWindowClass("DLGRESTORE", [](WINSHELL& shell, const Usual&) { return std::make_unique<DLGRESTORE>(&shell); });
  setLogoutBackup([] { BACKUP(); });

  r.registerCommand("NETZWERK", shellCommand(NETZWERK));
  r.registerCommand("SCHULEN", shellCommand(SCHULEN));
  r.registerCommand("BENUTZER", shellCommand(BENUTZER));
  r.registerCommand("XQUSERINFO", shellCommand(XQUSERINFO));
  r.registerCommand("UMZUGSICHERN", shellCommand(UMZUGSICHERN));
  r.registerCommand("UMZUGEINLESEN", shellCommand(UMZUGEINLESEN));
  // 1 changes the teachers' password, any other value the administrator's; the two menu items of
  // "Einrichten" send it with 1 and 2.
  r.registerCommand("NEUPASSWORT", [](WINSHELL& shell, const Usual& which) {
    NEUPASSWORT(shell, which.isNumber() ? static_cast<int>(which.asInteger()) : 2);
    return Usual();
  });
  r.registerCommand("NEUPASSWORT_LEHRKRAFT", [](WINSHELL& shell, const Usual&) { return shell.send("NEUPASSWORT", Usual(int64_t{1})); });
  r.registerCommand("NEUPASSWORT_ADMIN", [](WINSHELL& shell, const Usual&) { return shell.send("NEUPASSWORT", Usual(int64_t{2})); });

  StepRegistry& steps = StepRegistry::instance();
  steps.provide(step::PASSWORT, passwortStep);
  steps.provide(step::LOGIN, loginStep);
  steps.provide(step::ANMELDUNG, [](StepContext&) { return ANMELDUNG() ? StepOutcome::Continue : StepOutcome::End; });
  steps.provide(step::ZUTRITT, [](StepContext&) {
    ZUTRITT(platform::ALLTRIM(globalString(key::CUSERNAME)));
    return StepOutcome::Continue;
  });
  steps.provide(step::ABMELDUNG, [](StepContext&) {
    ABMELDUNG();
    return StepOutcome::Continue;
  });
  steps.provide(step::LOGAUS, [](StepContext&) {
    LOGAUS();
    return StepOutcome::Continue;
  });
  steps.provideDataLock(dataLock());
  provideRegistrationSwitch(switchRegistrationFolders);
}

}  // namespace mv
