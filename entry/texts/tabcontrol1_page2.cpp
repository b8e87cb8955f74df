// The page "Texte" of the entry window (see tabcontrol1_page2.h).
#include "entry/texts/tabcontrol1_page2.h"

#include <QTabWidget>
#include <algorithm>
#include <array>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "core/startup/conventions.h"
#include "entry/grades/grade_columns.h"
#include "entry/texts/text_entry.h"
#include "entry/texts/verbal_records.h"
#include "entry/window/dtazeugnis.h"
#include "helpers/window_bases.h"
#include "platform/gui/anchoring.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::ALLTRIM;
using platform::Symbol;
using platform::UPPER;
using platform::Usual;

namespace {

// The running number is appended to this prefix, so the third numbered subject gets the symbol
// "TabText_Page3"; finishLayout builds the same names to find tabs 1 and 2.
constexpr std::string_view kTabPrefix = "TabText_Page";
constexpr std::string_view kLearningAndSocial = "Lern- und Sozialverhalten";
// Short names that give a community-school class a tab of their own, and those it never gets.
constexpr std::array<std::string_view, 6> kCommunityTabShortNames = {"BEM", "AG", "TPA", "BPA", "VB", "PRK"};
// Matched against the whole short name, while the list above is matched as a prefix: "BEM1" passes
// there through "BEM", but "AG1" is not excluded here.
constexpr std::array<std::string_view, 6> kCommunityNoTabShortNames = {"AG", "VB", "GDG", "PRK", "TPA", "BPA"};
// Captions of the report-text subjects whose texts "Texte drucken" prints.
constexpr std::array<std::string_view, 6> kPrintCaptions = {"Allgemeine Beurteilung", "Lernen", "Verhalten", "Arbeiten",
                                                           "Verbale Beurteilung", "Lern- und Sozialverhalten"};
// The age must exceed this number: a hint shown 14 days ago is not yet due, one shown 15 days ago
// is.
constexpr int kHintDays = 14;

// substr clamps to the text's length, so a text shorter than start simply compares unequal.
bool beginsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
bool isVerbalSubject(const ClassCanonEntry& s) { return ALLTRIM(s.typ) == "V" && s.auswahl; }
// A blank or empty stored value is displayed as "---"; any other value is displayed trimmed.
std::string shown(const std::string& stored) {
  const std::string t = ALLTRIM(stored);
  return t.empty() ? "---" : t;
}

}  // namespace

// The static is built on the first call and shared from then on, so a seam set through the
// reference stays set for later calls.
TextPageServices& textPageServices() {
  static TextPageServices services;
  return services;
}

// handle ties each button's name to the method that does its work. The "Alle versetzt" button
// starts hidden and appears only once a tab whose caption begins with "Bemerkungen" is selected.
TABCONTROL1_PAGE2::TABCONTROL1_PAGE2(gui::WINDOW* owner) : TABCONTROL1_PAGE2_VO(owner) {
  handle("PSHKILLTEXT", &TABCONTROL1_PAGE2::PSHKILLTEXT);
  handle("PSHEINGABE", &TABCONTROL1_PAGE2::PSHEINGABE);
  handle("PSHVERSETZT", &TABCONTROL1_PAGE2::PSHVERSETZT);
  handle("PSHPRINT", &TABCONTROL1_PAGE2::PSHPRINT);
  gui::anchorToGrow(*this, TABCONTROLTEXTE());
  WINDOWS_XP_LOOK(static_cast<gui::WINDOW&>(*this), true);
  WINDOWS_XP_LOOK(GESPRAECH(), true);
  oDCPSHVERSETZT().HIDE();
}

TABCONTROL1_PAGE2::~TABCONTROL1_PAGE2() { removeTabs(); }

// Null when the owner is not a DTAZEUGNIS, which is why callers test the result before using it.
DTAZEUGNIS* TABCONTROL1_PAGE2::window() const { return dynamic_cast<DTAZEUGNIS*>(OWNER()); }

