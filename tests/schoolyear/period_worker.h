// A second workstation of the report period tests: a copy of the test program started with
// "--worker", which starts on the school as the program does (the school's folders resolved from the
// installation root and "Merovista.ini"), logs in, loads the class cache, logs out and writes what it
// saw into a report file:
//   "data <data folder>", "plain" or "enciphered", "classes <names, comma-separated>", "done".
// Worker command line: <program folder> <common application-data folder> <user> <report file>.
// Every box is answered as by Escape.
#pragma once

#include <string>
#include <vector>

namespace mv::testing {

int runPeriodWorker(int argc, char** argv);

// The test's side: runs the worker to its end; its exit code (-1 when it did not run).
int runPeriodWorkerProcess(const std::vector<std::string>& arguments);

}  // namespace mv::testing
