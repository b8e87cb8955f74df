// The shell commands and window classes of the wording library: FORMULIERUNGEN opens the wording
// library window DTAFORMULIERUNG ("Formulierungs-Hilfen"), at most one at a time.
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerWordingCommands();

}  // namespace mv
