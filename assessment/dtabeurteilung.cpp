// The assessment grid window (see dtabeurteilung.h).
#include "assessment/dtabeurteilung.h"

#include <QString>

#include "assessment/assessment_print.h"
#include "assessment/dlgdruckkompetenz.h"
#include "assessment/window_frame.h"
#include "controls/dlgprogress.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "data/lookups_classes.h"
#include "platform/gui/app.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_cache.h"

namespace mv {

namespace gui = platform::gui;
using platform::ALLTRIM;
using platform::RTRIM;
using platform::Symbol;
using platform::Usual;

namespace {

// The fields of a grid row; RText keeps the catalogue's width.
enum RowField : int { kCheck1 = 1, kCheck2, kCheck3, kCheck4, kRId, kRang, kRubrik, kRText };

// Indexed by field number less one: kCheck1 is 1 and takes "+++", kCheck4 takes "-".
const char* const kTickCaptions[4] = {"+++", "++", "+", "-"};

std::unique_ptr<RAMDBF> newTable(const std::vector<RamFieldDef>& fields) {
  auto table = std::make_unique<RAMDBF>();
  table->CREATE(fields);
  return table;
}

// The field order must match RowField, since rows are read and written by number. Ticks start
// cleared; FILLBROWSER sets them per pupil.
std::unique_ptr<RAMDBF> statementRows(const std::vector<AssessmentStatement>& statements) {
  auto rows = newTable({{Symbol("Check1"), RAMLOGIC},
                        {Symbol("Check2"), RAMLOGIC},
                        {Symbol("Check3"), RAMLOGIC},
                        {Symbol("Check4"), RAMLOGIC},
                        {Symbol("R_Id"), RAMSTRING, 2},
                        {Symbol("Rang"), RAMSTRING, 2},
                        {Symbol("Rubrik"), RAMSTRING, 50},
                        {Symbol("RText"), RAMSTRING, 150}});
  for (const AssessmentStatement& s : statements) {
    rows->APPEND();
    for (int f = kCheck1; f <= kCheck4; ++f) rows->FIELDPUTLOGIC(f, false);
    rows->FIELDPUTSTRING(kRId, s.R_ID);
    rows->FIELDPUTSTRING(kRang, s.RANG);
    rows->FIELDPUTSTRING(kRubrik, s.RUBRIK);
    rows->FIELDPUTSTRING(kRText, s.RTEXT);
  }
  rows->GOTOP();
  return rows;
}

// The class name of a class entry: its text up to the first "(", trimmed.
std::string classNameOf(const std::string& entry) { return ALLTRIM(entry.substr(0, entry.find('('))); }

}  // namespace

// The pupil chooser stays disabled until a class is taken. No rows are loaded here: POSTINIT does
// that once the window exists, and from then on takeClass and takePupil swap the grid's contents,
// saving the pupil shown before.
DTABEURTEILUNG::DTABEURTEILUNG(gui::WINDOW* owner) : DTABEURTEILUNG_VO(owner) {
  handle("PSHDRUCKEN", &DTABEURTEILUNG::PSHDRUCKEN);
  handle("PSHDESIGN", &DTABEURTEILUNG::PSHDESIGN);
  handle("PSHCLOSE", &DTABEURTEILUNG::PSHCLOSE);
  for (const std::string& entry : GETKLASSEN()) CMBKLASSE().ADDITEM(QString::fromStdString(entry));
  CMBSCHUELER().DISABLE();
  // A missing setting counts as 0, so the design button is hidden unless the school's file holds
  // exactly 1.
  if (iniInt(schoolIniFile(), "Setup", "AllowDesigner", 0) == 1) {
    oDCPSHDESIGN().SHOW();
  } else {
    oDCPSHDESIGN().HIDE();
  }
}

// The grid belongs to the base class and outlives source_ and rows_, so it must be detached before
// they go. flagged_ is still set only when QUERYCLOSE did not run to its end; then the global flag
// is cleared here.
DTABEURTEILUNG::~DTABEURTEILUNG() {
  BBROWSER1().USE(nullptr);
  if (flagged_) SETGLOBAL(key::FENSTEROFFEN, false);
}

// Qualified for the namespace function; unqualified, the method would call itself.
std::vector<std::string> DTABEURTEILUNG::GETKLASSEN() { return mv::GETKLASSEN(); }

// Prefers the owner and falls back to the current shell. The result can be null, which POSTINIT,
// PSHCLOSE and QUERYCLOSE test for.
WINSHELL* DTABEURTEILUNG::shell() const {
  if (auto* s = dynamic_cast<WINSHELL*>(OWNER())) return s;
  return currentShell();
}

void DTABEURTEILUNG::POSTINIT() {
  DTABEURTEILUNG_VO::POSTINIT();
  growGrid(*this, BBROWSER1());
  // The input window: FENSTEROFFEN, the menu greyed, the toolbar hidden outside administrator mode.
  if (WINSHELL* s = shell()) {
    s->inputWindowOpened();
  } else {
    SETGLOBAL(key::FENSTEROFFEN, true);
  }
  // Remembers that this window raised the open-window state, so that it is taken back once.
  flagged_ = true;
  BUILDLEERBROWSER();
  ZEIGEERSTERDATENSATZ();
}

void DTABEURTEILUNG::SHOW(int mode) {
  DTABEURTEILUNG_VO::SHOW(mode);
  // The stored frame is applied on the first SHOW only; later calls keep the place the user gave
  // the window.
  if (placed_) return;
  placed_ = true;
  placeFrame(*this, kAssessmentWindowKey);
  BBROWSER1().RECALCULATE();
}

// ---- grid ----

void DTABEURTEILUNG::bind(std::unique_ptr<RAMDBF> rows, const std::vector<std::string>& fields) {
  gui::BBROWSER& grid = BBROWSER1();
  // The order follows the pointers: the grid uses source_, and source_ refers to *rows_. Each is
  // released before what it points to is replaced, then the chain is rebuilt from the rows up.
  grid.USE(nullptr);
  source_.reset();
  rows_ = std::move(rows);
  source_ = std::make_unique<RamRowSource>(*rows_);
  grid.USE(source_.get(), fields);
}

// Binds a table of one blank row and takes its only column away, which leaves an empty-looking
// grid with a valid source. The Placeholder state makes FILLBROWSER, gridRows and PSHSAVE do
// nothing.
void DTABEURTEILUNG::BUILDLEERBROWSER() {
  auto rows = newTable({{Symbol("leer"), RAMSTRING, 1}});
  rows->APPEND();
  rows->FIELDPUTSTRING(1, " ");
  bind(std::move(rows), {"leer"});
  gui::BBROWSER& grid = BBROWSER1();
  applyAssessmentLook(grid);
  if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(Symbol("leer"))) grid.REMOVECOLUMN(c);
  state_ = GridState::Placeholder;
}

