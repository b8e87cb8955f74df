// Registration of the maintenance commands of the shell window: the reorganisation and the table check
// run, which rewrite shared tables wholesale, as the menus reach them; the start-up's maintenance step;
// and the removal of the temporary files at shut-down.
#pragma once

namespace mv {

// Registers the shell commands REORGANISATION, REORGANISATIONSTART and FILECHECK (each with the shell
// as owner of its windows, no result) and KILLTEMP, and provides the start-up step STARTWARTUNG
// (startupMaintenance) and the shut-down step KILLTEMP. Call once at start.
void registerMaintenanceCommands();

}  // namespace mv
