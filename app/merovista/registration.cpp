// Registration of the subsystems that this build contains, in layer order.
#include "app/merovista/registration.h"

#include "assessment/registration.h"
#include "core/shell/registry.h"
#include "datacheck/maintenance_commands.h"
#include "datacheck/startup_steps.h"
#include "entry/registration.h"
#include "exchange/registration.h"
#include "forms/registration.h"
#include "indexcard/registration.h"
#include "internet/registration.h"
#include "printengine/registration.h"
#include "printing/runs/registration.h"
#include "schoolyear/registration.h"
#include "startwindows/registration.h"
#include "teacheredition/registration.h"
#include "texts/registration.h"
#include "users/registration.h"
#include "wording/registration.h"

namespace mv {

void registerSubsystems() {
  registerCoreCommands(CommandRegistry::instance());
  // Table structure and data checks: start-up data steps, maintenance commands, shut-down clean-up.
  registerDataSteps();
  registerMaintenanceCommands();
  registerSchoolYearCommands();
  registerEntryCommands();
  registerTextsCommands();
  registerWordingCommands();
  registerPrintEngineCommands();
  registerFormsCommands();
  registerReportPrintCommands();
  registerAssessmentCommands();
  registerIndexCardCommands();
  registerUsersCommands();
  registerExchangeCommands();
  registerTeacherEditionCommands();
  registerStartWindowCommands();
  registerInternetCommands();
}

}  // namespace mv
