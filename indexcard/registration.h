// The shell commands and window classes of the grade index card: NOTENKARTEIKARTE opens the index card
// window DTANKK once the pupil table holds pupils; NKK_TRANSFER copies the active period's grades into
// the card (nkk_transfer.h); NKK_FAECHERKANON opens the card's subject viewer DLGFAECHERNKK.
#pragma once

namespace mv {

class WINSHELL;

// Opens the grade index card window DTANKK over the shell, or says that the pupil table holds no
// pupils. The start window's and the print menu's index card command come here after their reminder.
void NOTENKARTEIKARTE(WINSHELL& shell);

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerIndexCardCommands();

}  // namespace mv
