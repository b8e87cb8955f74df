// The grade index card window (see dtankk.h).
#include "indexcard/dtankk.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/fenster.h"
#include "core/shell/winshell.h"
#include "indexcard/grid_look.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/lookups_curriculum.h"
#include "data/lookups_pupils.h"
#include "data/school_files.h"
#include "platform/gui/anchoring.h"
#include "platform/gui/app.h"
#include "platform/gui/bbrowser.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_cache.h"

namespace mv {

namespace gui = platform::gui;
using platform::DBSERVER;
using platform::Symbol;
using platform::Usual;

namespace {

// Drives the card window from the chosen class down to the grid. A class gives the track and
// curriculum, these give the headings, and the pupil table is then filtered to the class. Each
// move in that table runs MAKENAME, which refreshes the name and barcode and calls FILLDATA to
// load the rows into a private table shown by the grid. Printing takes its card from the same
// members, so they must match the current pupil first. Closing passes through QUERYCLOSE, which
// can refuse while a print runs.
constexpr const char* kWindowKey = "Notenkarteikarte";
constexpr int kAbschnittWidth = 30;
constexpr int kKlasseWidth = 14;
// The grades as the pupil table keeps them (C 4), so no grade is cut in the grid.
constexpr int kGradeWidth = 4;

// A new name for a row table in the temporary folder.
std::string newRowTablePath() {
  // The process id keeps running programs apart and the counter keeps windows of one program
  // apart: the first window of process 4711 gets a name ending in "_4711_1.dbf".
  static std::atomic<int> counter{0};
  std::string folder = tempFolder();
  if (folder.empty()) folder = std::filesystem::temp_directory_path().string() + "/";
  // A school whose temporary folder went away (or was never made) gets it again, so the card's rows
  // can be written.
  std::error_code ec;
  // A failure is not reported here; it shows when the row table cannot be created.
  std::filesystem::create_directories(folder, ec);
  return joinPath(folder, std::string(indexCardRowTableBase()) + "_" + std::to_string(::getpid()) + "_" +
                              std::to_string(++counter) + ".dbf");
}

// An owner that is not a shell falls back to the current shell, which may be null, so callers test
// the result.
WINSHELL* shellOf(gui::WINDOW* owner) {
  if (auto* shell = dynamic_cast<WINSHELL*>(owner)) return shell;
  return currentShell();
}

}  // namespace

DTANKK::DTANKK(gui::WINDOW* owner) : DTANKK_VO(owner) {
  handle("PSHBACK", &DTANKK::PSHBACK);
  handle("PSHFORWARD", &DTANKK::PSHFORWARD);
  handle("PSHPRINT", &DTANKK::PSHPRINT);
  handle("PSHPRINTKLASSE", &DTANKK::PSHPRINTKLASSE);
  handle("PSHCLOSE", &DTANKK::PSHCLOSE);
  for (const std::string& entry : GETKLASSEN()) CMBKLASSE().ADDITEM(QString::fromStdString(entry));
  // The grid's rows: a private table of this window, opened exclusively.
  rowTablePath_ = newRowTablePath();
  platform::DbStruct rows{{"ABSCHNITT", 'C', kAbschnittWidth, 0, ""}, {"KLASSE", 'C', kKlasseWidth, 0, ""}};
  // FILLDATA writes these fields by number, so ABSCHNITT, KLASSE and the grades must stay in this
  // order.
  for (int k = 1; k <= kCardGradeColumns; ++k) rows.push_back({gradeFieldName(k), 'C', kGradeWidth, 0, ""});
  // If creating or opening fails, rowTable_ stays null and the window works on without grid rows;
  // each user of the table tests for that.
  if (DBSERVER::DBCREATE(rowTablePath_, rows)) {
    rowTable_ = std::make_unique<DBSERVER>(rowTablePath_, /*shared=*/false);
    if (!rowTable_->USED()) rowTable_.reset();
  }
}

DTANKK::~DTANKK() {
  closeTables();
  if (rowTable_) {
    // The grid lets go first, so it never points at a closed table. The file is removed last, once
    // the table is closed.
    BBROWSER1().USE(nullptr);
    rowTable_->CLOSE();
    rowTable_.reset();
  }
  std::error_code ec;
  std::filesystem::remove(rowTablePath_, ec);
}

std::vector<std::string> DTANKK::GETKLASSEN() { return mv::GETKLASSEN(); }

void DTANKK::POSTINIT() {
  DTANKK_VO::POSTINIT();
  BROWSERLEEREN();
  gui::FONT bold(gui::FONTSWISS, 9, "Microsoft Sans Serif");
  bold.BOLD(true);
  TXTNAME().FONT(bold);
  // Sets the track and headings, which need no pupil table. The pupils are opened further down,
  // and NEXTCLASS comes last because it needs both the table and the track.
  ZEIGEERSTEKLASSE();
  BBROWSER1().RECALCULATE();
  if (WINSHELL* shell = shellOf(OWNER())) {
    if (!globalLogic(key::ADMIN)) shell->TOOLBAR().HIDE();
    MENUENABLEALL(shell->menu(), false);
  }
  // A print lock left over from an earlier run does not stand.
  DRUCKFREI();
  classId_ = classIdAtPosition(1);
  newCurriculum_ = ISTNEUERBILDUNGSPLAN(classId_);
  pupils_ = openDeclaredWithOrder<DBSCHUELER_VO>(pupilTablePath(), pupilSortOrder(), /*readOnly=*/true);
  NEXTCLASS(classId_);
}

QWidget* DTANKK::frame() const { return gui::windowFrame(*this); }

void DTANKK::SHOW(int mode) {
  DTANKK_VO::SHOW(mode);
  // Placing happens on the first showing only, so a later one does not undo where the user moved
  // the window.
  if (placed_) return;
  placed_ = true;
  // The window closes through "Schließen" only.
  removeCloseBox(frame());
  restoreFrameGeometry(frame(), kWindowKey);
}

// Called after each attaching of the row table, since the captions and widths belong to the grid's
// columns.
void DTANKK::styleGrid() {
  gui::BBROWSER& grid = BBROWSER1();
  grid.CURRENTMODE(Symbol("ROW"));
  grid.EDITABLE(false);
  grid.ENABLECOLUMNMOVE(false);
  applyGridLook(grid);
  grid.CAPTIONHEIGHT(30);
  if (gui::BDATACOLUMN* c = grid.GETCOLUMN(Symbol("ABSCHNITT"))) {
    c->CAPTION("Zeugnisabschnitt");
    c->WIDTH(180);
  }
  if (gui::BDATACOLUMN* c = grid.GETCOLUMN(Symbol("KLASSE"))) {
    c->CAPTION("Klasse");
    c->WIDTH(90);
  }
  for (int k = 1; k <= kCardGradeColumns; ++k) {
    // Cuts "NOTE07" to "07" and shows "Note07", until MAKEHEADINGS puts the subject's name there
    // or removes the column.
    if (gui::BDATACOLUMN* c = grid.GETCOLUMN(Symbol(gradeFieldName(k))))
      c->CAPTION(QString::fromStdString("Note" + gradeFieldName(k).substr(4)));
  }
}

// Detaches the grid while the table is emptied and attaches it again with one blank record, so
// that an empty card still shows a line.
void DTANKK::BROWSERLEEREN() {
  rows_.clear();
  gui::BBROWSER& grid = BBROWSER1();
  grid.USE(nullptr);
  if (!rowTable_) return;
  rowTable_->ZAP();
  rowTable_->APPEND();
  rowTable_->GOTOP();
  grid.USE(rowTable_.get());
  styleGrid();
}

void DTANKK::ZEIGEERSTEKLASSE() {
  CMBKLASSE().SELECTITEM(1);
  if (CMBKLASSE().CURRENTITEM().isEmpty()) {
    SHOWATTENTION("Es sind keine Klassen vorhanden!", "Hinweis");
    return;
  }
  classId_ = classIdAtPosition(1);
  trackId_ = GETBILDUNGSGANGFROMKLASSENID(classId_);
  MAKEHEADINGS(trackId_, classId_);
}

// Starts by attaching the table anew, because columns removed for the previous track must be back
// before this track's headings are applied.
void DTANKK::MAKEHEADINGS(int64_t trackId, int64_t classId) {
  BROWSERLEEREN();
  newCurriculum_ = ISTNEUERBILDUNGSPLAN(classId);
  headings_ = cardHeadings(trackId, newCurriculum_);
  gui::BBROWSER& grid = BBROWSER1();
  for (int k = 1; k <= kCardGradeColumns; ++k) {
    gui::BDATACOLUMN* column = grid.GETCOLUMN(Symbol(gradeFieldName(k)));
    if (!column) continue;
    const std::string& heading = headings_[static_cast<size_t>(k - 1)];
    if (heading.empty()) {
      // The column pointer is not used after the removal. The field stays in the row table, so the
      // field numbers in FILLDATA do not shift.
      grid.REMOVECOLUMN(column);
      continue;
    }
    column->CAPTION(QString::fromStdString(heading));
    column->DATAVIEW().alignment = gui::ALIGNCENTER;
    column->CAPTIONVIEW().alignment = gui::ALIGNCENTER;
    column->WIDTH(50);
  }
  grid.RECALCULATE();
}

void DTANKK::LISTBOXSELECT(gui::ControlEvent& event) {
  DTANKK_VO::LISTBOXSELECT(event);
  if (event.CONTROL() != &CMBKLASSE()) return;
  takeClass(classIdAtPosition(CMBKLASSE().CURRENTITEMNO()));
}

// The track has to be set before NEXTCLASS, which ends in FILLDATA and selects the rows by
// trackId_.
void DTANKK::takeClass(int64_t classId) {
  classId_ = classId;
  trackId_ = GETBILDUNGSGANGFROMKLASSENID(classId_);
  MAKEHEADINGS(trackId_, classId_);
  NEXTCLASS(classId_);
}

void DTANKK::NEXTCLASS(int64_t classId) {
  if (!pupils_) {
    MAKENAME();
    return;
  }
  pupils_->CLEARFILTER();
  const DBSCHUELER_VO& p = *pupils_;
  // The class id is captured by value because the filter stays in force after this call. The
  // reference is to the table itself, which pupils_ keeps alive.
  pupils_->SETFILTER([&p, classId](const platform::ExprRecord&) { return p.ID_KLASSE() == classId; },
                     "ID_Klasse=" + std::to_string(classId));
  pupils_->GOTOP();
  MAKENAME();
}

// A class without pupils stands at the end of the file after GOTOP, so it counts as having none.
bool DTANKK::hasPupil() const { return pupils_ && pupils_->USED() && !pupils_->EOF(); }

// Without a pupil the caption becomes ", " and the barcode empty, and FILLDATA then clears the
// rows, so nothing of the previous pupil remains.
void DTANKK::MAKENAME() {
  std::string surname, firstName, barcode;
  platform::Date born;
  if (hasPupil()) {
    surname = platform::ALLTRIM(pupils_->ZUNAME_S());
    firstName = platform::ALLTRIM(pupils_->VORNAME_S());
    barcode = pupils_->BARCODE();
    born = pupils_->GEB_DATUM();
  }
  TXTNAME().CAPTION(QString::fromStdString(surname + ", " + firstName));
  nameLine_ = surname + ", " + firstName + "  (" + platform::DTOC(born) + ")";
  barcode_ = barcode;
  FILLDATA(barcode);
}

void DTANKK::FILLDATA(const std::string& barcode) {
  filterText_ = indexCardFilterText(barcode, trackId_);
  rows_ = hasPupil() ? cardRows(barcode, trackId_) : std::vector<CardRow>{};
  gui::BBROWSER& grid = BBROWSER1();
  if (rowTable_) {
    // Notifications are held back so the grid does not follow each single write; it is refreshed
    // once the rows are complete.
    rowTable_->SUSPENDNOTIFICATION();
    rowTable_->ZAP();
    for (const CardRow& row : rows_) {
      rowTable_->APPEND();
      rowTable_->FIELDPUT(1, Usual(row.ZEITABSCHN));
      rowTable_->FIELDPUT(2, Usual(row.KLASSE));
      // Index 0 goes to field 3, NOTE01, and index 49 to field 52, NOTE50.
      for (int k = 0; k < kCardGradeColumns; ++k) rowTable_->FIELDPUT(3 + k, Usual(row.NOTE[static_cast<size_t>(k)]));
    }
    rowTable_->GOTOP();
    rowTable_->RESETNOTIFICATION();
  }
  grid.REFRESH();
  grid.RECALCULATE();
}

void DTANKK::PSHFORWARD() {
  if (!pupils_) return;
  pupils_->SKIP(1);
  // Steps back from the end of the file, so the last pupil stays on show when the user presses on.
  if (pupils_->EOF()) pupils_->SKIP(-1);
  MAKENAME();
}

void DTANKK::PSHBACK() {
  if (!pupils_) return;
  pupils_->SKIP(-1);
  MAKENAME();
}

IndexCardPrint DTANKK::currentCard(bool preview) const {
  IndexCardPrint card;
  card.barcode = barcode_;
  card.trackId = trackId_;
  card.nameLine = nameLine_;
  card.preview = preview;
  card.newCurriculum = newCurriculum_;
  card.filterText = filterText_;
  card.classId = classId_;
  return card;
}

void DTANKK::PSHPRINT() {
  if (!hasPupil()) return;
  // A ticked box means printing without preview.
  const bool preview = !CHKVORSCHAU().CHECKED();
  DRUCKSPERREN();
  NOTENKKDRUCK(currentCard(preview));
}

void DTANKK::GOTOPDRUCK() {
  if (pupils_) pupils_->GOTOP();
  MAKENAME();
}

// Unlike PSHFORWARD this stays at the end of the file, which is what ends the loop in
// PSHPRINTKLASSE.
void DTANKK::PSHFORWARDDRUCK() {
  if (pupils_) pupils_->SKIP(1);
  MAKENAME();
}

void DTANKK::PSHPRINTKLASSE() {
  const bool preview = !CHKVORSCHAU().CHECKED();
  DRUCKSPERREN();
  // Every pupil of the class; one without transferred grades in the track gets no card. The cards go
  // to the printing as one print: one preview (or one printer job) for the class.
  std::vector<IndexCardPrint> cards;
  // Each step reloads the name, barcode and rows through MAKENAME, so currentCard describes the
  // pupil just reached.
  for (GOTOPDRUCK(); hasPupil(); PSHFORWARDDRUCK()) {
    if (!rows_.empty()) cards.push_back(currentCard(preview));
  }
  // The window ends on the first pupil of the class, not on the one shown before the print.
  GOTOPDRUCK();
  if (cards.empty()) {
    // With no card nothing is handed to the printing, so the lock taken above is given back here.
    DRUCKFREI();
  } else {
    NOTENKKDRUCK(cards);
  }
  if (!preview) SHOWINFO("Ausdruck beendet.");
}

void DTANKK::PSHCLOSE() {
  (void)keepFrameGeometry(frame(), kWindowKey);  // a place not kept is only lost for the next start
  CLOSE();
  if (!closed_) return;  // the close was refused
  WINSHELL* shell = shellOf(OWNER());
  if (!shell) return;
  // After this event has returned: the start window may let the shell release this window.
  gui::APP::postAfter([shell] {
    if (globalLogic(key::ADMIN)) {
      shell->ZEIGESTARTFENSTERADMIN();
    } else {
      shell->ZEIGESTARTFENSTER();
    }
  }, shell);
}

bool DTANKK::QUERYCLOSE() {
  // Asked before anything is taken down, so a refused close leaves the tables and the greyed menu
  // as they were.
  if (ownPrintRunning()) {
    SHOWATTENTION("Während des Druckens kann dieses Fenster nicht geschlossen werden!", "Hinweis");
    return false;
  }
  closeTables();
  if (WINSHELL* shell = shellOf(OWNER())) {
    MENUENABLEALL(shell->menu(), true);
    if (globalLogic(key::ADMIN)) shell->TOOLBAR().SHOW();
  }
  DTANKK_VO::QUERYCLOSE();
  (void)keepFrameGeometry(frame(), kWindowKey);  // a place not kept is only lost for the next start
  closed_ = true;
  return true;
}

// Reached from both QUERYCLOSE and the destructor; the reset pointer makes the second call do
// nothing and hasPupil answer false.
void DTANKK::closeTables() {
  if (pupils_) {
    pupils_->CLOSE();
    pupils_.reset();
  }
}

}  // namespace mv
