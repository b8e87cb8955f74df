// The page "Sonderfälle" and its six inner pages (see tabcontrol1_page3.h).
#include "entry/specialcases/tabcontrol1_page3.h"

#include <QString>
#include <QTabWidget>
#include <QWidget>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/startup/conventions.h"
#include "entry/grades/pupil_rows.h"
#include "entry/grades/tabcontrol1_page1.h"
#include "entry/window/dtazeugnis.h"
#include "helpers/window_bases.h"
#include "platform/gui/app.h"
#include "platform/gui/anchoring.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_grid.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;
using platform::Usual;

namespace {

const SpecialColumn kBestSubject{"BESTE_MSG", "Bestes Fach aus MSG", false, false, false, true};
const SpecialColumn kProjectGrade{"PROJEKTDEZ", "Projektnote als Dezimale", true, true, false, false};
const SpecialColumn kExamAverage{"SCHNITT_HS", "Abschluss-Prüfung: Durchschnitt", true, true, false, false};
const SpecialColumn kExternalExam{"SF_PAR16", "Projektprüfung", true, true, true, false};
const SpecialColumn kPresentationGrade{"PRAESDEZ", "Präsentationsnote als Dezimale", true, true, false, false};
const SpecialColumn kTalkDates{"GMS_DATEN", "Gesprächs-Datum/-Daten", true, false, false, true};

// The order must match the inner pages: widenShownPage takes the entry at page number minus one to
// find the column it widens.
const SpecialColumn* const kColumns[] = {&kBestSubject,  &kProjectGrade,      &kExamAverage,
                                         &kExternalExam, &kPresentationGrade, &kTalkDates};

const Symbol kInner[] = {Symbol("TABSONDER_PAGE1"), Symbol("TABSONDER_PAGE2"), Symbol("TABSONDER_PAGE3"),
                         Symbol("TABSONDER_PAGE4"), Symbol("TABSONDER_PAGE5"), Symbol("TABSONDER_PAGE6")};

// Every inner page: the grid takes what the page grows; the grid font at the size of the class grids.
void preparePage(gui::WINDOW& page, gui::BBROWSER& grid) {
  gui::anchorToGrow(page, grid);
  grid.FONT(gui::FONT(gui::FONTSWISS, gridFontSize(), "Arial"));
}

}  // namespace

bool decimalGradeAllowed(std::string_view typed, double* number) {
  const double n = textToNumber(platform::ALLTRIM(typed));
  if (number) *number = n;
  return n == 0 || (n >= 1 && n <= 6);
}

// Shared set-up of all six inner grids, run again each time the view changes. A null view is still
// passed to USE, and the rest is skipped because the row colours need a field position from the
// view.
void buildSpecialGrid(gui::BBROWSER& grid, platform::DBSERVER* view, const SpecialColumn& special) {
  grid.USE(view, {"ZUNAME_S", "VORNAME_S", std::string(special.field)});
  if (!view) return;
  grid.CURRENTMODE(Symbol("CELL"));
  grid.ENABLESELECTOR(true);
  grid.ENABLECOLUMNMOVE(false);
  grid.ENABLECOLUMNRESIZE(true);
  if (special.checkBox) grid.VIEWLOGICAS(Symbol("CHECKBOX"));
  grid.AUTOEDIT(Symbol("EXCEL"));
  grid.EDITABLE(special.typing);
  if (special.alternating)
    grid.BACKGROUNDLIST({gui::BRUSH(gui::COLOR(197, 240, 255)), gui::BRUSH(gui::COLOR(255, 255, 255))});
  setBoldArialCaptions(grid, 8);
  addPupilRowColours(grid, view->FIELDPOS("GESCHLECHT"));
  for (const auto& [field, caption] : {std::pair{"ZUNAME_S", "Zuname"}, std::pair{"VORNAME_S", "Vorname"}}) {
    if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(Symbol(field))) {
      c->CAPTION(QString::fromUtf8(caption));
      c->WIDTH(100);
      // In a grid that allows typing, the two name columns are closed again one by one, so only
      // the special column takes input.
      if (special.typing) c->EDITABLE(false);
    }
  }
  if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(Symbol(special.field))) {
    c->CAPTION(QString::fromUtf8(special.caption.data(), static_cast<qsizetype>(special.caption.size())));
    if (special.centred) {
      c->DATAVIEW().alignment = gui::ALIGNCENTER;
      c->EDITABLE(true);
    }
    c->WIDTH(200);
  }
  // Runs after the fixed width of 200 and fits the column to its content. A grid that is hidden at
  // this moment gets the same call again from widenShownPage once its page is shown.
  grid.COLUMNWIDTHAUTO(Symbol(special.field));
  grid.REFRESH();
}

