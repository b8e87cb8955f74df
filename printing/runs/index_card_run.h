// The grade index card commands of the shell and the card's print run:
//  - NOTENKKSTART: the reminder that the administrator must have transferred the grades ("Bitte
//    beachten"); with [Setup] "AllowDesigner" 1 of "Merovista.ini" the question "Notenkarteikarte
//    drucken?\r\nNein -> Designer" ("Abfrage"), else straight on; then NOTENKK with 1 (Yes) or 2 (No).
//  - NOTENKK(mode): 1 opens the grade index card window (the shell command NOTENKARTEIKARTE); any other
//    mode the designer on "NKK.lst", which tells a missing project and is otherwise not built yet.
//  - printIndexCard, the printer of NOTENKKDRUCK (index_card_print.h): a missing "NKK.lst" is told;
//    else the pupil's rows of the track are prepared in a private working folder (PREPAREDBF) and
//    printed, one list line per report period, into the preview or to the printer, with the track's
//    subject headings and core-subject flags, and the folder is removed on every way out (NOTENKKDRUCK
//    then clears the print lock).
// Runs on the GUI thread.
#pragma once

#include "printengine/report_engine.h"
#include "printing/index_card_print.h"

namespace mv {

class WINSHELL;

PrintOutcome printIndexCard(WINSHELL& shell, const IndexCardPrint& card);
void NOTENKKSTART(WINSHELL& shell);
void NOTENKK(WINSHELL& shell, int mode);
// Registers NOTENKKSTART and NOTENKK and puts printIndexCard behind NOTENKKDRUCK.
void registerIndexCardCommands();

}  // namespace mv