std::vector<AssessmentStatement> DTABEURTEILUNG::BUILDBROWSER() const { return readStatements(); }

// Builds fresh, unticked rows for the whole catalogue; showPupil must follow to bring in a pupil's
// ticks. R_Id and Rang stay in the rows without a column, because matching and saving need them.
void DTABEURTEILUNG::PREPAREBROWSER() {
  bind(statementRows(BUILDBROWSER()), {"Check1", "Check2", "Check3", "Check4", "Rubrik", "RText"});
  gui::BBROWSER& grid = BBROWSER1();
  grid.CURRENTMODE(Symbol("CELL"));
  grid.VIEWLOGICAS(Symbol("CHECKBOX"));
  // Editing is allowed for the whole grid and then withdrawn from the two text columns, so only
  // the ticks can be changed.
  grid.EDITABLE(true);
  grid.ENABLECOLUMNMOVE(false);
  applyAssessmentLook(grid);
  for (int f = kCheck1; f <= kCheck4; ++f) {
    if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(f)) {
      c->CAPTION(QString::fromUtf8(kTickCaptions[f - 1]));
      c->WIDTH(40);
      c->DATAVIEW().alignment = gui::ALIGNCENTER;
      c->CAPTIONVIEW().alignment = gui::ALIGNCENTER;
    }
  }
  if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(Symbol("Rubrik"))) {
    c->CAPTION("Rubrik");
    c->WIDTH(200);
    c->EDITABLE(false);
  }
  if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(Symbol("RText"))) {
    c->CAPTION("Aussage");
    c->WIDTH(500);
    c->EDITABLE(false);
  }
  shadeOddRubrics(grid, "R_Id");
  grid.AUTOWIDTHCOLUMN(grid.OPENCOLUMNCOUNT());
  grid.RECALCULATE();
  grid.GOTOP();
  // Set last, when rows and columns are complete, since this state lets ticks be read and saved.
  state_ = GridState::Statements;
}

