// The generated layout of the wording library window and its pages: the window's controls in the
// order of their ids with captions, tooltips and help context, the growth by 100 pixels (the tab
// control and the grids take it, "&Hilfe" moves down, the ten others with the bottom-right corner), no
// shrinking below the opening size, the pages' controls in the orders A, B and C with their keyboard
// order, the area bar in the same places on every page, fonts, limits and the edits' accessors;
// screenshots at the opening size and enlarged.
#include <QApplication>
#include <QLineEdit>

#include "core/settings/globals.h"
#include "helpers/window_bases.h"
#include "library_fixture.h"
#include "tests/core/shell_fixture.h"
#include "wording/tabtext_pages.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

// A control's place in the window (or page) widget.
QRect placeIn(const CONTROL& c, QWidget* top) { return QRect(c.widget()->mapTo(top, QPoint(0, 0)), c.widget()->size()); }

// The names of the window's controls in the order they were made, with their ids.
std::vector<std::pair<int, std::string>> madeOrder(const WINDOW& w) {
  std::vector<std::pair<int, std::string>> out;
  for (const CONTROL* c : w.controls()) out.push_back({c->ID(), c->NAME()});
  return out;
}

// The names of a page's controls that Tab visits, in the order it visits them.
std::vector<std::string> keyboardOrder(const WINDOW& page) {
  std::map<const QWidget*, std::string> names;
  for (const CONTROL* c : page.controls()) names[c->widget()] = c->NAME();
  std::vector<std::string> out;
  QWidget* first = page.controls().front()->widget();
  QWidget* w = first;
  do {
    const auto named = names.find(w);
    if (named != names.end() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()) out.push_back(named->second);
    w = w->nextInFocusChain();
  } while (w != first && out.size() < 20);
  return out;
}

TEST_F(LibraryTest, TheWindowsControlsInTheOrderOfTheirIds) {
  DTAFORMULIERUNG w(shell_.get());
  EXPECT_EQ(w.CAPTION(), "DataWindow Caption");  // until the command gives its own
  const std::vector<std::pair<int, std::string>> made = {
      {100, "TABTEXT"},  {101, "PSHHILFE"}, {102, "PSHKOPIE"},    {103, "PSHNOTE"}, {104, "PSHHOCH"},
      {105, "PSHRUNTER"}, {106, "PSHDRUCKEN"}, {107, "PSHKILL"}, {108, "PSHINSERT"}, {109, "PSHIMEXPORT"},
      {110, "PSHEDIT"},  {111, "PSHCLOSE"}};
  EXPECT_EQ(madeOrder(w), made);
  struct Button {
    const char* name;
    const char* caption;
    const char* tooltip;
  };
  const std::vector<Button> buttons = {
      {"PSHHILFE", "&Hilfe", ""},
      {"PSHKOPIE", "Kopieren", "Sätze oder ganze Bereiche kopieren bzw. verchieben"},
      {"PSHNOTE", "N&ote", "Dem aktuellen Bereich Noten zuordnen"},
      {"PSHHOCH", "&Hoch", "Markierten Text in der Tabelle hochschieben"},
      {"PSHRUNTER", "&Runter", "Markierten Text in der Tabelle runter schieben"},
      {"PSHDRUCKEN", "&Drucken", "Angezeigte Formulardatei ausdrucken"},
      {"PSHKILL", "&Löschen", "Markierter Textvorschlag löschen"},
      {"PSHINSERT", "&Einfügen", "Textvorschlag an aktueller Stelle einfügen"},
      {"PSHIMEXPORT", "Im-/Export", "Textvorschläge aus Textdatei einlesen "},
      {"PSHEDIT", "&Bearbeiten", "Markierter Textvorschlag bearbeiten"},
      {"PSHCLOSE", "&Schließen", "Fenster schließen"},
  };
  for (const Button& b : buttons) {
    const CONTROL* c = w.controlByName(b.name);
    ASSERT_NE(c, nullptr) << b.name;
    EXPECT_EQ(c->CAPTION(), QString::fromUtf8(b.caption));
    EXPECT_EQ(c->TOOLTIPTEXT(), QString::fromUtf8(b.tooltip));
    EXPECT_EQ(c->HYPERLABEL().HELPCONTEXT,
              std::string(b.name) == "PSHIMEXPORT"
                  ? QString::fromUtf8("Textvorschläge aus TEXT-Datei einlesen bzw. vorhandene Textvorschläge abspeichern")
                  : QString());
  }
  // The twelve pages, each of its class, tab 1 shown.
  for (int n = 1; n <= 12; ++n)
    EXPECT_EQ(w.TABTEXT().__GETSYMBOLFROMINDEX(n - 1), platform::Symbol("TABTEXT_PAGE" + std::to_string(n)));
  EXPECT_EQ(TABCTRL_GETCURSEL(w.TABTEXT()), 0);
}

