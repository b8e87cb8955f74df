// The wording library window over a real wording folder: opening once at a time, the twelve pages with
// their columns, colours and first wordings, the buttons by mode, the tab highlight, closing (by the
// button and by the window manager) with the saved geometry and the start window, help, and a
// construction that meets a missing index.
#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QImage>
#include <filesystem>
#include <map>

#include "core/settings/inifiles.h"
#include "core/shell/fenster.h"
#include "helpers/window_bases.h"
#include "library_fixture.h"
#include "platform/gui/app.h"
#include "platform/gui/help_display.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::Symbol;
using platform::gui::testing::BoxScript;

const QColor kBlue(102, 153, 255), kYellow(255, 255, 0), kLightBlue(197, 240, 255), kWhite(255, 255, 255);

TEST_F(LibraryTest, OpensOnceWithTwelvePagesOnTheirFirstWordings) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CAPTION(), "Formulierungs-Hilfen");
  EXPECT_TRUE(globalLogic(key::FORMULIERUNGSFENSTER));
  TABCONTROL& tabs = w->TABTEXT();
  const std::vector<std::string> captions = {"Bemerkungen", "Verbal 1",   "Verbal 2", "AGs / EBAs",
                                             "Verhalten 1", "Verhalten 2", "Arbeiten 1", "Arbeiten 2",
                                             "Lernen 1",    "Lernen 2",   "Projektbeurteilung",
                                             "Lernentwicklungsbericht"};
  ASSERT_EQ(tabs.TABCOUNT(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(tabs.tabWidget()->tabText(i).toStdString(), captions[static_cast<size_t>(i)]);
    EXPECT_EQ(tabs.__GETSYMBOLFROMINDEX(i), Symbol("TABTEXT_PAGE" + std::to_string(i + 1)));
  }
  EXPECT_EQ(TABCTRL_GETCURSEL(tabs), 0);
  EXPECT_TRUE(tabs.ISHIGHLIGHTED(Symbol("TABTEXT_PAGE1")));

  // Each page on the first wording of its own kind in the order "Rang"; kinds without wordings empty.
  const std::vector<int64_t> first = {rec(8), rec(1), rec(11), rec(10), 0, rec(12), 0, 0, 0, 0, 0, rec(14)};
  for (int n = 1; n <= 12; ++n) {
    WordingPage& p = *w->page(n);
    EXPECT_EQ(p.SERVER()->DBFILTER(), "Texte_ID=" + std::to_string(n));
    if (first[static_cast<size_t>(n - 1)]) {
      EXPECT_EQ(p.GETRECNO(), first[static_cast<size_t>(n - 1)]) << n;
    } else {
      EXPECT_FALSE(p.hasWording()) << n;
      EXPECT_TRUE(p.BROWSER().shownRecords().empty()) << n;
      EXPECT_EQ(p.GETTEXT(), "");
      EXPECT_EQ(p.GETBEREICH(), "");
      EXPECT_EQ(shownArea(p), "");
    }
  }
  selectTab(*w, 2);
  QApplication::processEvents();
  EXPECT_EQ(w->page(2)->BROWSER().shownRecords(),
            (std::vector<int64_t>{rec(1), rec(2), rec(3), rec(4), rec(6), rec(5), rec(7)}));
  EXPECT_EQ(platform::RTRIM(shownArea(*w->page(2))), "Arbeitsverhalten");
  EXPECT_EQ(w->page(0), nullptr);
  EXPECT_EQ(w->page(13), nullptr);

  // A second request leaves the open window as it is.
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  shell_->dispatch("FORMULIERUNGEN");
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, "Das Fenster ist bereits geöffnet!");
  EXPECT_EQ(script.shown()[0].caption, "Hinweis");
  EXPECT_EQ(shell_->ownedWindowCount(), 1u);

  // Administrator mode, page 2 with its area shading and grade colours; the other pages hidden.
  selectTab(*w, 2);
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(w->page(n)->window().widget()->isVisible(), n == 2) << n;
  frameOf(*w)->resize(1100, 560);
  QApplication::processEvents();
  EXPECT_TRUE(saveScreenshot(w->widget(), "formulierungs_hilfen_admin"));
}

