// The grade type per class (see dlgklassennotenart.h).
#include "schoolyear/dlgklassennotenart.h"

#include <memory>

#include "data/grade_type_caption.h"

namespace mv {

namespace {
// Shows the grade type of the classes and changes it for the class under the cursor. The three
// type buttons pass their stored text to setGradeType, which writes it through the grid. POSTINIT
// has to open the grid before showCaptionsOfTheButtons, because that method swaps a column that
// open() created.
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
  showCaptionsOfTheButtons();
  restoreWindowGeometry(*this, kWindowKey);
}

void DLGKLASSENNOTENART::showCaptionsOfTheButtons() {
  // The grade type under the name its button carries (the stored "Infonoten" as "Info-Noten"): the
  // column of NOTENTYP gives way to one that shows the caption.
  namespace gui = platform::gui;
  gui::BBROWSER& grid = BKLASSEN();
  gui::BDATACOLUMN* stored = grid.GETOPENCOLUMN(2);
  // Without an open table or a second column there is nothing to swap, and the grid stays as it
  // is.
  if (!stored || !grid_.classes()) return;
  const int pos = grid_.classes()->FIELDPOS("NOTENTYP");
  // The function runs later, when the grid asks for a cell value, so it keeps the field position
  // by value; a reference to the local variable would dangle by then.
  auto shown = std::make_unique<gui::BVIRTUALFIELDCOLUMN>("NOTENART", [pos](const platform::ExprRecord& r) {
    const platform::Usual v = r.fieldGet(pos);
    // A value that is not a string is passed on as empty text.
    return platform::Usual(gradeTypeCaption(v.isString() ? v.asString() : std::string()));
  });
  // Caption, width and both views are copied before the stored column is removed, so the new one
  // looks the same.
  shown->CAPTION(stored->CAPTION());
  shown->WIDTH(stored->WIDTH());
  shown->DATAVIEW() = stored->DATAVIEW();
  shown->CAPTIONVIEW() = stored->CAPTIONVIEW();
  grid.REMOVECOLUMN(stored);
  // Position 2 is the place the stored column had, beside the class name.
  grid.OPENCOLUMN(grid.ADDCOLUMN(std::move(shown)), 2);
  grid.RECALCULATE();
  grid.REFRESH();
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
