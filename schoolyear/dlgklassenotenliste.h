// DLGKLASSENOTENLISTE: the multiple-class chooser "Klasse(n) wählen" of the grade lists and grade index
// cards. Every click on an entry toggles its selection; "Klassensortierung" is pressed and "OHNE
// Vorschau" unticked at the start. OK with no class selected says so and keeps the dialog open;
// otherwise it fills AKLASSEN with the ids of the selected classes in list order and ends with 1.
// Abbruch ends with 2 and leaves AKLASSEN empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "schoolyear/dlgklassenotenliste_vo.h"

namespace mv {

class DLGKLASSENOTENLISTE : public DLGKLASSENOTENLISTE_VO {
 public:
  explicit DLGKLASSENOTENLISTE(platform::gui::WINDOW* owner);

  // The ids of the selected classes in list order; empty until OK.
  const std::vector<int64_t>& AKLASSEN() const { return aKlassen_; }
  // "1" while "Klassensortierung" is pressed, otherwise "2".
  std::string SORTIERUNG() const;
  bool OHNEVORSCHAU() const { return CHKVORSCHAU().CHECKED(); }
  // The entry with the focus and its class id (0 when there is none).
  std::string KLASSE() const;
  int64_t IDKLASSE() const;
  // The class id of list position n (1 = first); 0 outside the list.
  int64_t GETKLASSENID(int n) const;

  void PSHOK();
  void PSHCANCEL();

 private:
  std::vector<int64_t> aKlassen_;
};

}  // namespace mv