// Replaces the ticks in the grid with the stored ones of this barcode. Unsaved ticks are lost, so
// callers save first.
void DTABEURTEILUNG::FILLBROWSER(const std::string& barcode) {
  if (state_ != GridState::Statements || !rows_) return;
  const std::vector<AssessmentTick> ticks = readTicks(barcode);
  RAMDBF& rows = *rows_;
  const uint32_t current = rows.RECNO();
  // All ticks are cleared first; otherwise statements without a record would keep the previous
  // pupil's ticks.
  for (bool more = rows.GOTOP(); more; more = rows.SKIP(1))
    for (int f = kCheck1; f <= kCheck4; ++f) rows.FIELDPUTLOGIC(f, false);
  // Every row of the record's statement takes its ticks; a later record of the same key wins.
  for (const AssessmentTick& tick : ticks) {
    for (bool more = rows.GOTOP(); more; more = rows.SKIP(1)) {
      // Both numbers must match, with trailing blanks ignored: "1 " equals "1", but " 1" does not.
      if (RTRIM(rows.FIELDGETSTRING(kRId)) != RTRIM(tick.R_ID) || RTRIM(rows.FIELDGETSTRING(kRang)) != RTRIM(tick.RANG))
        continue;
      for (int f = kCheck1; f <= kCheck4; ++f) rows.FIELDPUTLOGIC(f, tick.CHECK[static_cast<size_t>(f - 1)]);
    }
  }
  // Returns to the row the user was on, or to the first one if that record cannot be reached.
  if (!rows.GOTO(current)) rows.GOTOP();
  source_->ROWSCHANGED();
  BBROWSER1().RECALCULATE();
}

// Returns one entry per grid row, unticked rows included, so saveTicks also learns of removed
// ticks. Although const, it moves the record pointer of the shared rows and has to put it back.
std::vector<AssessmentTick> DTABEURTEILUNG::gridRows() const {
  std::vector<AssessmentTick> out;
  if (state_ != GridState::Statements || !rows_) return out;
  RAMDBF& rows = *rows_;
  const uint32_t current = rows.RECNO();
  for (bool more = rows.GOTOP(); more; more = rows.SKIP(1)) {
    AssessmentTick t;
    t.R_ID = rows.FIELDGETSTRING(kRId);
    t.RANG = rows.FIELDGETSTRING(kRang);
    for (int f = kCheck1; f <= kCheck4; ++f) t.CHECK[static_cast<size_t>(f - 1)] = rows.FIELDGETLOGIC(f);
    out.push_back(std::move(t));
  }
  if (!rows.GOTO(current)) rows.GOTOP();
  return out;
}

// ---- choosers ----

void DTABEURTEILUNG::FILLSCHUELER(int64_t classId) {
  // The chooser is filled in the order of pupils_, so its position n is pupils_[n - 1]; takePupil
  // and the print loop rely on this.
  pupils_ = classPupils(classId);
  gui::COMBOBOX& chooser = CMBSCHUELER();
  chooser.CLEAR();
  for (const ClassPupil& p : pupils_)
    chooser.ADDITEM(QString::fromStdString(ALLTRIM(p.ZUNAME_S) + ", " + ALLTRIM(p.VORNAME_S)));
}

