// DLGNOTEZUORDNEN: the modal dialog "Note zuordnen". It asks a from-rank and a to-rank among the ranks
// of one text area and a grade ("1" to "6", or the blank entry for none) and checks them; it writes
// nothing. "OK" ends it with result 1 once both ranks are chosen, the from-rank is not above the
// to-rank and, without a grade, the user confirmed that the range's grades are cleared; every refusal
// keeps the dialog open with its choices. "Abbrechen" gives 2. The three lists hold their entries
// sorted as text, none chosen at the start.
#pragma once

#include <string>
#include <vector>

#include "texts/dlgnotezuordnen_vo.h"

namespace mv {

class DLGNOTEZUORDNEN : public DLGNOTEZUORDNEN_VO {
 public:
  // area: the name shown in the sentence; ranks: the RANG texts of the area's wordings.
  DLGNOTEZUORDNEN(platform::gui::WINDOW* owner, const std::string& area, std::vector<std::string> ranks);

  void PSHOK();
  void PSHCANCEL();

  // The texts of the three lists: "" while nothing is chosen; NOTE is " " for the blank entry.
  std::string RANG1() const;
  std::string RANG2() const;
  std::string NOTE() const;
  const std::vector<std::string>& ranks() const { return ranks_; }

 private:
  std::vector<std::string> ranks_;
};

}  // namespace mv
