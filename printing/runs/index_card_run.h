// The grade index card commands of the shell and the card's print run:
//  - NOTENKKSTART: the reminder that the administrator must have transferred the grades ("Bitte
//    beachten"); with [Setup] "AllowDesigner" 1 of "Merovista.ini" the question "Notenkarteikarte
//    drucken?\r\nNein -> Designer" ("Abfrage"), else straight on; then NOTENKK with 1 (Yes) or 2 (No).
//  - NOTENKK(mode): 1 opens the grade index card window (NOTENKARTEIKARTE, indexcard/); any other
//    mode the designer on "NKK.lst" (designIndexCard): a missing project is told; the class chooser
//    "Klasse(n) wählen" (cancel ends), its current class's first pupil in the sort order (GETFIRSTONE)
//    and the class's track and curriculum ("Klasseninfo nicht vorhanden!", "Abbruch", for a class the
//    class table lacks); the pupil's last grade row gives the sample grades NOTE01 to NOTE35 with their
//    bad-grade flags over the store's grade values and GETNOTEDEZIMAL; then LLDESIGNNKK with the track's
//    headings and core-subject flags over the pupil's rows.
//  - printIndexCards, the printer of NOTENKKDRUCK (index_card_print.h): a missing "NKK.lst" is told;
//    else each pupil's rows of the track are prepared in a private working folder (PREPAREDBF) and
//    printed, one list line per report period, into the preview or to the printer, with the track's
//    subject headings and core-subject flags, and the folders are removed on every way out
//    (NOTENKKDRUCK then clears the print lock). The cards of several pupils are one print: one run,
//    one preview, each card beginning on a page of its own with its pupil's name (a pupil without
//    rows gets his empty card there).
//    Beyond the plain declaration: every line declares the bad-grade flags of its own grades (the
//    value of the class's grade type, GET_ANOTENWERT, at or above GETNOTEDEZIMAL), so the card marks
//    the poor grades its footer names; and a row without an average of its own (the transfer copies
//    the pupil's SCHNITT, which is 0 unless an import brought one) shows the mean of its subject
//    grades (cardRowAverage), written only into the working copy.
// Runs on the GUI thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "printengine/designer_commands.h"
#include "printengine/report_engine.h"
#include "printing/index_card_print.h"

namespace mv {

class WINSHELL;

// The designer's sample of one pupil: 35 grades as stored and their bad-grade flags.
struct IndexCardSample {
  std::vector<std::string> grades;
  std::vector<int64_t> badMarks;
};

PrintOutcome printIndexCard(WINSHELL& shell, const IndexCardPrint& card);
PrintOutcome printIndexCards(WINSHELL& shell, const std::vector<IndexCardPrint>& cards);
void NOTENKKSTART(WINSHELL& shell);
void NOTENKK(WINSHELL& shell, int mode);
// The designer path of NOTENKK; nothing when it stopped before the designer (missing project, the
// chooser cancelled, an unknown class).
std::optional<DesignResult> designIndexCard(WINSHELL& shell);
// Registers NOTENKKSTART and NOTENKK and puts printIndexCard behind NOTENKKDRUCK.
void registerIndexCardPrintCommands();

}  // namespace mv
