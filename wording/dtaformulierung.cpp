// The wording library window (see dtaformulierung.h).
#include "wording/dtaformulierung.h"

#include <QBoxLayout>
#include <QMdiSubWindow>
#include <QSizePolicy>
#include <QString>
#include <algorithm>

#include "controls/display_settings.h"
#include "controls/standard_edits.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/fenster.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/startup.h"
#include "helpers/window_bases.h"
#include "platform/gui/anchoring.h"
#include "platform/gui/app.h"
#include "platform/gui/boxes.h"
#include "platform/gui/dialog_broker.h"
#include "platform/runtime/strings.h"
#include "texts/text_areas.h"
#include "data/wording_grid_look.h"
#include "wording/dlgedit.h"
#include "wording/tabtext_pages.h"
#include "wording/wording_files.h"

namespace mv {

namespace gui = platform::gui;
using platform::Status;
using platform::Symbol;

namespace {

// Builds a tabbed window over twelve filtered views of the wordings, one per text kind, and runs
// its highlight, closing and editing commands. The constructor creates all pages first and then
// gives each its table; POSTINIT restores the geometry and raises the global flag only if that
// succeeded. The editing commands check administrator mode, take the page of the selected tab, ask
// the user, and leave the write to the page, whose status goes to report. QUERYCLOSE and the
// destructor share flagged_, so the global flag is cleared once by whichever comes first.
const char* const kCaptions[kWordingPageCount] = {
    "Bemerkungen", "Verbal 1",   "Verbal 2", "AGs / EBAs", "Verhalten 1",        "Verhalten 2",
    "Arbeiten 1",  "Arbeiten 2", "Lernen 1", "Lernen 2",   "Projektbeurteilung", "Lernentwicklungsbericht"};

const char* const kDeleteQuestion = "Soll der markierte Text tatsächlich\r\ngelöscht werden?";

Symbol pageSymbol(int n) { return Symbol("TABTEXT_PAGE" + std::to_string(n)); }

// The number is also the text kind setUpPage filters by, so the cases have to stay in step with
// kCaptions. Each class must derive from WordingPage too, as the constructor casts to it.
std::unique_ptr<gui::WINDOW> makePage(int n, gui::WINDOW* owner) {
  switch (n) {
    case 1: return std::make_unique<TABTEXT_PAGE1>(owner);
    case 2: return std::make_unique<TABTEXT_PAGE2>(owner);
    case 3: return std::make_unique<TABTEXT_PAGE3>(owner);
    case 4: return std::make_unique<TABTEXT_PAGE4>(owner);
    case 5: return std::make_unique<TABTEXT_PAGE5>(owner);
    case 6: return std::make_unique<TABTEXT_PAGE6>(owner);
    case 7: return std::make_unique<TABTEXT_PAGE7>(owner);
    case 8: return std::make_unique<TABTEXT_PAGE8>(owner);
    case 9: return std::make_unique<TABTEXT_PAGE9>(owner);
    case 10: return std::make_unique<TABTEXT_PAGE10>(owner);
    case 11: return std::make_unique<TABTEXT_PAGE11>(owner);
    case 12: return std::make_unique<TABTEXT_PAGE12>(owner);
    default: return nullptr;
  }
}

// "&Hilfe" keeps its place at the left of the button row; the ten others stay at the right, so that
// growth of the window opens the room between them.
void helpAtTheLeft(gui::WINDOW& window, gui::CONTROL& help) {
  auto* outer = window.surface() ? qobject_cast<QBoxLayout*>(window.surface()->layout()) : nullptr;
  QWidget* w = help.widget();
  // A layout built differently from what is expected here leaves the button where it is.
  if (!outer || !w || outer->count() == 0) return;
  auto* row = qobject_cast<QBoxLayout*>(outer->itemAt(outer->count() - 1)->layout());
  if (!row || row->indexOf(w) < 0) return;
  row->removeWidget(w);
  row->insertWidget(0, w);
}

}  // namespace

const char* wordingTabCaption(int page) {
  return page >= 1 && page <= kWordingPageCount ? kCaptions[page - 1] : "";
}

DTAFORMULIERUNG::DTAFORMULIERUNG(gui::WINDOW* owner) : DTAFORMULIERUNG_VO(owner) {
  handle("PSHHILFE", &DTAFORMULIERUNG::PSHHILFE);
  handle("PSHCLOSE", &DTAFORMULIERUNG::PSHCLOSE);
  handle("PSHEDIT", &DTAFORMULIERUNG::PSHEDIT);
  handle("PSHKILL", &DTAFORMULIERUNG::PSHKILL);
  handle("PSHHOCH", &DTAFORMULIERUNG::PSHHOCH);
  handle("PSHRUNTER", &DTAFORMULIERUNG::PSHRUNTER);
  handle("PSHNOTE", &DTAFORMULIERUNG::PSHNOTE);
  handle("PSHKOPIE", &DTAFORMULIERUNG::PSHKOPIE);
  handle("PSHIMEXPORT", &DTAFORMULIERUNG::PSHIMEXPORT);
  handle("PSHINSERT", &DTAFORMULIERUNG::PSHINSERT);
  handle("PSHDRUCKEN", &DTAFORMULIERUNG::PSHDRUCKEN);

  gui::TABCONTROL& tabs = TABTEXT();
  growWithWindow(*this, tabs);
  helpAtTheLeft(*this, oDCPSHHILFE());
  for (int n = 1; n <= kWordingPageCount; ++n) {
    windows_[n - 1] = makePage(n, this);
    // The same object seen through its other base: windows_ owns it, pages_ merely points to it
    // and is valid no longer than windows_.
    pages_[n - 1] = dynamic_cast<WordingPage*>(windows_[n - 1].get());
    tabs.APPENDTAB(pageSymbol(n), QString::fromUtf8(kCaptions[n - 1]), *windows_[n - 1]);
  }
  tabs.SELECTTAB(pageSymbol(1));
  tabExtras_ = std::make_unique<gui::TabExtras>(tabs);

  help_ = gui::HELPDISPLAY(globalString(key::CPRGPFAD) + "Merovista.chm");
  help_.ENABLEHTMLHELP(true);

  // Set before the loop because setUpPage reports failure by clearing it; the first table that
  // does not open ends the loop, and the pages from there on stay without a server.
  ready_ = true;
  for (int n = 1; n <= kWordingPageCount && ready_; ++n) setUpPage(n);
  if (ready_) tabs.SETHIGHLIGHT(pageSymbol(1), true);
}

DTAFORMULIERUNG::~DTAFORMULIERUNG() {
  // Still set only when the window goes without having passed QUERYCLOSE.
  if (flagged_) SETGLOBAL(key::FORMULIERUNGSFENSTER, false);
  // The extras were built on the tab control, so they go before its tabs do.
  tabExtras_.reset();
  // The tab control gives the pages back before they go.
  TABTEXT().DELETEALLTABS();
  for (auto& w : windows_) w.reset();
}

void DTAFORMULIERUNG::setUpPage(int n) {
  WordingPage& page = *pages_[n - 1];
  std::unique_ptr<DBMRVTEXTE_VO> table = openWordings();
  if (!table) {
    // The table layer has reported why to the error handler in force.
    status_ = Status::error("Die Formulierungshilfen können nicht geöffnet werden.");
    ready_ = false;
    return;
  }
  // The same condition twice, as a predicate and as text; n is captured by value so the predicate
  // does not depend on this call's variable.
  restrictTo(*table, [n](const DBMRVTEXTE_VO& t) { return t.TEXTE_ID() == n; }, "Texte_ID=" + std::to_string(n));
  table->GOTOP();
  // The positions have to be read now: USE takes the table over below and leaves the pointer null.
  const int numberPos = table->FIELDPOS("BEREICHNR");
  const int gradePos = table->FIELDPOS("NOTE");
  const bool graded = kindHasAreas(n);
  page.USE(std::move(table), wordingPageFields(n));
  if (graded) page.ZEIGBEREICH();

  gui::BBROWSER& grid = page.BROWSER();
  grid.CURRENTMODE(Symbol("ROW"));
  grid.BACKGROUNDLIST({gui::BRUSH(HVRCOLORS().BR_NORMAL()), gui::BRUSH(gui::COLOR(gui::COLORWHITE))});
  // Graded pages freeze one column more; they are the ones that also get a NOTE column below.
  grid.FREEZE(graded ? 3 : 2);
  grid.EDITABLE(false);

  setUpAreaAndRankColumns(grid, numberPos);
  if (gui::BDATACOLUMN* c = graded ? grid.GETOPENCOLUMN(Symbol("NOTE")) : nullptr) {
    addGradeRules(*c, gradePos);
    c->CAPTION("Note");
    c->WIDTH(50);
    centreCells(*c);
  }
  if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(Symbol("TEXTE"))) {
    c->CAPTION("Texte");
    if (graded) addGradeRules(*c, gradePos);
  }
  // The text takes the width the other columns leave.
  grid.AUTOWIDTHCOLUMN(grid.OPENCOLUMNCOUNT());
  grid.REFRESH();
}

