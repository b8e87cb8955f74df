// The shell commands of the data exchange: the master-data imports EINLESENDIREKT and EINLESENDISK
// (master_data_import.h), reached from the user menu's "Stammdaten" and the first-run checklist.
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerExchangeCommands();

}  // namespace mv
