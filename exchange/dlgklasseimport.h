// DLGKLASSEIMPORT: the class of a return set with several classes that is read in next. The list shows
// the class names stored under AKLASSENIMPORT (GETKLASSEN), the first one selected; "&OK" or a double
// click on an entry ends with RESULT 1, "&Abbruch" with 2. KLASSE is the selected entry's text,
// POSITION its 1-based position (0 with none), from which the commands take the class id.
#pragma once

#include <string>

#include "exchange/dlgklasseimport_vo.h"

namespace mv {

class DLGKLASSEIMPORT : public DLGKLASSEIMPORT_VO {
 public:
  explicit DLGKLASSEIMPORT(platform::gui::WINDOW* owner);

  // Fills the list from AKLASSENIMPORT and selects the first entry.
  void GETKLASSEN();
  std::string KLASSE() const;
  int POSITION() const;

  void PSHOK() { ENDDIALOG(1); }
  void PSHCANCEL() { ENDDIALOG(2); }
};

}  // namespace mv
