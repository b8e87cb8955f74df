// The small modal choice dialogs of the print commands; each prints nothing and leaves its answer in
// RESULT (read after SHOW returns):
//  - DLGZEUGDRUCKWAHL "Bitte wählen": 1 the current pupil's report, 2 the current class's, 0 nothing
//    ("Abbrechen", the close box and Escape alike, so a dismissal never prints the class).
//  - DLGMULTIFORMULAR "Formularwahl": the description of each form pair {form id, file name} in the
//    pairs' order, the first selected; "OK" 1 with AUSWAHL the chosen position (from 1), "Abbruch", the
//    close box and Escape 2. A form the catalogue lacks gives an empty item that can still be chosen.
//    The caller's pairs are kept as given and not changed.
//  - DLGAUSDRUCK "Ausdruck festlegen": 2 the general assessment, 3 the primary-school report texts;
//    the close box and Escape give 0, neither of the two.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/usual.h"
#include "printengine/dlgausdruck_vo.h"
#include "printengine/dlgmultiformular_vo.h"
#include "printengine/dlgzeugdruckwahl_vo.h"

namespace mv {

class DLGZEUGDRUCKWAHL : public DLGZEUGDRUCKWAHL_VO {
 public:
  explicit DLGZEUGDRUCKWAHL(platform::gui::WINDOW* owner);
  void PSHSCHUELER() { ENDDIALOG(1); }
  void PSHKLASSE() { ENDDIALOG(2); }
  void PSHCANCEL() { ENDDIALOG(0); }
};

class DLGMULTIFORMULAR : public DLGMULTIFORMULAR_VO {
 public:
  // pairs: the array of form pairs {form id, file name} (HOLEFORMULARVONSCHUELER).
  DLGMULTIFORMULAR(platform::gui::WINDOW* owner, const platform::Usual& pairs);
  // The descriptions of the pairs' forms, in the pairs' order.
  std::vector<std::string> FILLFORMULARE() const;
  // The position of the selected item, from 1 (0 when the list is empty).
  int AUSWAHL() const;
  void PSHOK() { ENDDIALOG(1); }
  void PSHCANCEL() { ENDDIALOG(2); }
  // The close box and Escape are the cancel.
  void CLOSE() override;

 private:
  platform::Usual pairs_;
};

class DLGAUSDRUCK : public DLGAUSDRUCK_VO {
 public:
  explicit DLGAUSDRUCK(platform::gui::WINDOW* owner);
  void PSHVERBAL() { ENDDIALOG(2); }
  void PSHGSB() { ENDDIALOG(3); }
};

}  // namespace mv
