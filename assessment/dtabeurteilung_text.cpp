// The rubric maintenance window (see dtabeurteilung_text.h).
#include "assessment/dtabeurteilung_text.h"

#include "assessment/window_frame.h"
#include "core/messages/messages.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "platform/gui/boxes.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;

// Shows the statement catalogue in a grid and edits it record by record. POSTINIT opens the table,
// collects the lists offered to the edit dialog and binds the grid to the same table object, so
// the commands act on the record the table's cursor stands on. PSHADD and PSHEDIT take an entry
// through the dialog and hand it to write. A catalogue that did not open leaves adding, editing
// and deleting without effect.
DTABEURTEILUNG_TEXT::DTABEURTEILUNG_TEXT(gui::WINDOW* owner) : DTABEURTEILUNG_TEXT_VO(owner) {
  handle("PSHADD", &DTABEURTEILUNG_TEXT::PSHADD);
  handle("PSHEDIT", &DTABEURTEILUNG_TEXT::PSHEDIT);
  handle("PSHDELETE", &DTABEURTEILUNG_TEXT::PSHDELETE);
  handle("PSHCLOSE", &DTABEURTEILUNG_TEXT::PSHCLOSE);
}

DTABEURTEILUNG_TEXT::~DTABEURTEILUNG_TEXT() {
  // The grid lets go of the table before it is closed, because the table object belongs to this
  // window and dies with it.
  BBROWSER1().USE(nullptr);
  if (catalogue_) catalogue_->CLOSE();
}

void DTABEURTEILUNG_TEXT::POSTINIT() {
  DTABEURTEILUNG_TEXT_VO::POSTINIT();
  growGrid(*this, BBROWSER1());
  catalogue_ = openDeclared<DBBEURTEILUNG_VO>(inDataFolder(assessmentTable()));
  if (!catalogue_) return;  // the table layer has reported why
  FILLARRAYS(*catalogue_);
  // FILLARRAYS has run the cursor past the last record; without this step the grid would be bound
  // at the end of the table.
  catalogue_->GOTOP();
  gui::BBROWSER& grid = BBROWSER1();
  grid.USE(catalogue_.get(), {"R_ID", "RUBRIK", "RANG", "RTEXT"});
  grid.CURRENTMODE(Symbol("ROW"));
  grid.EDITABLE(false);
  grid.ENABLESELECTOR(true);
  grid.ENABLECOLUMNMOVE(false);
  applyAssessmentLook(grid);
  struct Column {
    const char* field;
    const char* caption;
    int width;
  };
  for (const Column& c : {Column{"R_ID", "Rubrik-Nr", 80}, Column{"RUBRIK", "Rubrik", 250},
                          Column{"RANG", "Aussage-Nr", 80}, Column{"RTEXT", "Aussage", 400}}) {
    gui::BDATACOLUMN* column = grid.GETOPENCOLUMN(Symbol(c.field));
    if (!column) continue;
    column->CAPTION(QString::fromUtf8(c.caption));
    column->WIDTH(c.width);
    // The width also marks the two number columns: a column given another width than 80 loses its
    // centring.
    if (c.width == 80) column->DATAVIEW().alignment = gui::ALIGNCENTER;
  }
  shadeOddRubrics(grid, "R_ID");
  grid.AUTOWIDTHCOLUMN(grid.OPENCOLUMNCOUNT());
  refresh();
}

void DTABEURTEILUNG_TEXT::SHOW(int mode) {
  DTABEURTEILUNG_TEXT_VO::SHOW(mode);
  // Later showings stop here, so a frame the user has moved or resized is not put back.
  if (placed_) return;
  placed_ = true;
  placeFrame(*this, kRubricWindowKey);
  BBROWSER1().RECALCULATE();
}

// Adds one pair per record in table order and keeps repeats: a rubric with five statements stands
// five times in rubrics_.
void DTABEURTEILUNG_TEXT::FILLARRAYS(DBBEURTEILUNG_VO& catalogue) {
  rubrics_.clear();
  statements_.clear();
  for (catalogue.GOTOP(); !catalogue.EOF(); catalogue.SKIP()) {
    rubrics_.emplace_back(catalogue.R_ID(), catalogue.RUBRIK());
    statements_.emplace_back(catalogue.RANG(), catalogue.RTEXT());
  }
}

void DTABEURTEILUNG_TEXT::refresh() {
  BBROWSER1().RECALCULATE();
  BBROWSER1().REFRESH();
}

// Overwrites whatever record is current, so the caller must have appended or positioned it first.
void DTABEURTEILUNG_TEXT::write(const AssessmentEntry& entry) {
  DBBEURTEILUNG_VO& c = *catalogue_;
  c.R_ID(entry[0]);
  c.RUBRIK(entry[1]);
  c.RANG(entry[2]);
  c.RTEXT(entry[3]);
  const platform::Status written = c.COMMIT();
  // The lock is given back after a failed commit too; the status is kept for the message below.
  c.UNLOCK();
  if (!written) SHOWATTENTION(written.message(), "Hinweis");
}

void DTABEURTEILUNG_TEXT::PSHADD() {
  if (!catalogue_) return;
  AssessmentEntry entry;
  DLGEDITBEURTEILUNG dialog(this, rubrics_, statements_, entry);
  dialog.CAPTION(QString::fromUtf8("Definition hinzufügen"));
  dialog.SHOW();
  if (dialog.RESULT() == 1) {
    dialog.ERGEBNIS();
    const platform::Status appended = catalogue_->APPEND();
    if (appended) {
      write(entry);
    } else {
      SHOWATTENTION(appended.message(), "Hinweis");
    }
  }
  refresh();
}

void DTABEURTEILUNG_TEXT::PSHEDIT() {
  if (!catalogue_ || catalogue_->EOF()) return;
  DBBEURTEILUNG_VO& c = *catalogue_;
  AssessmentEntry entry{c.R_ID(), c.RUBRIK(), c.RANG(), c.RTEXT()};
  // The grid shares this cursor while the dialog is open, so the record is found again by its
  // number; if GOTO fails, nothing is written.
  const int64_t recno = c.RECNO();
  DLGEDITBEURTEILUNG dialog(this, rubrics_, statements_, entry);
  dialog.CAPTION(QString::fromUtf8("Definition bearbeiten"));
  dialog.SHOW();
  if (dialog.RESULT() == 1) {
    dialog.ERGEBNIS();
    if (c.GOTO(recno)) write(entry);
  }
  refresh();
}

void DTABEURTEILUNG_TEXT::PSHDELETE() {
  if (!catalogue_ || catalogue_->EOF()) return;
  if (ASKCHOICE("Den aktuellen Datensatz wirklich löschen?", "Abfrage", 2)) {
    const platform::Status deleted = catalogue_->DELETE();
    catalogue_->COMMIT();
    if (!deleted) SHOWATTENTION(deleted.message(), "Hinweis");
    // Runs after a refused deletion as well, so the selection returns to the first record either
    // way.
    catalogue_->GOTOP();
  }
  refresh();
}

void DTABEURTEILUNG_TEXT::PSHCLOSE() { CLOSE(); }

bool DTABEURTEILUNG_TEXT::QUERYCLOSE() {
  // A repeated query ends here, so the geometry is stored once per window.
  if (closed_) return true;
  keepFrame(*this, kRubricWindowKey);
  DTABEURTEILUNG_TEXT_VO::QUERYCLOSE();
  closed_ = true;
  return true;
}

}  // namespace mv