// ---- the decimal grade edit ----

std::optional<bool> DecimalGradeEdit::stage(gui::CellEditEvent& event) {
  gui::BBROWSER* grid = event.CONTROL;
  platform::DBSERVER* server = grid ? grid->SERVER() : nullptr;
  if (!server) return std::nullopt;
  switch (event.EDITMODE) {
    case gui::EDITSTAGE_OPEN:
      // Refusing here, before the editor opens, spares the user from typing a grade that could not
      // be stored because another workstation holds the pupil.
      if (lock_.take(*server)) return true;
      SHOWINFO(kPupilBusyText, "Info");
      return false;

    case gui::EDITSTAGE_TAKE: {
      if (!event.EDITCONTROL) return false;
      double number = 0;
      if (!decimalGradeAllowed(event.EDITCONTROL->TEXTVALUE().toStdString(), &number)) {
        ERRORBEEP();
        return false;
      }
      // The grid stores what the editor holds: the number as read (letters or nothing give 0).
      event.EDITCONTROL->TEXTVALUE(QString::fromStdString(numberToText(number, 1)));
      return true;
    }

    case gui::EDITSTAGE_WRITTEN: {
      // The commit comes before the release, so no other workstation can lock the record while the
      // change is still uncommitted. The lock goes back even when the commit fails.
      const platform::Status committed = server->COMMIT();
      lock_.release();
      if (!committed) SHOWATTENTION("Die Note konnte nicht gespeichert werden.\r\n" + committed.message(), "Hinweis");
      return true;
    }

    case gui::EDITSTAGE_ABANDONED: lock_.release(); return std::nullopt;

    default: return std::nullopt;
  }
}

// Must run before the grid changes its view or another routine locks the same pupils. The release
// stands outside the condition, so it also happens when no editor is open.
void DecimalGradeEdit::stop(gui::BBROWSER& grid) {
  if (grid.EDITCONTROL()) grid.EDITABANDON();
  lock_.release();
}

// ---- the inner pages ----

TABSONDER_PAGE1::TABSONDER_PAGE1(gui::WINDOW* owner) : TABSONDER_PAGE1_VO(owner) {
  handle("PSHMUSIK", &TABSONDER_PAGE1::PSHMUSIK);
  handle("PSHSPORT", &TABSONDER_PAGE1::PSHSPORT);
  handle("PSHBK", &TABSONDER_PAGE1::PSHBK);
  handle("PSHKILL", &TABSONDER_PAGE1::PSHKILL);
  preparePage(*this, BROWSER());
}

void TABSONDER_PAGE1::POSTINIT_X(platform::DBSERVER* view) { buildSpecialGrid(BROWSER(), view, kBestSubject); }

// Writes the subject for the current pupil and moves on to the next, so a class can be worked
// through by pressing one button per pupil. An empty view or one standing past its end is left
// alone.
void TABSONDER_PAGE1::setBest(std::string_view subject) {
  platform::DBSERVER* server = BROWSER().SERVER();
  if (!server || server->EOF() || server->RECNO() <= 0) return;
  // A write another workstation blocks is said by the table engine; the pupil then stays current.
  if (!server->FIELDPUT("BESTE_MSG", Usual(std::string(subject)))) return;
  server->COMMIT();
  server->SKIP(1);
  if (server->EOF()) server->SKIP(-1);  // after the last pupil it stays current
}

template <class VO>
DecimalGradePage<VO>::DecimalGradePage(gui::WINDOW* owner, GridOf grid, const SpecialColumn& column,
                                       const TransferTarget& target)
    : VO(owner), grid_(grid), column_(column), target_(target) {
  // The base class depends on the template parameter, so inherited members such as handle and
  // OWNER are found only through this->.
  this->handle("PSHTRANSFER", &DecimalGradePage::PSHTRANSFER);
}

template <class VO>
DTAZEUGNIS* DecimalGradePage<VO>::window() const {
  // Climbs two owners: the first is the page "Sonderfälle" that created this one, the second the
  // entry window. The result is null when either is absent or the outer owner is of another type,
  // and callers must check it.
  gui::WINDOW* page = this->OWNER();
  return page ? dynamic_cast<DTAZEUGNIS*>(page->OWNER()) : nullptr;
}

