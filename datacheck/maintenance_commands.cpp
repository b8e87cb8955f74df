// The maintenance commands and the start-up maintenance step (see maintenance_commands.h).
#include "datacheck/maintenance_commands.h"

#include "core/messages/messages.h"
#include "core/shell/registry.h"
#include "core/startup/sequencer.h"
#include "core/shell/winshell.h"
#include "datacheck/filecheck.h"
#include "datacheck/reorganisation.h"
#include "datacheck/temporary_files.h"

namespace mv {

void registerMaintenanceCommands() {
  CommandRegistry& registry = CommandRegistry::instance();
  // The menu's reorganisation ends with a word on screen; the start-up's stays silent.
  registry.registerCommand("REORGANISATION", [](WINSHELL& shell, const platform::Usual&) {
    if (REORGANISATION(&shell) == ReorganisationOutcome::Done) SHOWINFO(kReorganisedText, "Info");
    return platform::Usual();
  });
  registry.registerCommand("REORGANISATIONSTART", [](WINSHELL& shell, const platform::Usual&) {
    REORGANISATIONSTART(&shell);
    return platform::Usual();
  });
  // So does the menu's table check; the one the other commands run stays silent.
  registry.registerCommand("FILECHECK", [](WINSHELL& shell, const platform::Usual&) {
    FILECHECK(&shell);
    SHOWINFO(kCheckedText, "Info");
    return platform::Usual();
  });
  registry.registerCommand("KILLTEMP", [](WINSHELL&, const platform::Usual&) {
    KILLTEMP();
    return platform::Usual();
  });
  StepRegistry::instance().provide(step::STARTWARTUNG, [](StepContext& c) {
    startupMaintenance(c.shell);
    return StepOutcome::Continue;
  });
  // Both shut-downs remove the temporary files.
  StepRegistry::instance().provide(step::KILLTEMP, [](StepContext&) {
    KILLTEMP();
    return StepOutcome::Continue;
  });
}

}  // namespace mv