// Also resets shown_, so a later PSHSAVE finds no pupil to save for.
void DTABEURTEILUNG::clearPupils() {
  pupils_.clear();
  CMBSCHUELER().CLEAR();
  CMBSCHUELER().DISABLE();
  shown_.reset();
}

// index must lie within pupils_. shown_ always changes together with the ticks, which keeps
// PSHSAVE from writing one pupil's ticks under another's barcode.
void DTABEURTEILUNG::showPupil(size_t index) {
  shown_ = pupils_[index];
  FILLBROWSER(shown_->BARCODE);
}

void DTABEURTEILUNG::showFirstPupil() {
  if (pupils_.empty()) {
    // Nothing to assess: no rows, nothing to save or print.
    CMBSCHUELER().SELECTITEM(0);
    shown_.reset();
    BUILDLEERBROWSER();
    return;
  }
  CMBSCHUELER().SELECTITEM(1);
  // Keeps the class text that belongs to the rows. When the user picks another class, the chooser
  // already shows the new one while the old pupil is still to be saved.
  shownClass_ = CMBKLASSE().CURRENTITEM().toStdString();
  PREPAREBROWSER();
  showPupil(0);
}

// Starts with the first class entry. Class id 0 means no usable class: the pupil list is emptied
// and showFirstPupil falls into its empty case.
void DTABEURTEILUNG::ZEIGEERSTERDATENSATZ() {
  CMBKLASSE().SELECTITEM(1);
  classId_ = classIdAtPosition(1);
  if (classId_ != 0) {
    BUILDLEERBROWSER();
    CMBSCHUELER().ENABLE();
    FILLSCHUELER(classId_);
  } else {
    clearPupils();
  }
  showFirstPupil();
}

void DTABEURTEILUNG::ZEIGEERSTERDATENSATZKLASSE() { showFirstPupil(); }

void DTABEURTEILUNG::LISTBOXSELECT(gui::ControlEvent& event) {
  DTABEURTEILUNG_VO::LISTBOXSELECT(event);
  if (event.CONTROL() == &CMBKLASSE()) {
    takeClass(CMBKLASSE().CURRENTITEMNO());
  } else if (event.CONTROL() == &CMBSCHUELER()) {
    takePupil(CMBSCHUELER().CURRENTITEMNO());
  }
}

void DTABEURTEILUNG::takeClass(int position) {
  // Must come before the pupil list and the grid are replaced, while shown_ and the ticks still
  // belong to the previous class.
  if (state_ == GridState::Statements) PSHSAVE();
  classId_ = classIdAtPosition(position);
  if (classId_ == 0) {
    clearPupils();
    BUILDLEERBROWSER();
    return;
  }
  BUILDLEERBROWSER();
  CMBSCHUELER().ENABLE();
  FILLSCHUELER(classId_);
  showFirstPupil();
}

void DTABEURTEILUNG::takePupil(int position) {
  // Positions count from 1; 0 (nothing chosen) and positions past the list are ignored.
  if (position < 1 || static_cast<size_t>(position) > pupils_.size()) return;
  // From the placeholder there is nothing to save, but the statement rows must be built first.
  // Otherwise the rows stay, and the previous pupil's ticks are saved before showPupil overwrites
  // them.
  if (state_ == GridState::Placeholder) {
    shownClass_ = CMBKLASSE().CURRENTITEM().toStdString();
    PREPAREBROWSER();
  } else {
    PSHSAVE();
  }
  showPupil(static_cast<size_t>(position - 1));
}

// ---- saving, printing, closing ----

