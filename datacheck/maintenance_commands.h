// Registration of the maintenance commands of the shell window that rewrite shared tables wholesale:
// the reorganisation and the table check run, as the menus and other subsystems send them, and the
// start-up's maintenance step.
#pragma once

namespace mv {

// Registers the shell commands REORGANISATION, REORGANISATIONSTART and FILECHECK (each with the shell
// as owner of its windows, no result) and provides the start-up step STARTWARTUNG (startupMaintenance).
// Call once at start.
void registerMaintenanceCommands();

}  // namespace mv
