// The scope of a promotion check (see dlgcheckpruef.h).
#include "assessment/dlgcheckpruef.h"

#include <QString>

namespace mv {

DLGCHECKPRUEF::DLGCHECKPRUEF(platform::gui::WINDOW* owner) : DLGCHECKPRUEF_VO(owner) {
  handle("PSHOK", &DLGCHECKPRUEF::PSHOK);
  handle("PSHCANCEL", &DLGCHECKPRUEF::PSHCANCEL);
}

// The base class runs first, then the pupil choice is preset, so ERGEBNIS gives 2 if the user
// changes nothing.
void DLGCHECKPRUEF::POSTINIT() {
  DLGCHECKPRUEF_VO::POSTINIT();
  RBSCHUELER().PRESSED(true);
}

// Here 1 means confirmed and 2 cancelled; ERGEBNIS uses the same numbers for the scope, so the two
// must not be mixed up.
void DLGCHECKPRUEF::PSHOK() { ENDDIALOG(1); }
void DLGCHECKPRUEF::PSHCANCEL() { ENDDIALOG(2); }

void DLGCHECKPRUEF::SCHUELER(std::string_view text) {
  schueler_ = std::string(text);
  RBSCHUELER().CAPTION(QString::fromStdString(schueler_));
}

void DLGCHECKPRUEF::KLASSE(std::string_view text) {
  klasse_ = std::string(text);
  RBKLASSE().CAPTION(QString::fromStdString(klasse_));
}

int DLGCHECKPRUEF::ERGEBNIS() const { return RBKLASSE().PRESSED() ? 1 : 2; }

}  // namespace mv
