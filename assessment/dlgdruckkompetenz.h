// DLGDRUCKKOMPETENZ: the scope of an assessment print, "Ausdruck Kompetenzraster", modal. It opens with
// "Aktueller Schüler (mit Vorschau)" pressed; "OK" ends it with 1, "Abbrechen" (and Escape) with 2, the
// close box with 0. AUSWAHL is 1 while the pupil is pressed and 2 otherwise (the class).
#pragma once

#include "assessment/dlgdruckkompetenz_vo.h"

namespace mv {

class DLGDRUCKKOMPETENZ : public DLGDRUCKKOMPETENZ_VO {
 public:
  explicit DLGDRUCKKOMPETENZ(platform::gui::WINDOW* owner);

  void PSHOK();
  void PSHCANCEL();
  int AUSWAHL() const;
};

}  // namespace mv