// The tabs go before the pages: the tab control was given references to the pages that pages_
// owns, so clearing pages_ first would leave tabs referring to destroyed windows.
void TABCONTROL1_PAGE2::removeTabs() {
  TABCONTROLTEXTE().DELETEALLTABS();
  pages_.clear();
}

void TABCONTROL1_PAGE2::addTab(int runningNumber, const std::string& caption) {
  auto page = std::make_unique<DYNTABWIN>(this);
  const Symbol tab(std::string(kTabPrefix) + std::to_string(runningNumber));
  // Ownership moves to pages_ only when the tab was accepted; otherwise the new page is destroyed
  // on leaving this method.
  if (TABCONTROLTEXTE().APPENDTAB(tab, QString::fromStdString(caption), *page)) pages_.push_back(std::move(page));
}

// AIDFACH is handed to the window before a tab is selected, because selectedSubject translates the
// tab position through that list and would otherwise find the previous layout's subjects.
void TABCONTROL1_PAGE2::finishLayout(std::vector<int64_t> subjects) {
  if (DTAZEUGNIS* w = window()) w->AIDFACH(std::move(subjects));
  gui::TABCONTROL& tabs = TABCONTROLTEXTE();
  // Both selections are tried, in this order, so tab 1 wins when both exist. If "ETHIK" took
  // number 1, tab 2 stays selected; the first tab by index is the fallback when neither number has
  // a tab.
  const bool second = tabs.SELECTTAB(Symbol(std::string(kTabPrefix) + "2"));
  const bool first = tabs.SELECTTAB(Symbol(std::string(kTabPrefix) + "1"));
  if (!first && !second && tabs.TABCOUNT() > 0) tabs.SELECTTAB(tabs.__GETSYMBOLFROMINDEX(0));
}

// Symbols follow the running number, AIDFACH follows the tab position. With Deutsch, Ethik, Sport
// the symbols end in 1 and 3, the positions are 1 and 2, and AIDFACH holds Deutsch and Sport.
void TABCONTROL1_PAGE2::TABSFESTLEGEN() {
  removeTabs();
  DTAZEUGNIS* w = window();
  std::vector<int64_t> subjects;
  int running = 0;
  for (const ClassCanonEntry& s : readClassCanon(w ? w->KLASSENID() : 0)) {
    if (!isVerbalSubject(s)) continue;
    ++running;
    const std::string name = ALLTRIM(s.bezeich);
    // The skip comes after the count and before push_back: the number is used up, but no AIDFACH
    // entry is made that would shift the later subjects against their tabs.
    if (UPPER(name) == "ETHIK") continue;
    subjects.push_back(s.idFach);
    addTab(running, name);
  }
  finishLayout(std::move(subjects));
  // Tests the tab that finishLayout has just selected, so this must follow it.
  if (beginsWith(selectedCaption(), "Bemerkungen")) {
    oDCPSHVERSETZT().SHOW();
  } else {
    oDCPSHVERSETZT().HIDE();
  }
  oDCPSHPRINT().HIDE();
}

