// The older class choice of the entry deletion (see dlgkilleingaben.h).
#include "schoolyear/dlgkilleingaben.h"

#include "schoolyear/class_cache.h"

namespace mv {

DLGKILLEINGABEN::DLGKILLEINGABEN(platform::gui::WINDOW* owner) : DLGKILLEINGABEN_VO(owner) {
  handle("PSHCLOSE", &DLGKILLEINGABEN::PSHCLOSE);
  fillClassList(CMBKLASSE());
}

void DLGKILLEINGABEN::PSHCLOSE() { CLOSE(); }

}  // namespace mv