TEST_F(LibraryTest, GrowthGoesToTheTabControlAndTheGridsAndTheButtonsFollowTheirEdges) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  QWidget* frame = frameOf(*w);
  QWidget* top = w->widget();
  const QSize opening = frame->size();
  EXPECT_EQ(opening, frame->minimumSize());  // opened without saved geometry: at its smallest
  QApplication::processEvents();
  EXPECT_TRUE(saveScreenshot(top, "formulierungs_hilfen_oeffnungsgroesse"));

  // Every page's grid and area bar, each measured while its tab is shown.
  auto measurePages = [&] {
    std::vector<std::vector<QRect>> pages;
    for (int n = 1; n <= 12; ++n) {
      selectTab(*w, n);
      QApplication::processEvents();
      std::vector<QRect> places;
      for (const CONTROL* c : w->page(n)->window().controls()) places.push_back(placeIn(*c, w->page(n)->window().widget()));
      pages.push_back(places);
    }
    selectTab(*w, 2);
    QApplication::processEvents();
    return pages;
  };
  const std::vector<std::vector<QRect>> pagesBefore = measurePages();
  std::vector<QRect> before;
  for (const CONTROL* c : w->controls()) before.push_back(placeIn(*c, top));

  frame->resize(opening + QSize(100, 100));
  QApplication::processEvents();
  const std::vector<std::vector<QRect>> pagesAfter = measurePages();
  std::vector<QRect> after;
  for (const CONTROL* c : w->controls()) after.push_back(placeIn(*c, top));

  for (size_t i = 0; i < before.size(); ++i) {
    const std::string name = w->controls()[i]->NAME();
    SCOPED_TRACE(name);
    if (name == "TABTEXT") {
      EXPECT_EQ(after[i].topLeft(), before[i].topLeft());
      EXPECT_EQ(after[i].size(), before[i].size() + QSize(100, 100));
    } else if (name == "PSHHILFE") {
      EXPECT_EQ(after[i].topLeft(), before[i].topLeft() + QPoint(0, 100));
      EXPECT_EQ(after[i].size(), before[i].size());
    } else {
      EXPECT_EQ(after[i].topLeft(), before[i].topLeft() + QPoint(100, 100));
      EXPECT_EQ(after[i].size(), before[i].size());
    }
  }
  // "&Hilfe" stays at the left of the others, which keep their order and spacing.
  EXPECT_LT(after[1].right(), after[2].left());
  for (int n = 1; n <= 12; ++n) {
    const std::vector<CONTROL*>& controls = w->page(n)->window().controls();
    for (size_t i = 0; i < controls.size(); ++i) {
      SCOPED_TRACE(std::to_string(n) + " " + controls[i]->NAME());
      const QRect& b = pagesBefore[static_cast<size_t>(n - 1)][i];
      const QRect& a = pagesAfter[static_cast<size_t>(n - 1)][i];
      if (dynamic_cast<BBROWSER*>(controls[i])) {
        EXPECT_EQ(a.topLeft(), b.topLeft());
        EXPECT_EQ(a.size(), b.size() + QSize(100, 100));
      } else {
        EXPECT_EQ(a, b);  // the area bar keeps its places
      }
    }
  }
  EXPECT_TRUE(saveScreenshot(top, "formulierungs_hilfen_vergroessert"));

  // Smaller than at opening it does not get.
  frame->resize(opening - QSize(150, 150));
  EXPECT_EQ(frame->size(), opening);
}