void DTABEURTEILUNG::PSHSAVE() {
  if (state_ != GridState::Statements || !shown_) return;
  // A tick still being edited is taken first.
  if (BBROWSER1().EDITCONTROL()) BBROWSER1().EDITCLOSE();
  // Takes the class from shownClass_, not from the chooser; an entry "7a (25)" is saved as "7a".
  const AssessedPupil pupil{shown_->BARCODE, shown_->ZUNAME_S, shown_->VORNAME_S, classNameOf(shownClass_)};
  const TickSaveResult saved = saveTicks(pupil, gridRows());
  if (!saved.status) SHOWATTENTION(saved.status.message(), "Hinweis");
}

void DTABEURTEILUNG::PSHDRUCKEN() {
  // Saving comes before the scope dialog because the printing call gets only a barcode, not the
  // grid's ticks. Cancelling the print therefore still leaves the ticks saved.
  PSHSAVE();
  if (!shown_) return;  // no pupil, nothing to print
  DLGDRUCKKOMPETENZ scope(this);
  scope.SHOW();
  if (scope.RESULT() != 1) return;
  if (scope.AUSWAHL() == 1) {
    BEURTEILUNG_DRUCK(shell(), shown_->BARCODE, kAssessmentPreview);
    return;
  }
  // Goes back to the first pupil and rebuilds the grid; the ticks were saved above, so nothing is
  // lost.
  ZEIGEERSTERDATENSATZKLASSE();
  DLGPROGRESS progress(this);
  progress.CAPTION(QStringLiteral("Ausdruck erfolgt..."));
  progress.CANCEL(false);
  progress.COUNT(static_cast<uint32_t>(CMBSCHUELER().ITEMCOUNT()));
  progress.SHOW();
  // Every pupil's sheet from the stored ticks; the grid follows for the user to see.
  for (int position = 1; position <= CMBSCHUELER().ITEMCOUNT() && static_cast<size_t>(position) <= pupils_.size();
       ++position) {
    CMBSCHUELER().SELECTITEM(position);
    const ClassPupil& p = pupils_[static_cast<size_t>(position - 1)];
    progress.UPDATE(static_cast<uint64_t>(position), QString::fromStdString(ALLTRIM(p.VORNAME_S) + " " + ALLTRIM(p.ZUNAME_S)));
    // Also moves shown_ along, so after the run the last pupil printed is the one shown and later
    // saves go to that pupil.
    showPupil(static_cast<size_t>(position - 1));
    BEURTEILUNG_DRUCK(shell(), p.BARCODE, kAssessmentPrinter);
  }
  progress.ENDDIALOG();
}

void DTABEURTEILUNG::PSHDESIGN() {
  if (shown_) BEURTEILUNG(shell(), shown_->BARCODE);
}

void DTABEURTEILUNG::PSHCLOSE() {
  CLOSE();
  // closed_ is set by QUERYCLOSE, so the start window appears only after a close that went
  // through. The posted call captures just the shell, since this window may be gone when it runs.
  if (!closed_) return;
  WINSHELL* s = shell();
  if (!s) return;
  // After this event: the start window may let the shell release this window.
  gui::APP::postAfter(
      [s] {
        if (globalLogic(key::ADMIN)) {
          s->ZEIGESTARTFENSTERADMIN();
        } else {
          s->ZEIGESTARTFENSTER();
        }
      },
      s);
}

// Runs its work once: after closed_ is set, further calls return at once and neither save nor
// store the frame again.
bool DTABEURTEILUNG::QUERYCLOSE() {
  if (closed_) return true;
  if (CMBKLASSE().CURRENTITEMNO() > 0) PSHSAVE();
  if (flagged_) {
    if (WINSHELL* s = shell()) {
      s->inputWindowClosed();
    } else {
      SETGLOBAL(key::FENSTEROFFEN, false);
    }
    // Tells the destructor that the state has been taken back, so it does not clear the flag a
    // second time.
    flagged_ = false;
  }
  // Stores the frame under the key from which SHOW places the window next time.
  keepFrame(*this, kAssessmentWindowKey);
  DTABEURTEILUNG_VO::QUERYCLOSE();
  closed_ = true;
  return true;
}

}  // namespace mv