// Two rules decide on tabs. With GMSZEUGNISKLASSE9 equal to 1, subjects on the exclusion list are
// dropped and a numeric limit applies; otherwise only subjects whose short name starts with a
// listed one get a tab.
void TABCONTROL1_PAGE2::TABSFESTLEGENGMS() {
  removeTabs();
  DTAZEUGNIS* w = window();
  const std::vector<ClassCanonEntry> canon = readClassCanon(w ? w->KLASSENID() : 0);
  const bool gradesReport = w && w->GMSZEUGNISKLASSE9() == 1;
  // Counts the whole canon, not just verbal subjects. With 10 entries the limit is 6 and numbers 1
  // to 5 can get tabs. The cast to int comes before the subtraction, so a canon of 3 gives -1
  // instead of wrapping around.
  const int limit = static_cast<int>(canon.size()) - 4;
  std::vector<int64_t> subjects;
  int running = 0;
  for (const ClassCanonEntry& s : canon) {
    if (!isVerbalSubject(s)) continue;
    const std::string kurz = UPPER(ALLTRIM(s.kurz));
    if (gradesReport) {
      if (std::find(kCommunityNoTabShortNames.begin(), kCommunityNoTabShortNames.end(), kurz) !=
          kCommunityNoTabShortNames.end())
        continue;
      // Excluded subjects have already been left, so here they take no number and do not count
      // towards the limit.
      ++running;
      if (running >= limit) continue;
    } else {
      // Here every verbal subject takes a number, with or without a tab: if "MA" comes first and
      // "BEM" second, the only tab is "TabText_Page2".
      ++running;
      if (std::none_of(kCommunityTabShortNames.begin(), kCommunityTabShortNames.end(),
                       [&kurz](std::string_view start) { return beginsWith(kurz, start); }))
        continue;
    }
    const std::string name = ALLTRIM(s.bezeich);
    if (UPPER(name) == "ETHIK") continue;
    subjects.push_back(s.idFach);
    addTab(running, name);
  }
  finishLayout(std::move(subjects));
  oDCPSHVERSETZT().HIDE();
  oDCPSHPRINT().HIDE();
}

// Turns the zero-based selection index into a position; an index of -1 for no selection becomes 0.
int TABCONTROL1_PAGE2::selectedPosition() const { return TABCTRL_GETCURSEL(TABCONTROLTEXTE()) + 1; }

int64_t TABCONTROL1_PAGE2::selectedSubject() const {
  const DTAZEUGNIS* w = window();
  const int position = selectedPosition();
  // A position beyond the list also gives 0: with three subjects, position 4 has no subject.
  if (!w || position < 1 || static_cast<size_t>(position) > w->AIDFACH().size()) return 0;
  return w->AIDFACH()[static_cast<size_t>(position - 1)];
}

std::string TABCONTROL1_PAGE2::selectedCaption() const {
  const QTabWidget* tabs = TABCONTROLTEXTE().tabWidget();
  if (!tabs || tabs->currentIndex() < 0) return std::string();
  return tabs->tabText(tabs->currentIndex()).toStdString();
}

DYNTABWIN* TABCONTROL1_PAGE2::selectedTextPage() const {
  return dynamic_cast<DYNTABWIN*>(TABCONTROLTEXTE().CURRENTPAGE());
}

std::string TABCONTROL1_PAGE2::currentBarcode() const {
  const DTAZEUGNIS* w = window();
  const platform::DBSERVER* pupils = w ? w->SCHUELERSERVER() : nullptr;
  // The end-of-file test comes before the field read, so an empty pupil view gives an empty
  // barcode.
  if (!pupils || pupils->EOF()) return std::string();
  return pupils->FIELDGET("BARCODE").asString();
}

std::vector<std::string> TABCONTROL1_PAGE2::tabCaptions() const {
  std::vector<std::string> out;
  if (const QTabWidget* tabs = TABCONTROLTEXTE().tabWidget())
    for (int i = 0; i < tabs->count(); ++i) out.push_back(tabs->tabText(i).toStdString());
  return out;
}

std::vector<std::string> TABCONTROL1_PAGE2::tabSymbols() const {
  std::vector<std::string> out;
  for (int i = 0; i < TABCONTROLTEXTE().TABCOUNT(); ++i)
    out.emplace_back(TABCONTROLTEXTE().__GETSYMBOLFROMINDEX(i).name());
  return out;
}

