// The print of a class's cover or supplement sheets after the sheet print choice (the forms'
// printSheets seam, reached from WINSHELL:DECKBLATTDRUCK and BEIBLATTDRUCK): the class's print table
// is built and filled for every pupil and printed on the sheet's project by ZEUGNISDRUCK, with the
// class's parameters and the sheet's font, size and print setting handed over in memory.
//  - Cover sheets always use the ordinary print table; supplement sheets of a level-9 class of the
//    community school (ISTGMSSONDERFALL) use the community-school table and its fill.
//  - The print table's hold ends when the run is over, also after a refused build or a failed fill.
// Runs on the GUI thread.
#pragma once

#include "forms/form_services.h"

namespace mv {

class WINSHELL;

void printClassSheets(WINSHELL& shell, const SheetPrint& print);

}  // namespace mv
