// DLGKLASSEN_LEHRER: the modal dialog "Klassen: Klassenlehrer". The grid lists every class in order
// "Art_Stufe" with its class teacher; the teacher cells ("Lehrer/in", KUERZEL1, at most 30 characters)
// are typed into and written when the cell is left, the class names cannot be changed. A cell still
// being edited when the dialog ends (OK or the close box) is stored first. OK keeps the window
// geometry under "KlassenLehrerFenster" and ends the dialog with 1.
#pragma once

#include "schoolyear/class_grid.h"
#include "schoolyear/dlgklassen_lehrer_vo.h"

namespace mv {

class DLGKLASSEN_LEHRER : public DLGKLASSEN_LEHRER_VO {
 public:
  explicit DLGKLASSEN_LEHRER(platform::gui::WINDOW* owner);

  void POSTINIT() override;
  void PSHOK();
  // Stores a pending cell edit; the dialog stays open while the typed text cannot be stored.
  bool QUERYCLOSE() override;

  DBKLASSEN_VO* classes() const { return grid_.classes(); }

 private:
  ClassGrid grid_;
};

}  // namespace mv
