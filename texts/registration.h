// The shell commands and window classes of the verbal texts and text areas: TEXTBEREICHE opens the
// text areas dialog DLGTEXTBEREICHE and TEXTFORMAT the text format dialog DLGTEXTFORMAT. The dialogs
// register here once they are built.
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerTextsCommands();

}  // namespace mv
