// The teacher's import choice (see dlgeinlesenstart.h).
#include "exchange/dlgeinlesenstart.h"

namespace mv {

// Connects the two buttons to their handlers and presses the first radio button, so that ERGEBNIS,
// which asks the buttons in turn, starts at 1.
DLGEINLESENSTART::DLGEINLESENSTART(platform::gui::WINDOW* owner) : DLGEINLESENSTART_VO(owner) {
  handle("PSHOK", &DLGEINLESENSTART::PSHOK);
  handle("PSHCANCEL", &DLGEINLESENSTART::PSHCANCEL);
  rbXQNV().PRESSED(true);
}

int DLGEINLESENSTART::ERGEBNIS() const {
  if (rbXQNV().PRESSED()) return 1;
  if (rbNoten().PRESSED()) return 2;
  if (rbTexte().PRESSED()) return 3;
  return 0;
}

}  // namespace mv