QWidget* DTAFORMULIERUNG::frame() const { return gui::windowFrame(*this); }

void DTAFORMULIERUNG::POSTINIT() {
  DTAFORMULIERUNG_VO::POSTINIT();
  if (!ready_) return;
  if (QWidget* f = frame()) {
    // The layout's size is the smallest the window takes (the frame's hint is the layout's plus the
    // frame's own parts).
    widget()->setMinimumSize(widget()->sizeHint());
    f->setMinimumSize(f->sizeHint());
    // Shrinking to the minimum first makes that the geometry handed to RESTOREFENSTER; if the same
    // comes back, the window is left as it is.
    f->resize(f->minimumSize());
    const FensterGeometrie current{f->x(), f->y(), f->width(), f->height()};
    const FensterGeometrie saved = RESTOREFENSTER(kWordingWindowKey, current);
    // A saved size below the minimum is raised: width 600 with a minimum of 800 gives 800. The
    // position is taken as saved.
    if (saved != current) f->setGeometry(saved.x, saved.y, std::max(saved.width, f->minimumWidth()),
                                         std::max(saved.height, f->minimumHeight()));
  }
  SETGLOBAL(key::FORMULIERUNGSFENSTER, true);
  // Goes together with the global flag, and tells this window later that clearing it is its own
  // task.
  flagged_ = true;
  BUTTONS();
}

