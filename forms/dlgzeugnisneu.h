// DLGZEUGNISNEU: the modal dialog "Neues Zeugnisformular", in which the user picks the class whose data
// the report designer shows while a new report form is designed. The list holds the entries of the
// cached class list in its record order (GETKLASSEN), so entry n gives the class id of cache record n;
// a later choice replaces an earlier one. The page-format buttons are shown and read by nothing. "OK"
// ends with 1 and "Abbrechen" with 2, neither checking anything; ERGEBNIS is 0 while no class is chosen.
// It reads no table and writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/dlgzeugnisneu_vo.h"

namespace mv {

class DLGZEUGNISNEU : public DLGZEUGNISNEU_VO {
 public:
  explicit DLGZEUGNISNEU(platform::gui::WINDOW* owner);

  static std::vector<std::string> GETKLASSEN();

  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;
  void PSHOK() { ENDDIALOG(1); }
  void PSHCANCEL() { ENDDIALOG(2); }

  int64_t ERGEBNIS() const { return classId_; }

 private:
  int64_t classId_ = 0;
};

}  // namespace mv