TEST_F(LibraryTest, PagesMakeTheirControlsInTheirOrderAndKeepOneBar) {
  struct Layout {
    std::vector<int> pages;
    std::vector<std::string> made;      // names in the order of ids 100, 101, …
    std::vector<std::string> keyboard;  // the tab stops in the order Tab visits them
  };
  const std::vector<Layout> layouts = {
      {{2, 3, 5, 6, 7, 8, 9},
       {"SLEZIEL", "TXT2", "PSHNEXT", "PSHPREVIOUS", "BEREICH", "LABEL", "GRID"},
       {"SLEZIEL", "PSHNEXT", "PSHPREVIOUS", "BEREICH", "GRID"}},
      {{10, 11},
       {"PSHNEXT", "PSHPREVIOUS", "TXT2", "SLEZIEL", "LABEL", "BEREICH", "GRID"},
       {"PSHNEXT", "PSHPREVIOUS", "SLEZIEL", "BEREICH", "GRID"}},
      {{12},
       {"GRID", "PSHNEXT", "PSHPREVIOUS", "TXT2", "SLEZIEL", "LABEL", "BEREICH"},
       {"GRID", "PSHNEXT", "PSHPREVIOUS", "SLEZIEL", "BEREICH"}},
      {{1, 4}, {"GRID"}, {"GRID"}},
  };
  const std::map<int, std::string> grids = {{1, "BBEMERK"},  {2, "BVERBAL1"}, {3, "BVERBAL2"},  {4, "BAGS"},
                                            {5, "BVERH1"},   {6, "BVERH2"},   {7, "BARBEIT1"},  {8, "BARBEIT2"},
                                            {9, "BLERNEN1"}, {10, "BLERNEN2"}, {11, "BPROJEKT"}, {12, "BPROJEKT"}};
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  frameOf(*w)->resize(frameOf(*w)->size() + QSize(40, 0));
  std::vector<QRect> barOfPageTwo;
  for (const Layout& layout : layouts) {
    for (int n : layout.pages) {
      SCOPED_TRACE(n);
      const WINDOW& page = w->page(n)->window();
      const std::string label = n == 2 || n == 3 ? "TXT3" : "TXT1";
      auto spelled = [&](std::vector<std::string> names) {
        for (std::string& s : names) s = s == "GRID" ? grids.at(n) : s == "LABEL" ? label : s;
        return names;
      };
      std::vector<std::pair<int, std::string>> made;
      int id = 100;
      for (const std::string& name : spelled(layout.made)) made.push_back({id++, name});
      EXPECT_EQ(madeOrder(page), made);
      EXPECT_EQ(keyboardOrder(page), spelled(layout.keyboard));
      EXPECT_EQ(page.CAPTION(), "DataWindow Caption");
      if (layout.pages.front() == 1) continue;
      // The bar reads "Bereich:", the area, the steps, "Satz-Nr.", the jump field, in the same places
      // on every page, all above the grid.
      selectTab(*w, n);
      QApplication::processEvents();
      std::vector<QRect> bar;
      for (const char* name : {"LABEL", "BEREICH", "PSHPREVIOUS", "PSHNEXT", "TXT2", "SLEZIEL"}) {
        const std::string real = std::string(name) == "LABEL" ? label : name;
        bar.push_back(placeIn(*page.controlByName(real), page.widget()));
      }
      for (size_t i = 1; i < bar.size(); ++i) EXPECT_LT(bar[i - 1].right(), bar[i].left());
      EXPECT_LT(bar[0].bottom(), placeIn(*page.controlByName(grids.at(n)), page.widget()).top());
      if (barOfPageTwo.empty()) barOfPageTwo = bar;
      for (size_t i = 1; i < bar.size(); ++i) EXPECT_EQ(bar[i], barOfPageTwo[i]) << i;
      EXPECT_EQ(bar[0].topLeft(), barOfPageTwo[0].topLeft());
    }
  }
}

