// DLGEINLESENSTART: the teacher's choice of what to read in. The first radio button is pressed at
// opening, so one of the three always is; ERGEBNIS is the number of the pressed one (1 grades from the
// grade programs, 2 grades from Tessaron, 3 texts from Tessaron), tested in that order. "OK" ends
// with RESULT 1, "Abbrechen" with 2.
#pragma once

#include "exchange/dlgeinlesenstart_vo.h"

namespace mv {

class DLGEINLESENSTART : public DLGEINLESENSTART_VO {
 public:
  explicit DLGEINLESENSTART(platform::gui::WINDOW* owner);

  int ERGEBNIS() const;

  void PSHOK() { ENDDIALOG(1); }
  void PSHCANCEL() { ENDDIALOG(2); }
};

}  // namespace mv