TEST_F(LibraryTest, ColumnsOfTheUngradedAndTheGradedPages) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  struct Case {
    int page;
    std::vector<std::string> captions;
    std::vector<int> widths;
    int freeze;
  };
  const std::vector<Case> cases = {
      {1, {"Bereich-Nr.", "Rang", "Texte"}, {70, 50}, 2},
      {4, {"Bereich-Nr.", "Rang", "Texte"}, {70, 50}, 2},
      {2, {"Bereich-Nr.", "Rang", "Note", "Texte"}, {70, 50, 50}, 3},
      {12, {"Bereich-Nr.", "Rang", "Note", "Texte"}, {70, 50, 50}, 3},
  };
  for (const Case& c : cases) {
    BBROWSER& grid = w->page(c.page)->BROWSER();
    ASSERT_EQ(grid.OPENCOLUMNCOUNT(), static_cast<int>(c.captions.size())) << c.page;
    for (int i = 1; i <= grid.OPENCOLUMNCOUNT(); ++i) {
      BDATACOLUMN* col = grid.GETOPENCOLUMN(i);
      EXPECT_EQ(col->CAPTION().toStdString(), c.captions[static_cast<size_t>(i - 1)]) << c.page;
      if (i < grid.OPENCOLUMNCOUNT()) {
        EXPECT_EQ(col->WIDTH(), c.widths[static_cast<size_t>(i - 1)]) << c.page;
        EXPECT_EQ(col->DATAVIEW().alignment, ALIGNCENTER) << c.page;
      }
    }
    EXPECT_EQ(grid.FREEZE(), c.freeze) << c.page;
    EXPECT_FALSE(grid.EDITABLE());
    EXPECT_EQ(grid.FONT().FONTNAME(), "Arial");
    EXPECT_EQ(grid.FONT().PUNKTE(), 10);
    // Only the pages with areas carry the area bar.
    EXPECT_EQ(w->page(c.page)->areaDisplay() != nullptr, c.page != 1 && c.page != 4);
  }
  // A later font size leaves the open grids as they are.
  SETGLOBAL(key::BROWSERSCHRIFT, int64_t(14));
  EXPECT_EQ(w->page(2)->BROWSER().FONT().PUNKTE(), 10);
}

TEST_F(LibraryTest, AreaShadingAndGradeColours) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  selectTab(*w, 2);
  BBROWSER& g = w->page(2)->BROWSER();
  // Rows as shown: A1 (01, grade 1), A2 (01), B1 (02, grade 6), B2 (02), C1, C5, C12 (03).
  EXPECT_EQ(g.cellBackground(0, 1), kBlue);
  EXPECT_EQ(g.cellForeground(0, 1), QColor(0, 0, 0));  // black on the middle blue reads well
  EXPECT_EQ(g.cellBackground(2, 1), kYellow);
  EXPECT_EQ(g.cellBackground(4, 1), kBlue);
  EXPECT_EQ(g.cellBackground(0, 3), QColor(0, 255, 0));
  EXPECT_EQ(g.cellBackground(0, 4), QColor(0, 255, 0));
  EXPECT_EQ(g.cellBackground(2, 3), QColor(255, 0, 0));
  EXPECT_EQ(g.cellBackground(2, 4), QColor(255, 0, 0));
  EXPECT_EQ(g.cellForeground(0, 4), QColor(0, 0, 0));
  // Without a grade the row backgrounds, light blue and white in turn; the rank never takes a colour.
  EXPECT_EQ(g.cellBackground(0, 2), kLightBlue);
  EXPECT_EQ(g.cellBackground(1, 2), kWhite);
  EXPECT_EQ(g.cellBackground(1, 3), kWhite);
  EXPECT_EQ(g.cellBackground(1, 4), kWhite);
  // An empty area number counts as 0: yellow.
  EXPECT_EQ(w->page(3)->BROWSER().cellBackground(0, 1), kYellow);
  // The ungraded pages show no grade colour, whatever grade a wording carries.
  EXPECT_EQ(w->page(1)->BROWSER().cellBackground(0, 3), kLightBlue);
  EXPECT_EQ(w->page(4)->BROWSER().cellBackground(0, 3), kLightBlue);
  EXPECT_TRUE(w->widget()->window()->grab().toImage().save(QDir::current().absoluteFilePath("formulierungshilfen.png")));
}

