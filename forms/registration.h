// The shell commands and window classes of the report forms:
//  - KLASSEN_FORMULAR opens the class form assignment DLGKLASSENFORMULAR (window class of that name, also
//    opened by the setup checklist over itself); after OK the index of "Formulare.dbf" is rebuilt
//    (rebuildFormsIndex);
//  - ZEUGNISDRUCKSTART reloads the class cache, opens the report-card print choice DLGDRUCKZEUGNIS and,
//    after "Drucken", hands its results to FormServices::printReportCards;
//  - ZEUGNISVERWALTEN opens the report form catalogue DLGFORMULARE (window class of that name),
//    DECKBLATTVERWALTEN the cover-sheet catalogue DLGDECKBLAETTER and BEIBLATTVERWALTEN the
//    supplement-sheet catalogue DLGBEIBLAETTER (window classes of those names);
//  - DECKBLATTEDIT / BEIBLATTEDIT (sheet editing, then the designer) and DECKBLATTDRUCK / BEIBLATTDRUCK
//    (the sheet print choice DLGDRUCKDECKBLATT, also a window class with the kind as argument, then
//    the print): sheet_commands.h;
//  - ZEUGNISEDIT (report form editing, then the designer) and ZEUGNISNEU (the class for a new form,
//    then the designer): editing_commands.h; ZEUGNISEDIT asks for a community-school class of level 9
//    through the window class DLGGMSZEUGNIS ("Zeugniswahl"), registered here.
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerFormsCommands();

// "Formulare.DBF" of the forms folder opened exclusively and its orders built anew. While the table is
// in use elsewhere, says so ("Hinweis") and leaves the index as it was; false then. A missing table
// needs no index: true.
bool rebuildFormsIndex();

}  // namespace mv
