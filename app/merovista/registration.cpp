// Registration of the subsystems that this build contains.
#include "app/merovista/registration.h"

#include "core/shell/registry.h"
#include "data/lookups_periods.h"
#include "datacheck/maintenance_commands.h"
#include "datacheck/startup_steps.h"
#include "platform/runtime/usual.h"
#include "schoolyear/registration.h"

namespace mv {

void registerSubsystems() {
  CommandRegistry& registry = CommandRegistry::instance();
  registerCoreCommands(registry);
  // Start-up data steps: corrections, update-table merge and wording-library checks.
  registerDataSteps();
  registerMaintenanceCommands();
  // School-data look-ups: the report-period check the entry command makes first (it shows its own
  // message when there is no active period).
  registry.registerCommand("EXISTSZEITABSCHNITT",
                           [](WINSHELL&, const platform::Usual&) { return platform::Usual(EXISTSZEITABSCHNITT()); });
  // School-year setup: class cache, form version, deleting classes and entries, class choosers.
  registerSchoolYearCommands();
}

}  // namespace mv
