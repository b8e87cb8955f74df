// The second workstations of the school-year tests: copies of the test program started with
// "--workstation", each working on the test's data folder in a process of its own (its own locks), as
// a real program does, and writing what it saw into a report file, a line each.
//
// Command line: <mode> <school root> <data folder> <report file> [...]
//   edit-hold <barcode> <ready file> <go file>   edits the pupil: the dialog enters "Ulm" as place of
//                                                birth, writes the ready file while it is open (the record
//                                                locked) and ends with OK once the go file exists
//   external <kind> <ready file> <go file> <n>   writes the ready file, waits for the go file, makes the
//                                                class for external candidates of the kind, then adds n
//                                                pupils to class 11
//   canon-add <ready file> <go file> <n>         writes the ready file, waits for the go file, then adds n
//                                                subjects to track 590, level 2 of the canon
// Report lines: "added <ID_FACH> <NOTE_NR>", "failed <why>", "outcome <Stored|Cancelled|Locked|NoPupil|Failed>", "external <Created|Refused|Failed>",
// "barcode <barcode>", "box <caption>|<text>" (line breaks as "/"), "done". Boxes answer Cancel.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace mv::testing {

int runWorkstation(int argc, char** argv);

// The test's side (waitChild and fileLines of tests/support/child_process.h wait for it and read its
// report).
pid_t startWorkstation(const std::vector<std::string>& arguments);

}  // namespace mv::testing
