// The promotion rules of a community-school class (see dlgversetzunggms.h).
#include "assessment/dlgversetzunggms.h"

namespace mv {

DLGVERSETZUNGGMS::DLGVERSETZUNGGMS(platform::gui::WINDOW* owner) : DLGVERSETZUNGGMS_VO(owner) {
  handle("PSHOK", &DLGVERSETZUNGGMS::PSHOK);
  RBDWRS().PRESSED(true);
}

void DLGVERSETZUNGGMS::PSHOK() { ENDDIALOG(1); }

int DLGVERSETZUNGGMS::SCHULART() const {
  if (RBDRS().PRESSED()) return 3;
  if (RBDGYM().PRESSED()) return 5;
  return 2;
}

}  // namespace mv