DTAFORMULIERUNG& DTAFORMULIERUNG::BUTTONS() {
  const bool admin = globalLogic(key::ADMIN);
  for (gui::PUSHBUTTON* b : {&oDCPSHEDIT(), &oDCPSHKOPIE(), &oDCPSHNOTE(), &oDCPSHHOCH(), &oDCPSHRUNTER(), &oDCPSHKILL(),
                             &oDCPSHIMEXPORT(), &oDCPSHINSERT()}) {
    // A hidden button keeps its room in the row, so that every button keeps its place in both modes.
    QSizePolicy policy = b->widget()->sizePolicy();
    // Has to be set on the widget itself, since a layout otherwise closes the gap of a hidden
    // widget.
    policy.setRetainSizeWhenHidden(true);
    b->widget()->setSizePolicy(policy);
    if (admin) {
      b->SHOW();
    } else {
      b->HIDE();
    }
  }
  return *this;
}

WordingPage* DTAFORMULIERUNG::page(int n) const {
  return n >= 1 && n <= kWordingPageCount ? pages_[n - 1] : nullptr;
}

// The control counts tabs from 0 and gives -1 for no selection, so the sum is 0 then and page
// answers null.
WordingPage* DTAFORMULIERUNG::currentPage() const { return page(TABCTRL_GETCURSEL(TABTEXT()) + 1); }

void DTAFORMULIERUNG::TABSELECTIONCHANGING() {
  gui::TABCONTROL& tabs = TABTEXT();
  const Symbol left = tabs.SELECTEDTAB();
  if (!left.isNull()) tabs.SETHIGHLIGHT(left, false);
}

bool DTAFORMULIERUNG::TABQUERYCHANGE(gui::TABCONTROL& tabs, Symbol, Symbol) {
  // Changes in other tab controls pass without touching the highlight; the answer is true either
  // way, so no change is held up here.
  if (&tabs == &TABTEXT()) TABSELECTIONCHANGING();
  return true;
}