TEST_F(LibraryTest, ButtonsByMode) {
  const std::vector<std::string> all = {"&Hilfe",   "Kopieren", "N&ote",      "&Hoch",      "&Runter", "&Drucken",
                                        "&Löschen", "&Einfügen", "Im-/Export", "&Bearbeiten", "&Schließen"};
  for (bool admin : {true, false}) {
    SETGLOBAL(key::ADMIN, admin);
    SETGLOBAL(key::FORMULIERUNGSFENSTER, false);
    DTAFORMULIERUNG* w = open();
    ASSERT_NE(w, nullptr);
    std::vector<std::string> shown;
    for (CONTROL* c : w->controls())
      if (dynamic_cast<PUSHBUTTON*>(c) && !c->widget()->isHidden()) shown.push_back(c->CAPTION().toStdString());
    const std::vector<std::string> always = {"&Hilfe", "&Drucken", "&Schließen"};
    EXPECT_EQ(shown, admin ? all : always) << admin;
    EXPECT_EQ(w->oDCPSHKOPIE().TOOLTIPTEXT(), "Sätze oder ganze Bereiche kopieren bzw. verchieben");
    EXPECT_EQ(w->oDCPSHHILFE().TOOLTIPTEXT(), "");
  }
}

// An ordinary user's buttons stand where an administrator's do: the hidden ones keep their room.
TEST_F(LibraryTest, ButtonsKeepTheirPlacesInBothModes) {
  std::map<std::string, QPoint> places[2];
  for (bool admin : {true, false}) {
    SETGLOBAL(key::ADMIN, admin);
    SETGLOBAL(key::FORMULIERUNGSFENSTER, false);
    DTAFORMULIERUNG* w = open();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    for (const char* name : {"PSHHILFE", "PSHDRUCKEN", "PSHCLOSE"}) {
      CONTROL* c = w->controlByName(name);
      ASSERT_NE(c, nullptr) << name;
      EXPECT_FALSE(c->widget()->isHidden()) << name;
      places[admin ? 0 : 1][name] = c->widget()->mapTo(w->widget(), QPoint(0, 0));
    }
    if (!admin) EXPECT_TRUE(saveScreenshot(w->widget(), "formulierungs_hilfen_anwender"));
  }
  EXPECT_EQ(places[1], places[0]);
  // "&Drucken" stands right of "&Hilfe" and well left of "&Schließen", as in the administrator's row.
  EXPECT_LT(places[1]["PSHHILFE"].x(), places[1]["PSHDRUCKEN"].x());
  EXPECT_LT(places[1]["PSHDRUCKEN"].x() + 200, places[1]["PSHCLOSE"].x());
}

TEST_F(LibraryTest, ExactlyTheSelectedTabIsHighlighted) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  TABCONTROL& tabs = w->TABTEXT();
  auto highlighted = [&tabs] {
    std::vector<int> out;
    for (int i = 0; i < tabs.TABCOUNT(); ++i)
      if (tabs.ISHIGHLIGHTED(tabs.__GETSYMBOLFROMINDEX(i))) out.push_back(i + 1);
    return out;
  };
  // By a click on the tab bar (the changing event, then the selection) and by the selection alone.
  frameOf(*w)->resize(1300, 600);
  QApplication::processEvents();
  QTabBar* bar = tabs.tabWidget()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(4).center());
  EXPECT_EQ(TABCTRL_GETCURSEL(tabs), 4);
  EXPECT_EQ(highlighted(), std::vector<int>{5});
  selectTab(*w, 12);
  EXPECT_EQ(highlighted(), std::vector<int>{12});
  EXPECT_EQ(w->currentPage(), w->page(12));
  selectTab(*w, 1);
  EXPECT_EQ(highlighted(), std::vector<int>{1});
}

TEST_F(LibraryTest, NoSelectedTabAddressesNoPage) {
  DATAWINDOW window;
  ControlResource r;
  r.id = 100;
  r.kind = ControlKind::TabControl;
  r.name = "TABS";
  auto& tabs = static_cast<TABCONTROL&>(window.addControl(createStandardControl(window, r)));
  EXPECT_EQ(TABCTRL_GETCURSEL(tabs), -1);
}

