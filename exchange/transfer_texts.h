// The text kinds of a transfer text table: which subjects' texts a return set's "Verbal_Trans.dbf"
// carries, each as a display line for the questions before texts are replaced or sent back.
// The table is only read (shared, read-only): no working copy and no index is made, so nothing is
// left in its folder, not even after a kill, and the transfer table never gets an index file.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

// The distinct ID_FACH of the undeleted records of folder + "Verbal_Trans.dbf" (folder with its
// trailing separator), ascending, each as "  - " followed by GETFACH of the id (the subject canon of
// the data folder; "  - " alone for an id the canon lacks). Empty when the table holds no record, is
// missing or has no field ID_FACH.
std::vector<std::string> transferTextKinds(const std::string& folder);

// WINSHELL:GETFAECHER: transferTextKinds of the data folder in use (CDATPFAD), as an array of strings.
platform::Usual GETFAECHER(WINSHELL& shell);

}  // namespace mv
