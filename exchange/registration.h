// The shell commands and window classes of the data exchange: the master-data imports EINLESENDIREKT
// and EINLESENDISK (master_data_import.h), reached from the user menu's "Stammdaten" and the
// first-run checklist; GETFAECHER (transfer_texts.h); the grade import EINLESEN_XQNV (grade_import.h),
// reached from the teacher edition's menu; the package's dialogs DLGSHOWMISSFZ (owned by
// the shell) and DLGPWEINGABE (without owner).
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerExchangeCommands();

}  // namespace mv
