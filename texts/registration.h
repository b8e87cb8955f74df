// The shell commands and window classes of the verbal texts and text areas: TEXTBEREICHE opens the
// text areas dialog DLGTEXTBEREICHE in administrator mode (outside it the command does nothing),
// TEXTFORMAT the text format dialog DLGTEXTFORMAT, likewise in administrator mode only. Window classes:
// DLGTEXTBEREICHE, DLGTEXTFORMAT, the copy target dialog DLGKOPIETEXT and the grade range dialog
// DLGNOTEZUORDNEN (argument {area name, {ranks}}).
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerTextsCommands();

}  // namespace mv