void DTAFORMULIERUNG::TABSELECT(gui::ControlEvent& event) {
  DTAFORMULIERUNG_VO::TABSELECT(event);
  auto* tabs = dynamic_cast<gui::TABCONTROL*>(event.CONTROL());
  if (!tabs) return;
  const Symbol selected = tabs->SELECTEDTAB();
  if (selected.isNull()) return;
  // Exactly the selected tab is highlighted, also after a change the changing event did not see.
  for (int i = 0; i < tabs->TABCOUNT(); ++i) {
    const Symbol tab = tabs->__GETSYMBOLFROMINDEX(i);
    if (tab != selected && tabs->ISHIGHLIGHTED(tab)) tabs->SETHIGHLIGHT(tab, false);
  }
  tabs->SETHIGHLIGHT(selected, true);
}

void DTAFORMULIERUNG::PSHHILFE() {
  const Status shown = help_.SHOW(kWordingHelpTopic);
  if (!shown) SHOWATTENTION(shown.message(), "Hinweis");
}

void DTAFORMULIERUNG::PSHCLOSE() { CLOSE(); }

bool DTAFORMULIERUNG::QUERYCLOSE() {
  // A repeated query must not save the geometry again or post a second start window.
  if (closed_) return true;
  closed_ = true;
  if (QWidget* f = frame()) SAVEFENSTER(kWordingWindowKey, FensterGeometrie{f->x(), f->y(), f->width(), f->height()});
  if (flagged_) {
    SETGLOBAL(key::FORMULIERUNGSFENSTER, false);
    // Without this the destructor would clear the global flag again, possibly after a newer window
    // of this class had set it.
    flagged_ = false;
  }
  // The posted call holds the shell and not this window, which may be gone by the time it runs.
  if (!globalLogic(key::ADMIN)) {
    // After the close: the start window is modal and may open this window's class again.
    if (auto* shell = dynamic_cast<WINSHELL*>(OWNER())) gui::APP::postAfter([shell] { shell->ZEIGESTARTFENSTER(); }, shell);
  }
  return true;
}

void DTAFORMULIERUNG::report(const Status& status) {
  if (!status) SHOWATTENTION(status.message(), "Hinweis");
}

void DTAFORMULIERUNG::PSHEDIT() {
  if (!globalLogic(key::ADMIN)) return;
  WordingPage* p = currentPage();
  if (!p || !p->hasWording()) return;
  // Read before the modal dialog opens, so WRITETEXT gets the area the wording had when editing
  // began.
  const std::string area = p->GETBEREICH();
  DLGEDIT dialog(this, false, p->GETTEXT());
  dialog.CAPTION(QStringLiteral("Text bearbeiten"));
  dialog.SHOW();
  // Cancel (2) and the close box or Escape (0) both leave the wording untouched.
  if (dialog.RESULT() != 1) return;
  report(p->WRITETEXT(dialog.TEXTE(), area));
}

void DTAFORMULIERUNG::PSHINSERT() {
  if (!globalLogic(key::ADMIN)) return;
  WordingPage* p = currentPage();
  if (!p || !p->hasWording()) return;
  WordingKey key = p->GETARRAY();
  // The new key is the current wording's with only the rank changed: 5 becomes 6, while 99 stays
  // 99 and is then shared by both.
  key.rank = ranksAfter(key.rank, 1).front();
  DLGEDIT dialog(this, false, "");
  dialog.CAPTION(QStringLiteral("Text einfügen"));
  dialog.SHOW();
  if (dialog.RESULT() != 1) return;
  const std::string text = dialog.TEXTE();
  // The text arrives trimmed, so one of blanks alone also ends here, without a message.
  if (text.empty()) return;
  report(p->WRITENEUTEXT(text, key));
}

void DTAFORMULIERUNG::PSHKILL() {
  if (!globalLogic(key::ADMIN)) return;
  WordingPage* p = currentPage();
  if (!p || !p->hasWording()) return;
  // The second button, No, is the default, so pressing Enter at once deletes nothing.
  gui::TEXTBOX box(nullptr, QStringLiteral("Abfrage"), QString::fromUtf8(kDeleteQuestion),
                   gui::BUTTONYESNO + gui::BOXICONQUESTIONMARK + gui::BOXDEFAULTBUTTON2);
  if (box.SHOW() != gui::BOXREPLYYES) return;
  report(p->KILLTEXT());
}

}  // namespace mv
