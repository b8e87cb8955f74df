// Registration of users and network (see registration.h).
#include "users/registration.h"

#include "core/settings/globals.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/registry.h"
#include "core/startup/sequencer.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "platform/runtime/strings.h"
#include "users/enciphering.h"
#include "users/login.h"
#include "users/transition_lock.h"
#include "users/user_log.h"
#include "users/user_registration.h"

namespace mv {

using platform::Usual;

namespace {

// A command without argument and result.
ShellCommand command(void (*run)()) {
  return [run](WINSHELL&, const Usual&) {
    run();
    return Usual();
  };
}

// The start-up waits while another workstation holds the folder's transition lock, and, outside
// administrator mode, while "Zugang" says "Nein" unless that stems from a run that stopped (the
// log-in finishes it).
DataLockProvider dataLock() {
  DataLockProvider p;
  p.locked = [](bool admin) {
    const std::string folder = dataFolder();
    if (TransitionLock::heldElsewhere(folder)) return true;
    return !admin && dataLocked() && !runInterrupted(folder);
  };
  p.releaseLeftOver = [] {
    auto lock = TransitionLock::take(dataFolder());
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
