// The scope of an assessment print (see dlgdruckkompetenz.h).
#include "assessment/dlgdruckkompetenz.h"

namespace mv {

DLGDRUCKKOMPETENZ::DLGDRUCKKOMPETENZ(platform::gui::WINDOW* owner) : DLGDRUCKKOMPETENZ_VO(owner) {
  handle("PSHOK", &DLGDRUCKKOMPETENZ::PSHOK);
  handle("PSHCANCEL", &DLGDRUCKKOMPETENZ::PSHCANCEL);
  RBDSCHUELER().PRESSED(true);
}

void DLGDRUCKKOMPETENZ::PSHOK() { ENDDIALOG(1); }
void DLGDRUCKKOMPETENZ::PSHCANCEL() { ENDDIALOG(2); }
int DLGDRUCKKOMPETENZ::AUSWAHL() const { return RBDSCHUELER().PRESSED() ? 1 : 2; }

}  // namespace mv
