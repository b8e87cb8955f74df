// A second workstation of the report period tests: a copy of the test program that runs only the
// test PeriodWorker.DISABLED_Run, with its arguments in the environment variable MV_PERIOD_WORKER
// (<program folder>|<common application-data folder>|<user>|<report file>). It starts on the school as
// the program does (the school's folders resolved from the installation root and "Merovista.ini"), logs
// in, loads the class cache, logs out and writes what it saw into the report file:
//   "data <data folder>", "plain" or "enciphered", "classes <entries, comma-separated>", "done".
// Every box is answered as by Escape.
#pragma once

#include <string>

namespace mv::testing {

// Runs the workstation to its end; its exit code (-1 when it did not run).
int runPeriodWorkerProcess(const std::string& programFolder, const std::string& appData, const std::string& user,
                           const std::string& reportFile);

}  // namespace mv::testing
