// The number of workstations registered on the data folder, read from the user table
// "MerovistaUser.dbf" of the school root. Operations that rewrite shared tables wholesale (the
// reorganisation, the class deletion, imports, backups) refuse while others are registered.
//
// This is the one place the count is taken; the user registration with its login and log-out writes
// the table.
#pragma once

#include <cstdint>

namespace mv {

// Records of "MerovistaUser.dbf" in the school root whose PFAD, trimmed and in upper case, names the
// data folder (CDATPFAD, trimmed and in upper case; "\" and "/" count as the same separator) and whose
// CHECKED_IN is true: the workstations working on the data folder, the caller's own included. 0 when
// the user table does not exist; a table that does not open counts as no users after its failure went
// to the error handler.
int64_t GETUSERANZAHL();

}  // namespace mv
