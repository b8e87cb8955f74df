// The grade type per class (see dlgklassennotenart.h).
#include "schoolyear/dlgklassennotenart.h"

namespace mv {

namespace {
constexpr std::string_view kWindowKey = "KlassenNotenartFenster";
}  // namespace

DLGKLASSENNOTENART::DLGKLASSENNOTENART(platform::gui::WINDOW* owner) : DLGKLASSENNOTENART_VO(owner) {
  handle("PSHINFO", &DLGKLASSENNOTENART::PSHINFO);
  handle("PSHGANZE", &DLGKLASSENNOTENART::PSHGANZE);
  handle("PSHPUNKTE", &DLGKLASSENNOTENART::PSHPUNKTE);
  handle("PSHOK", &DLGKLASSENNOTENART::PSHOK);
}

void DLGKLASSENNOTENART::POSTINIT() {
  DLGKLASSENNOTENART_VO::POSTINIT();
  keepOpeningSize(*this);
  grid_.open(BKLASSEN(), {{"KLASSE", "Klasse"}, {"NOTENTYP", "Notenart"}}, {.autoWidthColumn = 2});
  restoreWindowGeometry(*this, kWindowKey);
}

void DLGKLASSENNOTENART::setGradeType(std::string_view value) {
  grid_.writeCurrent([value](DBKLASSEN_VO& c) { c.NOTENTYP(value); });
}

void DLGKLASSENNOTENART::PSHINFO() { setGradeType("Infonoten"); }
void DLGKLASSENNOTENART::PSHGANZE() { setGradeType("Ganze Noten"); }
void DLGKLASSENNOTENART::PSHPUNKTE() { setGradeType("Punkte (G)"); }

void DLGKLASSENNOTENART::PSHOK() {
  saveWindowGeometry(*this, kWindowKey);
  ENDDIALOG(1);
}

}  // namespace mv