template <class VO>
void DecimalGradePage<VO>::POSTINIT_X(platform::DBSERVER* view) {
  // The open edit holds a lock on a record of the old view, so it has to end before
  // buildSpecialGrid connects the new one.
  edit_.stop(BROWSER());
  buildSpecialGrid(BROWSER(), view, column_);
}

template <class VO>
void DecimalGradePage<VO>::PSHTRANSFER() {
  DTAZEUGNIS* w = window();
  if (!w) return;
  // The target's key leads to a setting that holds the name of the grade field. For the project
  // grade, "GLTOP" is looked up and its value is the column written to; when it is empty there is
  // no column, and the transfer stops with the subject's hint.
  const std::string field = globalString(Symbol(target_.key));
  if (field.empty()) {
    SHOWATTENTION(target_.missingText, "Bitte beachten!");
    return;
  }
  // An open edit here would hold a pupil's lock against the transfer.
  edit_.stop(BROWSER());
  // Every pupil of the class, those the community-school filter of the grade grid hides included.
  const ClassCondition wholeClass{w->KLASSENID()};
  // The question is asked from inside the transfer, after its reading pass and before its first
  // write. It does not appear when no existing grade would change.
  const TransferOutcome outcome = transferWholeGrades(wholeClass, target_.sourceField, field, [this](int n) {
    return ASKCHOICE(overwriteQuestion(n, target_.subject), "Abfrage", 2);
  });
  if (outcome.declined) return;
  if (outcome.failed.empty()) SHOWINFO(transferMessage(target_, outcome), "Hinweis");
  else SHOWATTENTION(transferMessage(target_, outcome), "Hinweis");
}

// The member functions are defined in this source file, so they are instantiated here for the
// three decimal pages. Another page type whose members are used from other files needs its own
// line.
template class DecimalGradePage<TABSONDER_PAGE2_VO>;
template class DecimalGradePage<TABSONDER_PAGE3_VO>;
template class DecimalGradePage<TABSONDER_PAGE5_VO>;

// The column shown and the transfer's source must name the same field, which nothing checks: here
// both are PROJEKTDEZ, on page 3 both SCHNITT_HS and on page 5 both PRAESDEZ. Otherwise the button
// would transfer grades other than those displayed.
TABSONDER_PAGE2::TABSONDER_PAGE2(gui::WINDOW* owner) : DecimalGradePage(owner, &TABSONDER_PAGE2_VO::BPROJEKTNOTE, kProjectGrade, kTransferLtop) {
  preparePage(*this, BROWSER());
}
TABSONDER_PAGE3::TABSONDER_PAGE3(gui::WINDOW* owner) : DecimalGradePage(owner, &TABSONDER_PAGE3_VO::BHS_SCHNITT, kExamAverage, kTransferGdg) {
  preparePage(*this, BROWSER());
}
TABSONDER_PAGE5::TABSONDER_PAGE5(gui::WINDOW* owner) : DecimalGradePage(owner, &TABSONDER_PAGE5_VO::BPRAESNOTE, kPresentationGrade, kTransferLpraes) {
  preparePage(*this, BROWSER());
}

TABSONDER_PAGE4::TABSONDER_PAGE4(gui::WINDOW* owner) : TABSONDER_PAGE4_VO(owner) { preparePage(*this, BROWSER()); }
void TABSONDER_PAGE4::POSTINIT_X(platform::DBSERVER* view) { buildSpecialGrid(BROWSER(), view, kExternalExam); }

TABSONDER_PAGE6::TABSONDER_PAGE6(gui::WINDOW* owner) : TABSONDER_PAGE6_VO(owner) { preparePage(*this, BROWSER()); }
void TABSONDER_PAGE6::POSTINIT_X(platform::DBSERVER* view) { buildSpecialGrid(BROWSER(), view, kTalkDates); }

// ---- the page "Sonderfälle" ----

