// The report-card entry window (see dtazeugnis.h): construction, class choice, pages, navigation,
// help, the buttons' seams and closing. The grade grid is built in entry/grades/grade_grid.cpp.
#include "entry/window/dtazeugnis.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/fenster.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/grade_type_caption.h"
#include "data/lookups_grades.h"
#include "data/school_files.h"
#include "entry/window/fenster_tsr.h"
#include "helpers/window_bases.h"
#include "platform/gui/anchoring.h"
#include "platform/gui/app.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_cache.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;
using platform::Usual;

namespace {

// The word after each number is the command name that the constructor binds with handle(), so a
// menu entry and its key run the same method. "Vorheriger" has no key. A renamed command has to be
// changed in both places.
constexpr const char* kMenuResource = R"(menu menData_vo
popup BEARBEITEN "Bearbeiten"
  item 16365 GOTOP "Erster\tF5"
  item 16366 SKIPPREVIOUS "Vorheriger"
  item 16367 SKIPNEXT "Nächster\tF7"
  item 16368 GOBOTTOM "Letzter\tF8"
end
accelerator 16365 F5
accelerator 16367 F7
accelerator 16368 F8
)";

constexpr const char* kGradeTypeMissingAtStart =
    "Sie MÜSSEN vor der Noteneingabe zuerst den Notentyp festlegen!\r\nSiehe Menü Daten - Einrichten- Notenart";
constexpr const char* kGradeTypeMissingOnChange =
    "Sie MÜSSEN vor der Noteneingabe zuerst den Notentyp festlegen!\r\nSiehe Menü Daten - Einrichten - Notenart";
constexpr const char* kGradeTypeMissingCaption = "Bitte unbedingt beachten!";

const Symbol kPage1("TABCONTROL1_PAGE1");
const Symbol kPage2("TABCONTROL1_PAGE2");
const Symbol kPage3("TABCONTROL1_PAGE3");

