// The shell commands and window classes of the grade index card: NOTENKARTEIKARTE opens the index card
// window DTANKK once the pupil table holds pupils; NKK_FAECHERKANON opens the index card's subject
// canon DLGFAECHERNKK. The windows register here once they are built.
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerIndexCardCommands();

}  // namespace mv
