// DLGTEXTIMEXPORT: the modal choice "Textvorschläge im-/exportieren" of the wording library window's
// import and export button. It only asks: import (preset) or export, and it opens the notes on how a
// text file for the import must look. It reads and writes no table.
//
// Contract for the caller: create it with the calling window as owner, SHOW it, and act on RESULT 1
// only ("OK"; "Abbrechen" gives 2, the close box 0); ERGEBNIS then says 1 for import, 2 for export.
#pragma once

#include "texts/dlgtextimexport_vo.h"

namespace mv {

class DLGTEXTIMEXPORT : public DLGTEXTIMEXPORT_VO {
 public:
  explicit DLGTEXTIMEXPORT(platform::gui::WINDOW* owner);

  void PSHOK();      // result 1
  void PSHCANCEL();  // result 2
  // Hands "Hinweise_Import_Texte_Merovista.pdf" of the program folder to the desktop to be opened with
  // the program registered for it (a failure to open it is not reported); when the file is missing,
  // "Die Datei mit den Hinweisen ist nicht vorhanden!" (caption "Info"). The dialog stays open.
  void PSHHINWEISTEXT();
  // 1 while "Textvorschläge importieren" is pressed, otherwise 2.
  int ERGEBNIS() const;
};

}  // namespace mv