TEST_F(LibraryTest, FontsLimitsAndTheEditsAccessors) {
  // A page before the window gives it its table: the grid's own font.
  TABTEXT_PAGE2 bare(nullptr);
  EXPECT_EQ(bare.BVERBAL1().FONT().FONTNAME(), "MS Sans Serif");
  EXPECT_EQ(bare.BVERBAL1().FONT().PUNKTE(), 9);
  EXPECT_EQ(bare.oDCBEREICH().FONT().FONTNAME(), "Microsoft Sans Serif");
  EXPECT_EQ(bare.oDCBEREICH().FONT().PUNKTE(), 10);
  EXPECT_TRUE(bare.oDCBEREICH().FONT().BOLD());
  EXPECT_EQ(bare.oDCBEREICH().TEXTCOLOR(), COLOR(255, 0, 0));
  EXPECT_EQ(bare.oDCBEREICH().TOOLTIPTEXT(), "Anzeige des aktuelle Bereiches");
  EXPECT_EQ(bare.oDCSLEZIEL().TOOLTIPTEXT(), "zur angegebenen Satz-Nummer springen");
  EXPECT_EQ(bare.TXT2().CAPTION(), "Satz-Nr.");

  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  for (int n : {2, 8, 11, 12}) {
    SCOPED_TRACE(n);
    selectTab(*w, n);
    WordingPage& p = *w->page(n);
    // The area display takes no typing; the jump field at most five characters.
    EXPECT_TRUE(p.areaDisplay()->READONLY());
    EXPECT_TRUE(p.areaDisplay()->lineEdit()->isReadOnly());
    p.jumpField()->lineEdit()->clear();
    type(p, "012345");  // "01" becomes "01-"; the sixth character is refused
    EXPECT_EQ(jumpText(p), "01-23");
    p.jumpField()->lineEdit()->clear();
  }
  // The accessors read and write the edits' texts (pages 2, 3, 5 to 11; page 12 by the edits' names).
  auto& page2 = dynamic_cast<TABTEXT_PAGE2&>(w->page(2)->window());
  at(*w, 2, rec(3));
  w->page(2)->ZEIGBEREICH();
  EXPECT_EQ(platform::RTRIM(page2.MYBEREICH()), "Sozialverhalten");
  EXPECT_EQ(page2.MYSLEZIEL("01-02"), "01-02");
  EXPECT_EQ(page2.MYSLEZIEL(), "01-02");
  EXPECT_EQ(w->page(2)->GETRECNO(), rec(3));  // putting text there searches nothing
  EXPECT_EQ(page2.MYBEREICH("Anders"), "Anders");
  EXPECT_EQ(page2.oDCBEREICH().TEXTVALUE(), "Anders");
  auto& page11 = dynamic_cast<TABTEXT_PAGE11&>(w->page(11)->window());
  EXPECT_EQ(page11.MYBEREICH(), "");
  auto& page12 = dynamic_cast<TABTEXT_PAGE12&>(w->page(12)->window());
  at(*w, 12, rec(15));
  w->page(12)->ZEIGBEREICH();
  EXPECT_EQ(platform::RTRIM(page12.BEREICH()), "Ziele");
  EXPECT_EQ(page12.SLEZIEL("02"), "02");
  EXPECT_EQ(page12.oDCSLEZIEL().TEXTVALUE(), "02");
  EXPECT_EQ(page12.BPROJEKT().NAME(), "BPROJEKT");
}

}  // namespace
}  // namespace mv::testing