void TABCONTROL1_PAGE2::PUTVERBAL() {
  DTAZEUGNIS* w = window();
  const int64_t subject = selectedSubject();
  DYNTABWIN* page = selectedTextPage();
  // Leaves the page and labels as they are when there is no window, subject or text page.
  if (!w || subject == 0 || !page) return;
  const std::string barcode = currentBarcode();
  // Without a barcode an empty text is used, so the previous pupil's text is cleared and both
  // labels show "---".
  const VerbalText text = barcode.empty() ? VerbalText{} : readVerbalText(barcode, subject);
  page->RICHTEXTFELD().rtfValue(text.inhalt);
  // Must be set before showLabels, which chooses the visible labels by it.
  schulArt_ = w->SCHULART();
  showLabels(shown(text.note), shown(text.niveau));
}

// School type 7 shows the behaviour labels on the "Lern- und Sozialverhalten" tab and the ordinary
// ones on other tabs; any other school type hides both groups.
void TABCONTROL1_PAGE2::showLabels(const std::string& note, const std::string& niveau) {
  TXTNIV().CAPTION(QString::fromStdString(niveau));
  TXTNOTE().CAPTION(QString::fromStdString(note));
  gui::CONTROL* ordinary[] = {&NIVEAUSTUFE(), &TXTNIV(), &NOTE(), &TXTNOTE()};
  gui::CONTROL* behaviour[] = {&LUSNOTE1(), &TXTLUS1(), &LUSNOTE2(), &TXTLUS2()};
  const bool community = schulArt_ == 7;
  const bool lus = community && ALLTRIM(selectedCaption()) == kLearningAndSocial;
  if (lus) {
    // The level field carries the first behaviour grade and the note field the second, the same
    // pairing gradeFieldsOf uses when storing.
    TXTLUS1().CAPTION(QString::fromStdString(niveau));
    TXTLUS2().CAPTION(QString::fromStdString(note));
  }
  for (gui::CONTROL* c : ordinary) community && !lus ? c->SHOW() : c->HIDE();
  for (gui::CONTROL* c : behaviour) lus ? c->SHOW() : c->HIDE();
}

void TABCONTROL1_PAGE2::SCHUELERNAMEN(std::string_view gradeType) {
  const DTAZEUGNIS* w = window();
  const platform::DBSERVER* pupils = w ? w->SCHUELERSERVER() : nullptr;
  const bool pupil = pupils && !pupils->EOF();
  TXTZUNAME().CAPTION(pupil ? QString::fromStdString(platform::RTRIM(pupils->FIELDGET("ZUNAME_S").asString())) : QString());
  TXTVORNAME().CAPTION(pupil ? QString::fromStdString(platform::RTRIM(pupils->FIELDGET("VORNAME_S").asString())) : QString());
  if (beginsWith(ALLTRIM(gradeType), "I")) {
    GESPRAECH().SHOW();
  } else {
    GESPRAECH().HIDE();
  }
  // Without a pupil the && stops before the field read and the box is cleared.
  GESPRAECH().CHECKED(pupil && pupils->FIELDGET("GESPRAECH").asLogic());
}

void TABCONTROL1_PAGE2::TABSELECT(gui::ControlEvent& event) {
  TABCONTROL1_PAGE2_VO::TABSELECT(event);
  // Events of other controls end here, after the base class has handled them.
  if (event.CONTROL() != &TABCONTROLTEXTE()) return;
  PUTVERBAL();
  const std::string caption = ALLTRIM(selectedCaption());
  if (beginsWith(selectedCaption(), "Bemerkungen")) {
    oDCPSHVERSETZT().SHOW();
  } else {
    oDCPSHVERSETZT().HIDE();
  }
  if (std::any_of(kPrintCaptions.begin(), kPrintCaptions.end(), [&caption](std::string_view c) { return beginsWith(caption, c); })) {
    oDCPSHPRINT().SHOW();
  } else {
    oDCPSHPRINT().HIDE();
  }
  if (beginsWith(caption, "Thema der Projektarbeit")) SHOWATTENTION(kProjectTopicHint, "Hinweis");
}

