// The shell commands of the cover and supplement sheets that run a dialog and then hand over to the
// report designer or the print (FormServices):
//  - DECKBLATTEDIT / BEIBLATTEDIT show DLGEDITDECKBLATT / DLGEDITBEIBLATT; after "Bearbeitung starten"
//    they build the kind's sample table "Temp" (createCoverSample, createSupplementSample) and open the
//    designer (designSheet) on DATEI with the flag false for a new sheet and true for modes 2 and 3, the
//    sheet id 0, and the two-up kind when DATEI ends in ".LBL" in any case. A new sheet (mode 1) enters
//    its catalogue only when the designer has saved its project; otherwise nothing of it stays and the
//    user is told.
//  - DECKBLATTDRUCK / BEIBLATTDRUCK show DLGDRUCKDECKBLATT of kind 1 / 2; after "Drucken" they refuse
//    class id 0 ("Die gewählte Klasse hat die ID Null. Das darf nicht sein.", "Bitte beachten"), take
//    the class name from the cached class list (a class missing there ends the command) and hand the
//    class, the sheet's file and its print values to printSheets. Afterwards the start window is shown
//    again, as after every choice of the start window.
// All run on the GUI thread; the edit commands return whether the designer was opened.
#pragma once

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

platform::Usual DECKBLATTEDIT(WINSHELL& shell);
platform::Usual BEIBLATTEDIT(WINSHELL& shell);
platform::Usual DECKBLATTDRUCK(WINSHELL& shell);
platform::Usual BEIBLATTDRUCK(WINSHELL& shell);

}  // namespace mv
