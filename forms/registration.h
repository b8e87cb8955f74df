// The shell commands and window classes of the report forms: ZEUGNISVERWALTEN opens the report form
// catalogue DLGFORMULARE, DECKBLATTVERWALTEN the cover sheets DLGDECKBLAETTER and BEIBLATTVERWALTEN the
// supplement sheets DLGBEIBLAETTER. The windows register here once they are built.
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerFormsCommands();

}  // namespace mv
