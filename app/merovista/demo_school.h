// The demo school's tables and sample data: what scripts/run.sh shows on a first start.
#pragma once

#include "platform/runtime/status.h"

namespace mv {

// Gives the school that CINIPFAD names (a school just made from the template) an active report
// period "2025_26" / "2. Halbjahr" with its own data folder, every table of the school as the table
// check makes it, and two classes with a few pupils, as a delivered installation has them after the
// first import. The settings file's data folder follows the period. The path keys are changed to the
// period's data folder; the demo lay-out puts them back.
platform::Status furnishDemoSchool();

}  // namespace mv
