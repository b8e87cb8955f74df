// DLGZEUGDATUM: the modal window "Zeugnisdatum festlegen/ändern". The grid lists every class in order
// "Art_Stufe" with its report date; a date typed into a date cell (typing starts the edit) is written
// into Z_DATUM of the class when the cell is left. "Schließen" stores a cell still being edited (the
// window stays open while the typed text is no date), closes the class table and ends the window with
// 1, then asks whether the class dates shall be entered in the pupils (No is the default); on Yes
// DATUMEINTRAGEN copies them under the wait window and says so. The close box stores a pending edit
// too, but asks and copies nothing. The window cannot be made smaller than it opened.
#pragma once

#include "schoolyear/class_grid.h"
#include "schoolyear/dlgzeugdatum_vo.h"

namespace mv {

class DLGZEUGDATUM : public DLGZEUGDATUM_VO {
 public:
  explicit DLGZEUGDATUM(platform::gui::WINDOW* owner);

  void POSTINIT() override;
  void PSHCLOSE();
  bool QUERYCLOSE() override;
  // Fits the open column of the field to the width the other columns leave.
  bool COLUMNWIDTHAUTO(platform::Symbol field) { return BBROWSER1().COLUMNWIDTHAUTO(field); }
  // Copies the class dates into the pupils (class_writes.h) under the wait window, then tells the user.
  static void DATUMEINTRAGEN();

  DBKLASSEN_VO* classes() const { return grid_.classes(); }

 private:
  ClassGrid grid_;
};

}  // namespace mv