TEST_F(LibraryTest, ClosingSavesTheGeometryAndLeadsTheUserToTheStartWindow) {
  ASSERT_TRUE(iniWriteInt(globalString(key::CINIPFAD) + "Merovista.INI", "Setup", "Fenstersicherung", 1));
  SETGLOBAL(key::ADMIN, false);
  standIn("DLGSTART");
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  QWidget* f = frameOf(*w);
  const QSize smallest = f->minimumSize();
  EXPECT_GT(smallest.width(), 0);
  f->setGeometry(30, 40, smallest.width() + 120, smallest.height() + 80);
  {
    BoxScript script;
    w->PSHCLOSE();
    EXPECT_FALSE(globalLogic(key::FORMULIERUNGSFENSTER));
    EXPECT_TRUE(opened_.empty());  // after the close event, not inside it
    platform::gui::APP::pumpPendingEvents();
    EXPECT_EQ(opened_, std::vector<std::string>{"DLGSTART"});
  }
  const std::string section = fensterSection(kWordingWindowKey);
  const std::string ini = globalString(key::CINIPFAD) + "Merovista.INI";
  EXPECT_EQ(iniInt(ini, section, "Width", 0), smallest.width() + 120);
  EXPECT_EQ(iniInt(ini, section, "Height", 0), smallest.height() + 80);
  EXPECT_EQ(iniInt(ini, section, "Pos_x", 0), 30);
  EXPECT_EQ(iniInt(ini, section, "Pos_y", 0), 40);

  // Opened again at once, at the saved place and size; it cannot be made smaller than its layout.
  DTAFORMULIERUNG* again = open();
  ASSERT_NE(again, nullptr);
  QWidget* g = frameOf(*again);
  EXPECT_EQ(g->geometry(), QRect(30, 40, smallest.width() + 120, smallest.height() + 80));
  g->resize(10, 10);
  EXPECT_GE(g->width(), smallest.width());
  EXPECT_GE(g->height(), smallest.height());
}

TEST_F(LibraryTest, AWindowManagerCloseIsTakenAsClosing) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(globalLogic(key::FORMULIERUNGSFENSTER));
  auto* sub = qobject_cast<QMdiSubWindow*>(w->widget()->parentWidget());
  ASSERT_NE(sub, nullptr);
  sub->close();
  EXPECT_FALSE(globalLogic(key::FORMULIERUNGSFENSTER));
  EXPECT_EQ(shell_->ownedWindowCount(), 0u);  // the closed window is let go
  DTAFORMULIERUNG* again = open();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(globalLogic(key::FORMULIERUNGSFENSTER));
  // Going with the shell clears the flag too.
  shell_.reset();
  EXPECT_FALSE(globalLogic(key::FORMULIERUNGSFENSTER));
}

TEST_F(LibraryTest, AMissingIndexLeavesNoWindowAndNoFlag) {
  platform::DBSERVER::closeAll();
  bool removed = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path() / "Formulierungen"))
    if (QString::fromStdString(entry.path().filename().string()).toLower() == "mrvtexte.cdx")
      removed = std::filesystem::remove(entry.path());
  ASSERT_TRUE(removed);
  EXPECT_EQ(open(), nullptr);
  EXPECT_FALSE(globalLogic(key::FORMULIERUNGSFENSTER));
  EXPECT_EQ(shell_->ownedWindowCount(), 0u);
  // No table stays open behind it.
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(LibraryTest, HelpOpensAtItsKeyword) {
  std::vector<HelpRequest> asked;
  setHelpViewer([&asked](const HelpRequest& r) {
    asked.push_back(r);
    return platform::Status::ok();
  });
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  {
    // Without the help file: a message, no viewer.
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    w->PSHHILFE();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(asked.empty());
  }
  writeFile(globalString(key::CPRGPFAD) + "Merovista.chm", "");
  w->PSHHILFE();
  setHelpViewer(nullptr);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].file, globalString(key::CPRGPFAD) + "Merovista.chm");
  EXPECT_EQ(asked[0].topic, "Formulierungshilfen");
  EXPECT_TRUE(asked[0].html);
}

TEST_F(LibraryTest, InsertAndImExportButtonsOpenTheirDialogs) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  at(*w, 2, rec(5));
  for (const auto& [name, dialog] : std::vector<std::pair<const char*, const char*>>{
           {"PSHINSERT", "dlgEdit_vo"}, {"PSHIMEXPORT", "DLGTEXTIMEXPORT_VO"}}) {
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) { d.ENDDIALOG(2); });
    EXPECT_TRUE(w->runHandler(Symbol(name)));
    ASSERT_EQ(script.shown().size(), 1u) << name;
    EXPECT_EQ(script.shown()[0].dialogName, dialog) << name;
  }
}

}  // namespace
}  // namespace mv::testing
