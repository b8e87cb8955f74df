// The pages of the wording library window (see wording_page.h).
#include "wording/wording_page.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QString>
#include <QWidget>
#include <algorithm>

#include "core/settings/globals.h"
#include "data/wording_grades.h"
#include "platform/gui/dialog_layout.h"
#include "platform/gui/drawing.h"
#include "platform/gui/resource.h"
#include "platform/runtime/strings.h"
#include "data/wording_areas.h"
#include "texts/text_areas.h"

namespace mv {

namespace gui = platform::gui;
using platform::Status;

namespace {

const std::string kBusy(kWordingBusy);
const std::string kGone(kWordingGone);
const char* const kNoWording = "Auf dieser Seite ist kein Textvorschlag ausgewählt.";

// Gives null both for a name the window does not have and for a control of another type, so
// callers must check the result.
template <class T>
T* namedControl(const gui::WINDOW& window, const char* name) {
  return dynamic_cast<T*>(window.controlByName(name));
}

// The area bar reads from left to right "Bereich:", the area, "voriger Bereich", "nächster Bereich",
// "Satz-Nr." and the jump field, whatever order the controls were made in, each at the left edge and
// with the width of the layout (dialog units from the grid's left edge), so that the bar stands in the
// same places on every page; the room is left at its end, and the grid below takes the growth of the
// page. The controls keep the keyboard order of their creation.
void arrangeAreaBar(gui::WINDOW& window, gui::CONTROL& grid) {
  struct Place {
    const char* name;
    int left;
    int width;
  };
  // TXT3 and TXT1 share one place. A name without a control on the page is skipped and its room
  // becomes spacing: without TXT2 the bar goes from 401, the end of PSHNEXT, to 447, a gap of 46
  // units.
  static const Place places[] = {{"TXT3", 7, 40},        {"TXT1", 7, 40},     {"BEREICH", 47, 157},
                                 {"PSHPREVIOUS", 210, 93}, {"PSHNEXT", 308, 93}, {"TXT2", 408, 36},
                                 {"SLEZIEL", 447, 30}};
  constexpr int gridLeft = 4;
  auto* outer = window.surface() ? qobject_cast<QBoxLayout*>(window.surface()->layout()) : nullptr;
  auto* rows = outer && outer->count() > 0 ? qobject_cast<QGridLayout*>(outer->itemAt(0)->layout()) : nullptr;
  // Checked before any control is touched, so a page with another layout keeps its arrangement
  // unchanged.
  if (!rows || !grid.widget()) return;
  const gui::DialogUnits du(window.surface()->font());
  const int columns = rows->columnCount();
  auto* bar = new QHBoxLayout();
  bar->setSpacing(0);
  int end = gridLeft;
  for (const Place& place : places) {
    gui::CONTROL* c = window.controlByName(place.name);
    QWidget* w = c ? c->widget() : nullptr;
    if (!w) continue;
    // Only the grid layout lets go of the control here; it stays a child of its window and is
    // placed again by the bar.
    rows->removeWidget(w);
    // The two edges are converted separately and then subtracted, so rounding to pixels does not
    // add up from control to control.
    bar->addSpacing(du.x(place.left) - du.x(end));
    // A label narrower in the layout keeps the place of the others' next control.
    const int width = std::min(du.x(place.width), std::max(w->minimumWidth(), w->sizeHint().width()));
    w->setFixedWidth(width);
    bar->addWidget(w);
    // Fills the rest of the place when the control came out narrower, so the next one still starts
    // at its own left edge.
    bar->addSpacing(du.x(place.left + place.width) - du.x(place.left) - width);
    end = place.left + place.width;
  }
  bar->addStretch(1);
  rows->removeWidget(grid.widget());
  // The old stretch factors belonged to rows and columns that are now empty or used differently.
  // The constructor calls growWithWindow afterwards, which gives the growth to the grid's new row.
  for (int column = 0; column < columns; ++column) rows->setColumnStretch(column, 0);
  for (int row = 0; row < rows->rowCount(); ++row) rows->setRowStretch(row, 0);
  // The grid layout takes ownership of the bar here.
  rows->addLayout(bar, 0, 0, 1, columns);
  rows->addWidget(grid.widget(), 1, 0, 1, columns);
}

}  // namespace

std::string editText(const gui::SINGLELINEEDIT* edit) { return edit ? edit->TEXTVALUE().toStdString() : std::string(); }

// Returns the value unchanged even when there is no edit field, so the result can be used without
// checking for one.
std::string putEditText(gui::SINGLELINEEDIT* edit, const std::string& value) {
  if (edit) edit->TEXTVALUE(QString::fromStdString(value));
  return value;
}

void growWithWindow(gui::WINDOW& window, gui::CONTROL& control) {
  QWidget* w = control.widget();
  auto* outer = window.surface() ? qobject_cast<QBoxLayout*>(window.surface()->layout()) : nullptr;
  // Two items are needed, the rows and the space below them, because both get a stretch factor
  // here.
  if (!w || !outer || outer->count() < 2) return;
  // The rows of the layout get the growth, not the space below them.
  outer->setStretch(0, 1);
  outer->setStretch(1, 0);
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  if (auto* rows = qobject_cast<QGridLayout*>(outer->itemAt(0)->layout())) {
    const int index = rows->indexOf(w);
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // The index is -1 when the control does not sit directly in this grid; then no row is
    // stretched.
    if (index >= 0) {
      rows->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
      rows->setRowStretch(row, 1);
    }
  }
}

std::vector<std::string> wordingPageFields(int kind) {
  // Kinds without areas take no grades, so their grid has no NOTE column.
  if (!kindHasAreas(kind)) return {"BEREICHNR", "RANG", "TEXTE"};
  return {"BEREICHNR", "RANG", "NOTE", "TEXTE"};
}

WordingPage::WordingPage(gui::WINDOW& window, int kind) : window_(window), kind_(kind) {
  // The first browser among the window's controls is taken as the page's grid. Without one, USE
  // does nothing.
  for (gui::CONTROL* c : window.controls()) {
    if (auto* grid = dynamic_cast<gui::BBROWSER*>(c)) {
      grid_ = grid;
      break;
    }
  }
  // This must come before growWithWindow: it moves the grid to row 1 and sets the row stretches to
  // 0, which would undo the growth set there.
  if (grid_ && hasAreas()) arrangeAreaBar(window, *grid_);
  if (grid_) growWithWindow(window, *grid_);
  if (!hasAreas()) return;
  area_ = namedControl<gui::SINGLELINEEDIT>(window, "BEREICH");
  jump_ = namedControl<gui::SINGLELINEEDIT>(window, "SLEZIEL");
  next_ = namedControl<gui::PUSHBUTTON>(window, "PSHNEXT");
  previous_ = namedControl<gui::PUSHBUTTON>(window, "PSHPREVIOUS");
  if (jump_) jump_->TEXTLIMIT(5);
  // The handlers keep the address of this page, so it must not be moved, nor destroyed while the
  // window can still call them.
  window.registerHandler("PSHNEXT", [this] { PSHNEXT(); });
  window.registerHandler("PSHPREVIOUS", [this] { PSHPREVIOUS(); });
}

WordingPage::~WordingPage() { releaseTable(); }

void WordingPage::releaseTable() {
  // The grid holds only a plain pointer to the table, so it has to let go before the table is
  // destroyed.
  if (grid_ && grid_->SERVER()) grid_->USE(nullptr);
  server_.reset();
}

// Takes over the table. Without a grid it is destroyed again on return; otherwise the previous one
// is released first and the new one is owned before the grid gets its pointer.
void WordingPage::USE(std::unique_ptr<DBMRVTEXTE_VO> server, const std::vector<std::string>& fields) {
  if (!grid_) return;
  releaseTable();
  server_ = std::move(server);
  grid_->AUTOCLOSE(true);
  grid_->USE(server_.get(), fields);
  const int64_t points = globalInteger(key::BROWSERSCHRIFT);
  // A missing or non-positive font setting falls back to 10 points.
  grid_->FONT(gui::FONT(gui::FONTANY, points > 0 ? static_cast<int>(points) : 10, QStringLiteral("Arial")), true);
}

// The guard before reading any field of the current record: it needs a table that is open and not
// at its end.
bool WordingPage::hasWording() const { return server_ && server_->USED() && !server_->EOF(); }

void WordingPage::ZEIGBEREICH() {
  if (!area_) return;
  // Clears the field when the page has no wording, so that no earlier area stays on display.
  area_->TEXTVALUE(QString::fromStdString(hasWording() ? server_->BEREICH() : std::string()));
}

std::string WordingPage::GETTEXT() const { return hasWording() ? platform::ALLTRIM(server_->TEXTE()) : std::string(); }

std::string WordingPage::GETBEREICH() const {
  return hasWording() ? platform::ALLTRIM(server_->BEREICH()) : std::string();
}

WordingKey WordingPage::GETARRAY() const {
  if (!hasWording()) return WordingKey{};
  // Only the area is trimmed; number, rank and sorter stay as stored. Callers change the rank in
  // this key and hand it back to WRITENEURANG or WRITENEUTEXT.
  return WordingKey{server_->TEXTE_ID(), server_->BEREICHNR(), server_->RANG(), platform::ALLTRIM(server_->BEREICH()),
                    server_->SORTER()};
}

// Unlike the getters above, this does not test for the end of the table; 0 only stands for having
// no table.
int64_t WordingPage::GETRECNO() const { return server_ ? server_->RECNO() : 0; }

bool WordingPage::CELLCLICK(gui::CellEvent&) {
  if (!hasAreas()) return false;
  ZEIGBEREICH();
  return true;
}

bool WordingPage::CELLDOUBLECLICK(gui::CellEvent& event) { return CELLCLICK(event); }

template <class Change>
Status WordingPage::writeCurrent(Change change) {
  if (!hasWording()) return Status::error(kNoWording);
  DBMRVTEXTE_VO& t = *server_;
  const int64_t recno = t.RECNO();
  if (!lockRecords(t, {recno})) return Status::error(kBusy);
  Status result;
  // Asked only once the lock is held, since another user may have deleted the record before that.
  if (t.DELETED()) {
    result = Status::error(kGone);
  } else {
    change(t);
    result = t.COMMIT();
  }
  // Reached for a deleted record and a failed commit as well, so the lock is not left behind.
  t.UNLOCK(recno);
  grid_->REFRESH();
  return result;
}

Status WordingPage::WRITETEXT(const std::string& text, const std::string& area) {
  // Kind 1 keeps its stored area; the one passed in is ignored there.
  const bool withArea = kind_ != 1;
  return writeCurrent([&](DBMRVTEXTE_VO& t) {
    t.TEXTE(text);
    if (withArea) t.BEREICH(area);
  });
}

Status WordingPage::WRITENEURANG(const WordingKey& key) {
  // Only the rank of the key is written; its other parts are not compared with the record.
  return writeCurrent([&](DBMRVTEXTE_VO& t) { t.RANG(key.rank); });
}

Status WordingPage::WRITENEUTEXT(const std::string& text, const WordingKey& key) {
  // An open table is enough, even one at its end, so the first wording can be added to an empty
  // page.
  if (!server_ || !server_->USED()) return Status::error(kNoWording);
  DBMRVTEXTE_VO& t = *server_;
  Status result = t.APPEND();
  if (result) {
    t.TEXTE_ID(key.kind);
    t.BEREICHNR(key.number);
    t.RANG(key.rank);
    t.BEREICH(key.area);
    t.SORTER(key.sorter);
    t.TEXTE(text);
    result = t.COMMIT();
    // The appended record is still the current one here. The page stays on it after the write.
    t.UNLOCK(t.RECNO());
  }
  grid_->REFRESH();
  return result;
}

Status WordingPage::KILLTEXT() {
  if (!hasWording()) return Status::error(kNoWording);
  DBMRVTEXTE_VO& t = *server_;
  const int64_t recno = t.RECNO();
  if (!lockRecords(t, {recno})) return Status::error(kBusy);
  Status result;
  {
    // The block ends the quiet walk before the grid is refreshed, when the table already stands on
    // its final record.
    QuietWalk quiet(t);
    // The neighbour first: the previous wording, or the next one when this is the first of the page.
    t.SKIP(-1);
    int64_t target = 0;
    // The record is unchanged when there was none before it. With wordings 12, 7 and 31 in page
    // order, deleting 7 leads to 12, while deleting 12 stays put on the step back and then leads
    // to 7.
    if (t.RECNO() == recno) {
      t.SKIP(1);
      target = t.RECNO();
    } else {
      target = t.RECNO();
    }
    t.GOTO(recno);
    // Back on the locked record, since finding the neighbour moved away from it. One already
    // deleted elsewhere is reported as gone and not committed again.
    result = t.DELETED() ? Status::error(kGone) : t.DELETE();
    if (result) result = t.COMMIT();
    t.UNLOCK(recno);
    // The page moves to the neighbour whether or not the deletion succeeded.
    t.GOTO(target);
  }
  grid_->REFRESH();
  // The neighbour may belong to another area, so the area field is set anew.
  if (hasAreas()) ZEIGBEREICH();
  return result;
}

// A direction of 1 goes to the next area and -1 to the previous one. The button may be null, as
// the lookup by name can fail.
void WordingPage::stepArea(int direction, gui::PUSHBUTTON* pressed) {
  if (!server_ || !server_->USED()) return;
  stepToArea(*server_, direction);
  if (pressed) dropDefaultStyle(*pressed);
  ZEIGBEREICH();
}

void WordingPage::PSHNEXT() { stepArea(1, next_); }
void WordingPage::PSHPREVIOUS() { stepArea(-1, previous_); }

// With a null rank the jump goes by the area number alone.
void WordingPage::search(const std::string& number, const std::string* rank) {
  if (!server_ || !server_->USED()) return;
  jumpToWording(*server_, number, rank);
  ZEIGBEREICH();
}

void WordingPage::jumpFieldChanged() {
  if (!jump_) return;
  // A local copy that outlives both calls below, so passing the address of its rank is sound. A
  // request of any other kind leaves the page where it is.
  const JumpRequest request = readJumpField(*jump_);
  if (request.kind == JumpRequest::Kind::Area) search(request.number, nullptr);
  if (request.kind == JumpRequest::Kind::AreaAndRank) search(request.number, &request.rank);
}

}  // namespace mv
