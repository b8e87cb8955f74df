// DLGSHOWPATCHES: the modal change list viewer "Historie der Programmänderungen (BitteLesen-Datei)".
// The school program switches between the program's change list "BitteLesen.txt" ("Programm") and
// the forms' "BitteLesenFormulare.txt" ("Fomulare"), both in "Update" of the data folder's parent
// (not CUPDATEPFAD), and opens on "Programm"; the teacher edition hides the buttons and shows its
// program folder's "BitteLesen.txt". Each choice reads the file from disk again, found in any letter
// case, as Windows-1252 text shown exactly as stored (no wrapping); a missing file shows "<name> nicht
// gefunden!", an unreadable one blanks as long as the file. "Drucken" prints the lines as shown under
// the title "BitteLesen-Datei"; "Schließen" ends the window.
#pragma once

#include <QStringList>
#include <string>

#include "startwindows/dlgshowpatches_vo.h"

namespace mv {

class DLGSHOWPATCHES : public DLGSHOWPATCHES_VO {
 public:
  explicit DLGSHOWPATCHES(platform::gui::WINDOW* owner);

  void POSTINIT() override;
  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  // 1: the program's change list, any other mode the forms' (school program files).
  void SWITCHTEXT(int mode);
  void PSHPRINT();
  void PSHOK();

  // The lines of the view, one per line of the edit.
  QStringList printLines() const;

 private:
  void load(const std::string& file, const std::string& name);
};

}  // namespace mv
