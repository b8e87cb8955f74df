// DLGSTARTEINRICHTEN: the setup checklist "Zeugnisabschnitt einrichten" of the administrator. Each
// step button opens the window of that step by its window-class name (the notice of a function not
// built while none is registered), modally over the checklist; the report periods' dialog is owned by
// the shell. Around the report periods, the grade types and the school name the checklist hides and
// comes back when their dialog has closed. The subject canon, the grade types and the form assignment
// need classes: with an empty (or missing) "Klassen.dbf" of the data folder they show their message
// ("Info") and open nothing. After the form assignment ends with 1, "Formulare.DBF" of the forms
// folder is opened exclusively and its index rebuilt; while another workstation holds the table, a
// message says so and the index stays as it was.
// The option CHKNOTEN is [Setup] "LEB_Plus_Noten" of the school's "Merovista.ini": checked exactly
// when it reads 1, written 1 or 0 by "Schließen" only (the close box writes nothing).
// The master-data imports are sent to the shell as EINLESENDISK and EINLESENDIREKT.
#pragma once

#include <functional>
#include <string>

#include "core/shell/winshell.h"
#include "startwindows/dlgstarteinrichten_vo.h"

namespace mv {

class DLGSTARTEINRICHTEN : public DLGSTARTEINRICHTEN_VO {
 public:
  // owner: the shell window.
  explicit DLGSTARTEINRICHTEN(WINSHELL* owner);

  void PSHCLOSE();
  void PSHZEUGNISABSCHNITT() { ZEUGNISABSCHNITTE(); }
  void PSHUSB();
  void PSHXQ();
  void PSHZEUGNISDATUM() { ZEUGNISDATUM(); }
  void PSHFAECHERKANON() { FAECHERKANON(); }
  void PSHNOTENART() { KLASSEN_NOTENART(); }
  void PSHZEUGNISFORMULARE() { KLASSEN_FORMULAR(); }
  void PSHSPRACHNIVEAU() { SPRACHNIVEAU(); }
  void PSHSONSTIGES() { SCHULNAME(); }

  // The steps.
  void ZEUGNISABSCHNITTE();
  void ZEUGNISDATUM();
  void FAECHERKANON();
  void KLASSEN_NOTENART();
  void KLASSEN_FORMULAR();
  void SPRACHNIVEAU();
  void SCHULNAME();

  // A report preview that the form-assignment dialog asks of its owner: both names go unchanged to the
  // shell's command of that name.
  void ZEUGNISDRUCKVORSCHAU(const std::string& form, const std::string& printTable);

 private:
  // Hides the checklist while run works and shows it again afterwards.
  void hiddenWhile(const std::function<void()>& run);
  WINSHELL& shell_;
};

// The class check of the steps that need classes: true when "Klassen.dbf" of the data folder holds a
// record; otherwise shows "Es wurden noch keine Klassen aus VELMARKISTE eingelesen!" + CR LF + the
// step's line ("Info") and gives false.
bool classesForStep(const std::string& stepLine);

}  // namespace mv
