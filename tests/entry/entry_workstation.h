// The second workstation of the grade-entry tests: a copy of the test program started with
// "--workstation", working on the test's school in a process of its own (its own record locks), with
// the real entry window on the first class, and writing what it saw into a report file, a line each.
//
// Command line: <mode> <school root> <data folder> <report file> [...]
//   grade <row> <column> <text> <ready file> <go file>
//        goes to the pupil of that row (0 = first), switches grade entry on, moves the editor to the
//        column, writes the ready file, waits for the go file, then types the text and takes it
//   hold <row> <ready file>
//        switches grade entry on at the pupil of that row, writes the ready file and waits to be killed
//   lock <surname>
//        tries the pupil's record lock on a server of its own
//   text <barcode> <subject id> <plain text>
//        stores the pupil's text of the subject as "Speichern" of the text-entry dialog writes it
// Report lines: "editor yes|no", "stored", "refused", "lock taken|refused", "text stored|not stored",
// "box <caption>|<text>" (line breaks as "/"), "done".
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace mv::testing {

int runEntryWorkstation(int argc, char** argv);
// The test's side: starts the copy with the arguments.
pid_t startEntryWorkstation(const std::vector<std::string>& arguments);

}  // namespace mv::testing
