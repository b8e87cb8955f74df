// The shell commands and window classes of the assessments: ALLGEMEINE_BEURTEILUNG opens the general
// assessment window DTABEURTEILUNG. The window registers here once it is built.
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerAssessmentCommands();

}  // namespace mv