void TABCONTROL1_PAGE2::PSHKILLTEXT() {
  if (!ASKCHOICE(kDeleteTextQuestion, "Text löschen", 2)) return;
  const int64_t subject = selectedSubject();
  const std::string barcode = currentBarcode();
  if (subject == 0) return;
  platform::Status why;
  // A pupil without a barcode counts as having no text, so the page is just emptied.
  const TextDeletion done = barcode.empty() ? TextDeletion::NotFound : deleteVerbalText(barcode, subject, &why);
  switch (done) {
    case TextDeletion::Deleted:
    case TextDeletion::NotFound:
      // Deleted and NotFound both mean that nothing is stored now, so the page is emptied to
      // match; the other outcomes leave the text standing.
      if (DYNTABWIN* page = selectedTextPage()) page->RICHTEXTFELD().rtfValue("");
      break;
    case TextDeletion::Locked: SHOWATTENTION(kTextBusyText, "Hinweis"); break;
    case TextDeletion::Failed: SHOWATTENTION("Der Text konnte nicht gelöscht werden.\r\n" + why.message(), "Hinweis"); break;
  }
}

void TABCONTROL1_PAGE2::BUTTONCLICK(gui::ControlEvent& event) {
  TABCONTROL1_PAGE2_VO::BUTTONCLICK(event);
  if (event.CONTROL() != &GESPRAECH()) return;
  DTAZEUGNIS* w = window();
  platform::DBSERVER* pupils = w ? w->SCHUELERSERVER() : nullptr;
  if (!pupils || pupils->EOF()) return;
  platform::Status s = pupils->FIELDPUT("GESPRAECH", Usual(GESPRAECH().CHECKED()));
  // The commit runs only after a successful FIELDPUT, and s then holds the first error of the two
  // steps.
  if (s) s = pupils->COMMIT();
  if (!s) {
    SHOWATTENTION("„Gespräch erwünscht“ konnte nicht gespeichert werden.\r\n" + s.message(), "Hinweis");
    // Going to the same record again comes before the read, so that the box is set from the record
    // and not from the failed click.
    pupils->GOTO(pupils->RECNO());
    GESPRAECH().CHECKED(pupils->FIELDGET("GESPRAECH").asLogic());
  }
}

void TABCONTROL1_PAGE2::CHECKFORMULIERUNGEN() {
  const std::string ini = editionIniFile();
  const platform::Date last = textToDate(iniString(ini, kHintSection, "Datum"));
  const platform::Date today = platform::TODAY();
  // Last shown on the 1st, the hint is not due on the 15th (14 days) but is on the 16th (15 days).
  // An empty date makes it due at once.
  const bool due = last.isEmpty() || today.julian() - last.julian() > kHintDays;
  if (!due) return;
  const std::string file = globalString(key::CINIPFAD) + std::string(kHintFile);
  if (const auto& show = textPageServices().showHint) {
    show(*this, file);
  } else if (WINSHELL* shell = currentShell()) {
    shell->openWindowClass("DLGHINWEIS", Usual(file), false, this);
  }
  // Written after the viewer call and with the date read afresh, so a hint left open past midnight
  // is recorded under the day it was closed.
  iniWriteString(ini, kHintSection, "Datum", dateToText(platform::TODAY()));
}

void TABCONTROL1_PAGE2::runButton(const std::function<void(TABCONTROL1_PAGE2&)>& seam) {
  if (seam) {
    seam(*this);
  } else {
    showEntryNotBuilt(currentShell());
  }
}

// Unlike the two buttons below, an empty seam here starts the real editing instead of the notice.
void TABCONTROL1_PAGE2::PSHEINGABE() {
  if (const auto& seam = textPageServices().PSHEINGABE) {
    seam(*this);
  } else {
    editVerbalText(*this);
  }
}
void TABCONTROL1_PAGE2::PSHVERSETZT() { runButton(textPageServices().PSHVERSETZT); }
void TABCONTROL1_PAGE2::PSHPRINT() { runButton(textPageServices().PSHPRINT); }

}  // namespace mv
