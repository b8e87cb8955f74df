// The grade index card's subject viewer (see dlgfaechernkk.h).
#include "indexcard/dlgfaechernkk.h"

#include "indexcard/grid_look.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "platform/gui/bbrowser.h"

namespace mv {

namespace gui = platform::gui;

// Shows the subjects of one school type and curriculum by narrowing a single table that stays open
// behind the grid. POSTINIT opens the table, attaches it and sets the first filter; after that a
// list choice or a radio button leads to FILTERN, which replaces the filter and redraws. The list
// position is the link between the visible names and the track ids. The grid must let go of the
// table before it is closed, which closeTable sees to.
DLGFAECHERNKK::DLGFAECHERNKK(gui::WINDOW* owner) : DLGFAECHERNKK_VO(owner, /*modal=*/false) {
  handle("PSHCLOSE", &DLGFAECHERNKK::PSHCLOSE);
  for (const std::string& name : GETBILDUNGSGANG()) CMBSCHULART().ADDITEM(QString::fromStdString(name));
  RBNEU().PRESSED(true);
}

DLGFAECHERNKK::~DLGFAECHERNKK() { closeTable(); }

std::vector<std::string> DLGFAECHERNKK::GETBILDUNGSGANG() {
  return {"Grundschule", "Hauptschule", "Werkrealschule", "Realschule", "Gemeinschaftsschule", "Gymnasium"};
}

// Runs parallel to GETBILDUNGSGANG: the fourth name, "Realschule", belongs to the fourth id, 594.
// A type added or moved in one list needs the same change in the other.
const std::vector<int64_t>& DLGFAECHERNKK::trackIds() {
  static const std::vector<int64_t> ids{590, 592, 9268, 594, 9291, 596};
  return ids;
}

void DLGFAECHERNKK::POSTINIT() {
  DLGFAECHERNKK_VO::POSTINIT();
  if (QWidget* w = widget()) {
    w->adjustSize();
    // The fitted size becomes the minimum, so the dialog can grow but not shrink below its layout.
    w->setMinimumSize(w->size());
  }
  // The folder "NKK" beside the forms folder: the school root.
  subjects_ = openDeclaredWithOrder<DBNKK_FAECHER_VO>(inIndexCardFolder(indexCardSubjectTable()), "Fach_Nr",
                                                      /*readOnly=*/true);
  gui::BBROWSER& grid = FAECHERBROWSER();
  if (subjects_ && grid.USE(subjects_.get(), {"KURZ", "BEZEICH"})) {
    grid.GETOPENCOLUMN(1)->CAPTION(QString::fromUtf8("Fach-Kürzel"));
    grid.GETOPENCOLUMN(1)->WIDTH(110);
    grid.GETOPENCOLUMN(2)->CAPTION(QString::fromUtf8("Fach-Bezeichnung"));
    grid.ENABLESELECTOR(true);
    grid.ENABLECOLUMNMOVE(false);
    grid.ENABLECOLUMNRESIZE(true);
    grid.EDITABLE(false);
    // Selected rows in green, where the table keeps a selection.
    if (const int field = subjects_->FIELDPOS("AUSWAHL"); field > 0) {
      // The field number is captured by value because the condition is evaluated long after
      // POSTINIT has returned. The type is tested first, so a field that is not logical never
      // colours a row.
      grid.ADDCOLORCONDITION(gui::BCOLORCONDITION(
          [field](const platform::ExprRecord& r) { return r.fieldGet(field).isLogic() && r.fieldGet(field).asLogic(); },
          std::nullopt, gui::BRUSH(gui::COLOR(102, 255, 153))));
    }
    applyGridLook(grid);
    grid.AUTOWIDTHCOLUMN(2);
  }
  ZEIGEERSTERBILDUNGSGANG();
}

void DLGFAECHERNKK::ZEIGEERSTERBILDUNGSGANG() {
  CMBSCHULART().SELECTITEM(1);
  // Filters explicitly instead of relying on SELECTITEM to raise a selection event.
  FILTERN(1, true);
}

void DLGFAECHERNKK::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGFAECHERNKK_VO::LISTBOXSELECT(event);
  if (event.CONTROL() != &CMBSCHULART()) return;
  // Another school type shows its new curriculum, and the radio group says so.
  RBNEU().PRESSED(true);
  RBALT().PRESSED(false);
  FILTERN(CMBSCHULART().CURRENTITEMNO(), true);
}

void DLGFAECHERNKK::BUTTONCLICK(gui::ControlEvent& event) {
  DLGFAECHERNKK_VO::BUTTONCLICK(event);
  if (event.CONTROL() == &RBNEU()) FILTERN(CMBSCHULART().CURRENTITEMNO(), true);
  if (event.CONTROL() == &RBALT()) FILTERN(CMBSCHULART().CURRENTITEMNO(), false);
}

void DLGFAECHERNKK::FILTERN(int position, bool newCurriculum) {
  // Positions count from 1. Anything outside the list, such as 0 when nothing is chosen, falls
  // back to the first type.
  if (position < 1 || position > static_cast<int>(trackIds().size())) position = 1;
  const int64_t track = trackIds()[static_cast<size_t>(position - 1)];
  if (!subjects_) return;
  const DBNKK_FAECHER_VO& s = *subjects_;
  // The predicate reads the current record through s, so it must not outlive the table. The text
  // beside it has to express the same condition.
  subjects_->SETFILTER([&s, track, newCurriculum](const platform::ExprRecord&) {
    return s.ID_BILD() == track && s.BILD_NEU() == newCurriculum;
  }, "ID_Bild=" + std::to_string(track) + ".and. Bild_Neu=" + (newCurriculum ? ".T." : ".F."));
  FAECHERBROWSER().GOTOP();
  FAECHERBROWSER().REFRESH();
}

void DLGFAECHERNKK::PSHCLOSE() { ENDDIALOG(0); }

// Resetting the pointer makes a repeated call harmless and lets FILTERN return early.
void DLGFAECHERNKK::closeTable() {
  if (!subjects_) return;
  FAECHERBROWSER().USE(nullptr);
  subjects_->CLOSE();
  subjects_.reset();
}

}  // namespace mv