TABCONTROL1_PAGE3::TABCONTROL1_PAGE3(gui::WINDOW* owner) : TABCONTROL1_PAGE3_VO(owner) {
  gui::TABCONTROL& tabs = TABCONTROL1();
  gui::anchorToGrow(*this, tabs);
  // The page objects stay owned by these pointers; the tab control only receives references to
  // them.
  page1_ = std::make_unique<TABSONDER_PAGE1>(this);
  page2_ = std::make_unique<TABSONDER_PAGE2>(this);
  page3_ = std::make_unique<TABSONDER_PAGE3>(this);
  page4_ = std::make_unique<TABSONDER_PAGE4>(this);
  page5_ = std::make_unique<TABSONDER_PAGE5>(this);
  page6_ = std::make_unique<TABSONDER_PAGE6>(this);
  tabs.APPENDTAB(kInner[0], QStringLiteral("Bestes Fach aus MSG"), *page1_);
  tabs.APPENDTAB(kInner[1], QStringLiteral("Projektnote (Dez.)"), *page2_);
  tabs.APPENDTAB(kInner[2], QString::fromUtf8("Abschluss-Prüfung: Durchschnitt"), *page3_);
  tabs.APPENDTAB(kInner[3], QString::fromUtf8("Schulfremden-Prüfung"), *page4_);
  tabs.APPENDTAB(kInner[4], QString::fromUtf8("Präsentationsnote (Dez.)"), *page5_);
  tabs.APPENDTAB(kInner[5], QString::fromUtf8("GMS: Gesprächs-Datum/-Daten"), *page6_);
  tabs.SELECTTAB(kInner[0]);
  // Connected after the first SELECTTAB, so that selection does not trigger a widening. The work
  // is posted instead of done inside the signal, so it runs after the tab change has been handled.
  QObject::connect(tabs.tabWidget(), &QTabWidget::currentChanged, context(),
                   [this] { gui::APP::postAfter([this] { widenShownPage(); }, this); });
}

TABCONTROL1_PAGE3::~TABCONTROL1_PAGE3() {
  // The inner tab control gives the pages back before they go.
  TABCONTROL1().DELETEALLTABS();
}

// All six grids share the one view, and with it the current pupil. Passing null disconnects them
// all and leaves no widening pending.
void TABCONTROL1_PAGE3::SETSERVER(platform::DBSERVER* view) {
  server_ = view;
  page1_->POSTINIT_X(view);
  page2_->POSTINIT_X(view);
  page3_->POSTINIT_X(view);
  page4_->POSTINIT_X(view);
  page5_->POSTINIT_X(view);
  page6_->POSTINIT_X(view);
  // Notes which grids were not visible when their width was fitted. With the first inner page on
  // screen, entry 0 becomes false and entries 1 to 5 true.
  for (int p = 1; p <= 6; ++p) pendingWidth_[p - 1] = view && !(grid(p).widget() && grid(p).widget()->isVisible());
}

void TABCONTROL1_PAGE3::widenShownPage() {
  // The selection counts from 0 and pages from 1; a selection of -1 gives 0 and is turned away by
  // the next line.
  const int p = TABCTRL_GETCURSEL(TABCONTROL1()) + 1;
  if (p < 1 || p > 6 || !pendingWidth_[p - 1]) return;
  // Cleared so the fitting happens once per view: a width the user sets afterwards survives
  // switching between the tabs, until SETSERVER sets the flag again.
  pendingWidth_[p - 1] = false;
  grid(p).COLUMNWIDTHAUTO(Symbol(kColumns[p - 1]->field));
}

// Saves a finished cell edit and answers true at every stage, so it refuses nothing. Unlike
// DecimalGradeEdit it neither checks the value nor takes a lock of its own.
std::optional<bool> TABCONTROL1_PAGE3::CELLEDIT(gui::CellEditEvent& event) {
  if (event.EDITMODE == gui::EDITSTAGE_WRITTEN && event.CONTROL) {
    if (platform::DBSERVER* server = event.CONTROL->SERVER()) {
      const platform::Status committed = server->COMMIT();
      if (!committed) SHOWATTENTION("Der Eintrag konnte nicht gespeichert werden.\r\n" + committed.message(), "Hinweis");
    }
  }
  return true;
}

gui::BBROWSER& TABCONTROL1_PAGE3::grid(int page) const {
  switch (page) {
    case 1: return page1_->BROWSER();
    case 2: return page2_->BROWSER();
    case 3: return page3_->BROWSER();
    case 4: return page4_->BROWSER();
    case 5: return page5_->BROWSER();
    // Any number outside 1 to 5 ends at page 6, so callers must keep to 1 to 6, as SETSERVER and
    // widenShownPage do.
    default: return page6_->BROWSER();
  }
}

}  // namespace mv