// The toolbar's pictures for first, previous, next and last record, side by side on a background
// that the image list takes as transparent.
QImage navigationStrip() {
  // Four pictures of 16 by 16 give a strip of 64 by 16, and picture i starts at 16 * i, the third
  // at 32. Their order has to match the picture numbers 1 to 4 given to APPENDITEM.
  constexpr int kSide = 16;
  QImage strip(4 * kSide, kSide, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so it is filled before anything is drawn on it.
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  const QStyle::StandardPixmap pictures[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                             QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
  for (int i = 0; i < 4; ++i) {
    const QIcon icon = QApplication::style()->standardIcon(pictures[i]);
    p.drawPixmap(i * kSide, 0, icon.pixmap(kSide, kSide));
  }
  return strip;
}

// The period as the window shows it: the first underscore becomes "/", the next one two blanks.
std::string periodText(std::string text) {
  // "A_B_1. Halbjahr" becomes "A/B  1. Halbjahr". The second search can start from the front
  // because the first underscore is already gone; a third one would stay, and a text without any
  // is returned unchanged.
  if (const size_t a = text.find('_'); a != std::string::npos) {
    text.replace(a, 1, "/");
    if (const size_t b = text.find('_'); b != std::string::npos) text.replace(b, 1, "  ");
  }
  return text;
}

}  // namespace

EntryButtons& entryButtons() {
  // Made on the first call and shared by every window, so a seam filled once serves all later
  // openings.
  static EntryButtons buttons;
  return buttons;
}

DTAZEUGNIS::DTAZEUGNIS(gui::WINDOW* owner) : DTAZEUGNIS_VO(owner) {
  handle("PSHCLOSE", &DTAZEUGNIS::PSHCLOSE);
  handle("PSHHILFE", &DTAZEUGNIS::PSHHILFE);
  handle("PSHLISTE", &DTAZEUGNIS::PSHLISTE);
  handle("PSHSCHUELERDATEN", &DTAZEUGNIS::PSHSCHUELERDATEN);
  handle("PSHDRUCKZEUGNIS", &DTAZEUGNIS::PSHDRUCKZEUGNIS);
  handle("PSHVERSETZUNG", &DTAZEUGNIS::PSHVERSETZUNG);
  handle("GOTOP", &DTAZEUGNIS::GOTOP);
  handle("SKIPPREVIOUS", &DTAZEUGNIS::SKIPPREVIOUS);
  handle("SKIPNEXT", &DTAZEUGNIS::SKIPNEXT);
  handle("GOBOTTOM", &DTAZEUGNIS::GOBOTTOM);

  // The entries must stand in the order classIdAtPosition counts in, because LISTBOXSELECT finds
  // the class by its position in this list and not by its text.
  for (const std::string& entry : GETKLASSEN()) CMBKLASSE().ADDITEM(QString::fromStdString(entry));

  gui::TABCONTROL& tabs = TABCONTROL1();
  // The tab control takes what the window grows; the anchoring goes before the toolbar's row.
  gui::anchorToGrow(*this, tabs);
  // The window owns the pages; the tab control only refers to them, which is why the destructor
  // takes the tabs out first.
  page1_ = std::make_unique<TABCONTROL1_PAGE1>(this);
  page2_ = std::make_unique<TABCONTROL1_PAGE2>(this);
  page3_ = std::make_unique<TABCONTROL1_PAGE3>(this);
  tabs.APPENDTAB(kPage1, QStringLiteral("Noten"), *page1_);
  tabs.APPENDTAB(kPage2, QStringLiteral("Texte"), *page2_);
  tabs.APPENDTAB(kPage3, QString::fromUtf8("Sonderfälle"), *page3_);
  tabs.SELECTTAB(kPage1);

  // Menu and toolbar: the same four commands.
  if (auto resource = gui::parseMenuResource(kMenuResource)) menu_ = std::make_unique<gui::MENU>(*resource);
  else menu_ = std::make_unique<gui::MENU>();
  menu_->attachInside(*this);
  toolbar_ = std::make_unique<gui::TOOLBAR>();
  toolbar_->BITMAP(navigationStrip());
  toolbar_->MENU(menu_.get());
  toolbar_->APPENDITEM(1, kMenuGoTop, QString::fromUtf8("Zum ersten Schüler"));
  toolbar_->APPENDITEM(2, kMenuSkipPrevious, QString::fromUtf8("Zum vorherigen Schüler"));
  toolbar_->APPENDITEM(3, kMenuSkipNext, QString::fromUtf8("Zum nächsten Schüler"));
  toolbar_->APPENDITEM(4, kMenuGoBottom, QString::fromUtf8("Zum letzten Schüler"));
  toolbar_->attachInside(*this);
  menu_->TOOLBAR(toolbar_.get());
}

DTAZEUGNIS::~DTAZEUGNIS() {
  // Reached without closeSteps when the window is destroyed directly. Then only the pupil view is
  // let go and the open flag taken back; no position is saved and no start window follows. A
  // window that never got through POSTINIT leaves the flag alone.
  if (!closed_) {
    replacePupilView(nullptr);
    if (opened_) SETGLOBAL(key::FENSTEROFFEN, false);
  }
  // The tab control gives the pages back before they go.
  TABCONTROL1().DELETEALLTABS();
}

// The owner is preferred, else the program's current shell. The result can be null, so callers
// test it.
WINSHELL* DTAZEUGNIS::shell() const {
  if (auto* s = dynamic_cast<WINSHELL*>(OWNER())) return s;
  return currentShell();
}

QWidget* DTAZEUGNIS::frame() const { return gui::windowFrame(*this); }

void DTAZEUGNIS::POSTINIT() {
  DTAZEUGNIS_VO::POSTINIT();
  // The shell greys its menu, hides its toolbar outside administrator mode and sets FENSTEROFFEN.
  if (WINSHELL* s = shell()) {
    s->inputWindowOpened();
  } else {
    SETGLOBAL(key::FENSTEROFFEN, true);
  }
  // From here on closing has to take back what opening has set; the destructor and closeSteps both
  // look at this flag.
  opened_ = true;
  loadFirstClass();
}

void DTAZEUGNIS::SHOW(int mode) {
  DTAZEUGNIS_VO::SHOW(mode);
  // The stored position is applied only at the first showing, so showing the window again does not
  // undo a move by the user.
  if (placed_) return;
  placed_ = true;
  // No system menu, so no close box: the window closes through "Schließen".
  QWidget* f = gui::fixFrameAtSmallest(*this);
  if (!f) return;
  const FensterGeometrie current{f->x(), f->y(), f->width(), f->height()};
  const FensterGeometrie g = globalLogic(key::LTESSARON) ? RESTOREFENSTER_TSR(kEntryWindowKey, current)
                                                         : RESTOREFENSTER(kEntryWindowKey, current);
  // A stored size below the smallest one is raised to it: with a minimum width of 800, a stored
  // 640 becomes 800.
  if (g != current) f->setGeometry(g.x, g.y, std::max(g.width, f->minimumWidth()), std::max(g.height, f->minimumHeight()));
}

void DTAZEUGNIS::showGradeTypeMissing(std::string_view text) {
  TXTNOTENTYP().CAPTION(QStringLiteral("-> unbekannt !!"));
  SHOWATTENTION(text, kGradeTypeMissingCaption);
}

// Brings the window into its first state: fields, help file, grade type, period, and then the
// grid, which is built only once the class's grade type and allowed entries are known.
// LISTBOXSELECT repeats the class-dependent part for each later choice.
void DTAZEUGNIS::loadFirstClass() {
  nGmsSpalten_ = 0;
  aIdFach_.clear();
  nTabSeite_ = 1;
  lNotenEingabe_ = false;

  const bool tessaron = globalLogic(key::LTESSARON);
  help_ = gui::HELPDISPLAY(programFolder() + (tessaron ? "Tessaron.chm" : "Merovista.chm"));
  help_.ENABLEHTMLHELP(true);

  // The first class in order "Art_Stufe", the first entry of the class list too; an empty class table
  // gives class 0 without a grade type.
  int64_t first = 0;
  std::string gradeType;
  if (auto classes = openDeclaredWithOrder<DBKLASSEN_VO>(classTablePath(), "Art_Stufe", true); classes && !classes->EOF()) {
    first = classes->ID_KLASSE();
    // Trimming turns a field holding only blanks into an empty text, which the test below takes as
    // a missing grade type.
    gradeType = platform::RTRIM(classes->NOTENTYP());
  }
  MAKEANOTENWERT(first);
  cNotenTyp_ = gradeType;
  if (cNotenTyp_.empty()) {
    showGradeTypeMissing(kGradeTypeMissingAtStart);
  } else {
    TXTNOTENTYP().CAPTION(QString::fromStdString(gradeTypeCaption(cNotenTyp_)));
  }
  aEingaben_ = GETEINGABEN(cNotenTyp_);

  const std::string period = periodText(iniString(editionIniFile(), "Setup", "Zeitabschnitt"));
  TXTZEITABSCHNITT().CAPTION(QString::fromStdString(period));
  // Anything without "1. Halbjahr" counts as the second half-year, a missing or blank setting
  // included.
  SETGLOBAL(key::NHALBJAHR, Usual(static_cast<int64_t>(period.find("1. Halbjahr") != std::string::npos ? 1 : 2)));

  klassenId_ = first;
  NOTENBROWSERANLEGEN(first);
  CMBKLASSE().SELECTITEM(1);
  page1_->EINGABEMODUS();
  page1_->SETFOCUS();
}

void DTAZEUGNIS::LISTBOXSELECT(gui::ControlEvent& event) {
  DTAZEUGNIS_VO::LISTBOXSELECT(event);
  if (event.CONTROL() != &CMBKLASSE()) return;
  nGmsSpalten_ = 0;
  // A special tab layout belongs to the class it was chosen for. Back at 0, the text page uses the
  // ordinary tabs for the new class.
  gmsZeugnisKlasse9_ = 0;
  klassenId_ = classIdAtPosition(CMBKLASSE().CURRENTITEMNO());
  MAKEANOTENWERT(klassenId_);
  cNotenTyp_ = GETNOTENTYP(klassenId_);
  if (cNotenTyp_.empty()) showGradeTypeMissing(kGradeTypeMissingOnChange);
  // Only the first letter decides, so "Ganze Noten" takes the branch 'G'. The blank stands in for
  // an empty type, which matches no branch.
  switch (cNotenTyp_.empty() ? ' ' : cNotenTyp_[0]) {
    case 'G':
      TXTNOTENTYP().CAPTION(QStringLiteral("Ganze Noten"));
      aEingaben_ = GETEINGABEN("Ganze Noten");
      break;
    case 'I':
      TXTNOTENTYP().CAPTION(QStringLiteral("Info-Noten"));
      aEingaben_ = GETEINGABEN("Infonoten");
      break;
    case 'P':
      TXTNOTENTYP().CAPTION(QStringLiteral("Punkte"));
      aEingaben_ = GETEINGABEN("Punkte");
      break;
    default: break;  // the allowed grades stay those of the class before
  }
  // The filter is changed after grade type and allowed grades are set, and the visible page is
  // refreshed last, when the pupils of the new class are in place.
  page1_->SETFILTER(klassenId_);
  refreshSelectedPage();
}

// Both pages are pointed at the new view before the assignment destroys the old one; the other way
// round they would hold a dangling server for a moment. Page 3 gets the view only while it is
// shown and is otherwise bound when its tab is selected. A null view detaches both.
void DTAZEUGNIS::replacePupilView(std::unique_ptr<PupilView> view) {
  page3_->SETSERVER(nTabSeite_ == 3 ? view.get() : nullptr);
  page1_->USE(view.get());
  oSchuelerDb_ = std::move(view);
}

void DTAZEUGNIS::refreshSelectedPage() {
  switch (nTabSeite_) {
    case 1: page1_->SETFOCUS(); break;
    case 2:
      // The pupil comes first, then the subject tabs, and the text last, since it belongs to the
      // selected pupil and subject. The ordinary tabs are enough here because the class change has
      // just set gmsZeugnisKlasse9_ to 0.
      page2_->SCHUELERNAMEN(cNotenTyp_);
      page2_->TABSFESTLEGEN();
      page2_->PUTVERBAL();
      break;
    case 3:
      // The view's replacement has bound the special-case grids already.
      if (page3_->MYSERVER() != SCHUELERSERVER()) page3_->SETSERVER(SCHUELERSERVER());
      break;
    default: break;
  }
}

void DTAZEUGNIS::TABSELECT(gui::ControlEvent& event) {
  DTAZEUGNIS_VO::TABSELECT(event);
  if (event.CONTROL() != &TABCONTROL1()) return;
  // The tab control counts from 0 and nTabSeite_ from 1: "Texte" is 1 there and 2 here.
  nTabSeite_ = static_cast<unsigned>(TABCTRL_GETCURSEL(TABCONTROL1()) + 1);
  switch (nTabSeite_) {
    case 1:
      page1_->BROWSER().REFRESH();
      page1_->SETFOCUS();
      break;
    case 2:
      page2_->SCHUELERNAMEN(cNotenTyp_);
      if (gmsZeugnisKlasse9_ != 0) {
        page2_->TABSFESTLEGENGMS();
      } else {
        page2_->TABSFESTLEGEN();
      }
      page2_->PUTVERBAL();
      break;
    // Binds the view now, because replacePupilView leaves this page without one while another page
    // is shown.
    case 3: page3_->SETSERVER(SCHUELERSERVER()); break;
    default: break;
  }
}

// The grid's server is the one pupil cursor of the window: navigation moves it and page 3 is bound
// to it. It is null while no view is attached, so callers test it.
platform::DBSERVER* DTAZEUGNIS::SCHUELERSERVER() const { return page1_->BROWSER().SERVER(); }

void DTAZEUGNIS::GOTOP() {
  if (platform::DBSERVER* s = SCHUELERSERVER()) s->GOTOP();
  TABAKTUALISIEREN();
}

void DTAZEUGNIS::SKIPPREVIOUS() {
  // No test for the start is needed: skipping back from the first record stays on it.
  if (platform::DBSERVER* s = SCHUELERSERVER()) s->SKIP(-1);
  TABAKTUALISIEREN();
}

void DTAZEUGNIS::SKIPNEXT() {
  if (platform::DBSERVER* s = SCHUELERSERVER()) {
    s->SKIP(1);
    // Skipping past the last record lands on the empty position behind it. With 25 pupils, a step
    // from the 25th reaches the end and the step back returns to the 25th.
    if (s->EOF()) s->SKIP(-1);
  }
  TABAKTUALISIEREN();
}

void DTAZEUGNIS::GOBOTTOM() {
  if (platform::DBSERVER* s = SCHUELERSERVER()) s->GOBOTTOM();
  TABAKTUALISIEREN();
}

void DTAZEUGNIS::TABAKTUALISIEREN() {
  // This index counts from 0, so 1 is the text page. The other pages need nothing here. The
  // subject tabs are not laid out again, because navigation changes the pupil and not the class.
  if (TABCTRL_GETCURSEL(TABCONTROL1()) != 1) return;
  page2_->SCHUELERNAMEN(cNotenTyp_);
  page2_->PUTVERBAL();
}

void DTAZEUGNIS::SWITCHKLASSENWAHL(bool enable) {
  if (enable) {
    CMBKLASSE().ENABLE();
  } else {
    CMBKLASSE().DISABLE();
  }
}

// The grade is turned into a number through the table in ANOTENWERT and compared with
// NDEZIMALNOTE. This test and CHECKCONDITION2 both include equality: with a limit of 4.0, a grade
// worth 4.0 meets both.
bool DTAZEUGNIS::CHECKCONDITION(std::string_view grade) const {
  return GETNOTENWERT(grade, GETGLOBAL(key::ANOTENWERT)) >= GETGLOBAL(key::NDEZIMALNOTE).asFloat();
}

bool DTAZEUGNIS::CHECKCONDITION2(std::string_view grade) const {
  return GETNOTENWERT(grade, GETGLOBAL(key::ANOTENWERT)) <= GETGLOBAL(key::NDEZIMALNOTE).asFloat();
}

void DTAZEUGNIS::PSHHILFE() {
  // A page number outside 1 to 3 falls back to the first topic, which keeps the index within the
  // list; page 2 reads entry 1.
  const unsigned page = nTabSeite_ >= 1 && nTabSeite_ <= 3 ? nTabSeite_ : 1;
  const platform::Status shown = help_.SHOW(kEntryHelpTopics[page - 1]);
  if (!shown) SHOWATTENTION(shown.message(), "Hinweis");
}

void showEntryNotBuilt(WINSHELL* shell) {
  if (shell) {
    shell->showNotBuiltNotice();
  } else {
    SHOWINFO(kNotBuiltText, kNotBuiltCaption);
  }
}

// The seam is looked up at each press, so one filled after the window opened still takes effect.
// An empty one shows the notice instead of being called.
void DTAZEUGNIS::runButton(const std::function<void(DTAZEUGNIS&)>& seam) {
  if (seam) {
    seam(*this);
  } else {
    showEntryNotBuilt(shell());
  }
}

void DTAZEUGNIS::PSHLISTE() { runButton(entryButtons().PSHLISTE); }
void DTAZEUGNIS::PSHDRUCKZEUGNIS() { runButton(entryButtons().PSHDRUCKZEUGNIS); }
void DTAZEUGNIS::PSHVERSETZUNG() { runButton(entryButtons().PSHVERSETZUNG); }

// Both ways of closing come through here, and closed_ makes the second call do nothing. The order
// matters: commit while the view exists, detach the pages, read the position while the frame
// exists, then tell the shell.
void DTAZEUGNIS::closeSteps() {
  if (closed_) return;
  // Set before any step, so a close request arriving while a message box is open does not start
  // the steps again.
  closed_ = true;
  const bool admin = globalLogic(key::ADMIN);
  const bool tessaron = globalLogic(key::LTESSARON);
  // The pupil view goes with everything written.
  if (oSchuelerDb_) {
    // A failed commit is only reported; the window closes all the same.
    if (const platform::Status committed = oSchuelerDb_->COMMIT(); !committed)
      SHOWATTENTION("Die letzte Eingabe konnte nicht gespeichert werden.\r\n" + committed.message(), "Hinweis");
  }
  replacePupilView(nullptr);
  if (QWidget* f = frame()) {
    // Saved under the same key, and with the same choice of function by edition, that SHOW uses to
    // restore it.
    const FensterGeometrie g{f->x(), f->y(), f->width(), f->height()};
    if (tessaron) {
      SAVEFENSTER_TSR(kEntryWindowKey, g);
    } else {
      SAVEFENSTER(kEntryWindowKey, g);
    }
  }
  WINSHELL* s = shell();
  // The shell gets its menu back, and its toolbar in administrator mode and the teacher edition;
  // FENSTEROFFEN becomes false.
  if (opened_ && s) {
    s->inputWindowClosed();
  } else {
    SETGLOBAL(key::FENSTEROFFEN, false);
  }
  // After the close: the start window is modal and may open this window's class again.
  if (s) {
    // The function captures the shell and the admin flag by value and nothing of this window,
    // because the window may be gone when it runs.
    gui::APP::postAfter(
        [s, admin] {
          if (admin) {
            s->ZEIGESTARTFENSTERADMIN();
          } else {
            s->ZEIGESTARTFENSTER();
          }
        },
        s);
  }
}

void DTAZEUGNIS::PSHCLOSE() {
  // Runs before CLOSE, while the frame and the pupil view are still there to be saved.
  closeSteps();
  CLOSE();
}

bool DTAZEUGNIS::QUERYCLOSE() {
  const bool answer = DTAZEUGNIS_VO::QUERYCLOSE();
  closeSteps();
  return answer;
}

}  // namespace mv
