// The second workstations of the assessment tests: copies of the test program started with
// "--workstation", each working on the test's data folder in a process of its own (its own locks), as
// a real program does, and writing what it did into a report file, a line each.
//
// Command line: <mode> <school root> <data folder> <report file> [...]
//   hold <ready file> <go file>                    opens the tick table shared, writes the ready file and
//                                                  keeps the table open until the go file exists
//   save <barcode> <ticks> <ready file> <go file>  saves the pupil's ticks ("01/01:x..x;01/02:...."); at
//                                                  its first append (the pupil's old records deleted, the
//                                                  table locked) writes the ready file and waits for the
//                                                  go file
//   promote <class id> <class name>                takes the class's promotion tables and builds them
//                                                  (reports "prepared <0|1>")
// Report lines: "saved <ok|failed> packed <0|1>", "box <caption>|<text>", "done".
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "assessment/assessment_store.h"

namespace mv::testing {

int runWorkstation(int argc, char** argv);
pid_t startWorkstation(const std::vector<std::string>& arguments);

// Rows of a ticks text: "rid/rang:" and four marks ("x" ticked), rows separated by ";".
std::vector<AssessmentTick> ticksFrom(const std::string& text);

// Waits up to a minute for the file; false when it did not come.
bool fileArrives(const std::string& file);
// Writes the file beside and renames it, so a waiting reader never sees half of it.
void putFile(const std::string& file);

}  // namespace mv::testing
