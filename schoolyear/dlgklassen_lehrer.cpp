// The class teachers (see dlgklassen_lehrer.h).
#include "schoolyear/dlgklassen_lehrer.h"

namespace mv {

namespace {
// Shows the classes with an editable teacher column and stores a cell still being edited before
// the dialog ends. PSHOK and QUERYCLOSE both go through commitEdit, and a false result from it
// keeps the dialog open.
constexpr std::string_view kWindowKey = "KlassenLehrerFenster";
}  // namespace

DLGKLASSEN_LEHRER::DLGKLASSEN_LEHRER(platform::gui::WINDOW* owner) : DLGKLASSEN_LEHRER_VO(owner) {
  handle("PSHOK", &DLGKLASSEN_LEHRER::PSHOK);
}

void DLGKLASSEN_LEHRER::POSTINIT() {
  DLGKLASSEN_LEHRER_VO::POSTINIT();
  keepOpeningSize(*this);
  grid_.open(BKLASSEN(), {{"KLASSE", "Klasse"}, {"KUERZEL1", "Lehrer/in", true}},
             {.resizableColumns = true, .editable = true, .autoWidthColumn = 2});
  restoreWindowGeometry(*this, kWindowKey);
}

void DLGKLASSEN_LEHRER::PSHOK() {
  // Committed first, so a failed edit neither saves the geometry nor ends the dialog.
  if (!grid_.commitEdit()) return;
  saveWindowGeometry(*this, kWindowKey);
  ENDDIALOG(1);
}

bool DLGKLASSEN_LEHRER::QUERYCLOSE() { return grid_.commitEdit() && DLGKLASSEN_LEHRER_VO::QUERYCLOSE(); }

}  // namespace mv
