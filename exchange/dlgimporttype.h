// DLGIMPORTTYPE: the modal choice of how a master-data import treats the pupils of the report period.
// No option is pressed when it opens, IMPORTTYP is 0 and "OK" is disabled until the user clicks one:
// "Die neuen Daten zu den bestehenden hinzufügen" gives 1, "Die Schülerdatei komplett neu aufbauen" 0,
// "Stammdaten in Merovista mit VELMARKISTE abgleichen" 2. OK on the rebuild asks once more (Yes as
// default); No keeps the dialog open. OK ends with RESULT 1, "Abbrechen" with 2. The dialog has no
// close box and Escape does not close it. It reads and writes nothing.
#pragma once

#include <cstdint>

#include "exchange/dlgimporttype_vo.h"

namespace mv {

class DLGIMPORTTYPE : public DLGIMPORTTYPE_VO {
 public:
  explicit DLGIMPORTTYPE(platform::gui::WINDOW* owner);

  uint32_t IMPORTTYP() const { return importType_; }

  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  void PSHOK();
  void PSHCANCEL() { ENDDIALOG(2); }

 protected:
  bool QUERYCLOSE() override { return false; }

 private:
  uint32_t importType_ = 0;
};

}  // namespace mv
