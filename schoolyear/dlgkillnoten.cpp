// The entry-deletion dialog (see dlgkillnoten.h).
#include "schoolyear/dlgkillnoten.h"

#include "core/messages/messages.h"
#include "schoolyear/class_cache.h"

namespace mv {

// Collects which entries to delete and for which class; the caller reads the answer through the
// getters, which look at the controls live. A button click goes through BUTTONCLICK into
// updateControls, so OK and the class combo follow the boxes.
DLGKILLNOTEN::DLGKILLNOTEN(platform::gui::WINDOW* owner) : DLGKILLNOTEN_VO(owner) {
  handle("PSHOK", &DLGKILLNOTEN::PSHOK);
  handle("PSHCANCEL", &DLGKILLNOTEN::PSHCANCEL);
  fillClassList(CMBKLASSE());
  CMBKLASSE().SELECTITEM(0);
  updateControls();
}

std::string DLGKILLNOTEN::KLASSE() const { return CMBKLASSE().CURRENTITEM().toStdString(); }
int64_t DLGKILLNOTEN::IDKLASSE() const { return classIdAtPosition(CMBKLASSE().CURRENTITEMNO()); }

void DLGKILLNOTEN::BUTTONCLICK(platform::gui::ControlEvent& event) {
  DLGKILLNOTEN_VO::BUTTONCLICK(event);
  updateControls();
}

void DLGKILLNOTEN::updateControls() {
  if (NOTEN() || TEXTE()) {
    oDCPSHOK().ENABLE();
  } else {
    oDCPSHOK().DISABLE();
  }
  if (ALLEKLASSEN()) {
    CMBKLASSE().DISABLE();
  } else {
    CMBKLASSE().ENABLE();
  }
}

void DLGKILLNOTEN::PSHOK() {
  // With ALLEKLASSEN ticked the class id is not tested and may be 0 or still name a class, so
  // ALLEKLASSEN has to be read before IDKLASSE.
  if (!ALLEKLASSEN() && IDKLASSE() == 0) {
    SHOWINFO("Bitte wählen Sie eine Klasse aus\r\noder kreuzen Sie \"in ALLEN Klassen\" an.", "Hinweis");
    return;
  }
  ENDDIALOG(1);
}

void DLGKILLNOTEN::PSHCANCEL() { ENDDIALOG(2); }

}  // namespace mv
