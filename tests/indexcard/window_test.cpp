// The grade index card window "Notenkarteikarte" over real tables in a temporary school, opened from
// the administrator menu: its headings by grade slot and curriculum, the rows of a pupil in the
// class's track, stepping through the class, the print of a pupil and of the class (one print for the
// class) through the print road (recorded), the print lock and the close guard, the menu lock.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMdiSubWindow>

#include "core/shell/winshell.h"
#include "indexcard/card_data.h"
#include "indexcard/dtankk.h"
#include "indexcard_fixture.h"
#include "platform/gui/app.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/testing.h"
#include "printing/index_card_print.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;


class CardWindowTest : public IndexCardTest {
 protected:
  void SetUp() override {
    IndexCardTest::SetUp();
    addClass(10, "7a", 594, 7, ymd(2020, 2, 1));  // new curriculum
    addClass(11, "8b", 592, 8, ymd(2015, 2, 1));  // old curriculum
    addClass(12, "9c", 596, 9, ymd(2020, 2, 1));  // no pupils
    addPupil("0000001", 10, "Adler", "Max", {}, 0, "m", ymd(2009, 3, 4));
    addPupil("0000002", 10, "Berg", "Eva", {}, 0, "w", ymd(2009, 5, 6));
    addPupil("0000003", 10, "Czerny", "Ida", {}, 0, "w", ymd(2010, 7, 8));
    addPupil("0000004", 11, "Dorn", "Udo");
    addSubject(594, "D", 1, 1, true);
    addSubject(594, "M", 48, 2, true);
    addSubject(594, "E", 5, 3, true);
    addSubject(594, "F", 5, 4, true);  // the later one on slot 5 heads it
    addSubject(594, "Alt", 2, 1, false);
    addSubject(592, "Bio", 2, 1, false);
    addCardRecord("0000001", 594, "2019_2020_1", ymd(2020, 2, 1), "7a", {{1, "2"}, {3, "1"}, {50, "3"}});
    addCardRecord("0000001", 594, "2018_2019_2", ymd(2019, 7, 20), "6a", {{3, "2"}});
    addCardRecord("0000001", 592, "2017_2018_2", ymd(2018, 7, 20), "5a", {{3, "4"}});  // before a change of track
    addCardRecord("0000001", 594, "ohne Datum", Date(), "6a");
    addCardRecord("0000003", 594, "2019_2020_1", ymd(2020, 2, 1), "7a", {{7, "2"}});
    setIndexCardPrinter([this](const std::vector<IndexCardPrint>& cards) {
      printed_.insert(printed_.end(), cards.begin(), cards.end());
      ++prints_;
      EXPECT_TRUE(ownPrintRunning());
      EXPECT_EQ(iniString(schoolIniFile(), "Ausdruck", "ImDruck"), "1");
    });
  }
  void TearDown() override {
    setIndexCardPrinter({});
    IndexCardTest::TearDown();
  }

  // Opens the window through the administrator menu's item; the window made is kept in window_.
  void keepWindow() {
    CommandRegistry::instance().registerWindowClass("DTANKK", [this](WINSHELL& owner, const Usual&) {
      auto w = std::make_unique<DTANKK>(&owner);
      window_ = w.get();
      return w;
    });
  }
  void openFromMenu(WINSHELL& shell) {
    keepWindow();
    shell.SHOW();
    const int id = shell.menu().idOf(Symbol("NOTENKARTEIKARTE"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(shell.menu().CAPTION(id), "Notenkarteikarte");
    shell.menu().action(id)->trigger();
    ASSERT_NE(window_, nullptr);
  }
  static std::vector<std::string> captions(BBROWSER& grid) {
    std::vector<std::string> out;
    for (BDATACOLUMN* c : grid.COLUMNOPENLIST()) out.push_back(c->CAPTION().toStdString());
    return out;
  }
  static std::vector<std::string> column(BBROWSER& grid, int col) {
    std::vector<std::string> out;
    for (size_t r = 0; r < grid.shownRecords().size(); ++r)
      out.push_back(grid.cellText(static_cast<int>(r), col).trimmed().toStdString());
    return out;
  }

  DTANKK* window_ = nullptr;
  std::vector<IndexCardPrint> printed_;
  int prints_ = 0;  // calls of the printer: one per print job
};

TEST_F(CardWindowTest, HeadingsBySlotAndCurriculum) {
  addSubject(594, "X", 120, 5, true);   // a slot beyond the fifty columns heads none
  addSubject(9268, "Alt", 3, 1, false);
  addSubject(9268, "Neu", 3, 1, true);
  struct Case {
    int64_t track;
    bool neu;
    std::map<int, std::string> headings;  // grade column → heading; every other column empty
  };
  const std::vector<Case> cases = {
      {594, true, {{1, "Verh"}, {2, "Mit"}, {3, "D"}, {7, "F"}, {50, "M"}}},
      {594, false, {{1, "Verh"}, {2, "Mit"}, {4, "Alt"}}},
      {592, false, {{1, "Verh"}, {2, "Mit"}, {4, "Bio"}}},
      {592, true, {{1, "Verh"}, {2, "Mit"}}},
      {9268, true, {{1, "Verh"}, {2, "Mit"}, {5, "Neu"}}},
      {9268, false, {{1, "Verh"}, {2, "Mit"}, {5, "Alt"}}},
  };
  for (const Case& c : cases) {
    const CardHeadings h = cardHeadings(c.track, c.neu);
    for (int k = 1; k <= 50; ++k) {
      const auto it = c.headings.find(k);
      EXPECT_EQ(h[static_cast<size_t>(k - 1)], it == c.headings.end() ? "" : it->second)
          << c.track << (c.neu ? " neu" : " alt") << " column " << k;
    }
  }
}

TEST_F(CardWindowTest, ShowsThePupilsRowsOfTheClassTrack) {
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  openFromMenu(shell);
  DTANKK& w = *window_;
  EXPECT_EQ(w.CAPTION(), "Notenkarteikarte");
  EXPECT_EQ(w.classId(), 10);
  EXPECT_EQ(w.trackId(), 594);
  EXPECT_TRUE(w.newCurriculum());
  EXPECT_EQ(w.TXTNAME().CAPTION(), "Adler, Max");
  EXPECT_EQ(w.nameLine(), "Adler, Max  (04.03.2009)");
  BBROWSER& grid = w.BBROWSER1();
  EXPECT_EQ(captions(grid), (std::vector<std::string>{"Zeugnisabschnitt", "Klasse", "Verh", "Mit", "D", "F", "M"}));
  EXPECT_EQ(grid.GETOPENCOLUMN(5)->WIDTH(), 50);
  EXPECT_EQ(grid.GETOPENCOLUMN(5)->DATAVIEW().alignment, ALIGNCENTER);
  // Oldest date of entry first, the empty date before all; the row of the earlier track is not shown.
  EXPECT_EQ(column(grid, 1), (std::vector<std::string>{"ohne Datum", "2018_2019_2", "2019_2020_1"}));
  EXPECT_EQ(column(grid, 2), (std::vector<std::string>{"6a", "6a", "7a"}));
  EXPECT_EQ(column(grid, 3), (std::vector<std::string>{"", "", "2"}));
  EXPECT_EQ(column(grid, 5), (std::vector<std::string>{"", "2", "1"}));
  EXPECT_EQ(column(grid, 7), (std::vector<std::string>{"", "", "3"}));
  EXPECT_EQ(grid.cellBackground(0, 1), QColor(197, 240, 255));
  EXPECT_EQ(grid.cellBackground(1, 1), QColor(255, 255, 255));
  // The menu is greyed while the window is open; the toolbar stays in administrator mode.
  EXPECT_FALSE(shell.menu().ISENABLED(shell.menu().idOf(Symbol("NKK_TRANSFER"))));
  {
    const QImage image = w.widget()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QDir::current().absoluteFilePath("notenkarteikarte.png")));
  }

  // Stepping: the last pupil and the first stay where they are; a pupil without rows shows none.
  w.PSHFORWARD();
  EXPECT_EQ(w.TXTNAME().CAPTION(), "Berg, Eva");
  EXPECT_TRUE(w.rows().empty());
  EXPECT_TRUE(grid.shownRecords().empty());
  w.PSHFORWARD();
  w.PSHFORWARD();
  EXPECT_EQ(w.TXTNAME().CAPTION(), "Czerny, Ida");
  EXPECT_EQ(column(grid, 6), (std::vector<std::string>{"2"}));
  w.PSHBACK();
  w.PSHBACK();
  w.PSHBACK();
  EXPECT_EQ(w.TXTNAME().CAPTION(), "Adler, Max");

  // Another class: its track and curriculum head the grid.
  choose(w.CMBKLASSE(), 2);
  EXPECT_EQ(w.classId(), 11);
  EXPECT_EQ(w.trackId(), 592);
  EXPECT_FALSE(w.newCurriculum());
  EXPECT_EQ(captions(grid), (std::vector<std::string>{"Zeugnisabschnitt", "Klasse", "Verh", "Mit", "Bio"}));
  EXPECT_EQ(w.TXTNAME().CAPTION(), "Dorn, Udo");
  // A class without pupils.
  choose(w.CMBKLASSE(), 3);
  EXPECT_EQ(w.TXTNAME().CAPTION(), ", ");
  EXPECT_TRUE(grid.shownRecords().empty());
  // After a pupil changed track, the card shows the rows of the track now chosen only.
  addCardRecord("0000004", 592, "2018_2019_2", ymd(2019, 7, 1), "7b", {{4, "3"}});
  addCardRecord("0000004", 594, "2017_2018_2", ymd(2018, 7, 1), "6b", {{4, "1"}});
  choose(w.CMBKLASSE(), 2);
  EXPECT_EQ(column(grid, 1), (std::vector<std::string>{"2018_2019_2"}));
  EXPECT_EQ(column(grid, 5), (std::vector<std::string>{"3"}));
  EXPECT_EQ(script.shown().size(), 0u);
}

TEST_F(CardWindowTest, PrintsThePupilAndTheClassThroughThePrintRoad) {
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Ausdruck", "ImDruck", "1"));  // left over
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  openFromMenu(shell);
  DTANKK& w = *window_;
  EXPECT_EQ(iniString(schoolIniFile(), "Ausdruck", "ImDruck"), "0");

  w.oDCPSHPRINT().CLICK();
  ASSERT_EQ(printed_.size(), 1u);
  EXPECT_EQ(printed_[0], (IndexCardPrint{"0000001 ", 594, "Adler, Max  (04.03.2009)", true, true,
                                         "Barcode='0000001 '.and. ID_Bild=594", 10}));
  EXPECT_FALSE(ownPrintRunning());
  EXPECT_EQ(iniString(schoolIniFile(), "Ausdruck", "ImDruck"), "0");

  // The class: the second pupil has no rows and gets no card; the run goes on to the third. The
  // cards are one print.
  printed_.clear();
  prints_ = 0;
  w.CHKVORSCHAU().CHECKED(true);
  script.reply(BOXREPLYOKAY);
  w.oDCPSHPRINTKLASSE().CLICK();
  EXPECT_EQ(prints_, 1);
  ASSERT_EQ(printed_.size(), 2u);
  EXPECT_EQ(printed_[0].nameLine, "Adler, Max  (04.03.2009)");
  EXPECT_EQ(printed_[1], (IndexCardPrint{"0000003 ", 594, "Czerny, Ida  (08.07.2010)", false, true,
                                         "Barcode='0000003 '.and. ID_Bild=594", 10}));
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, "Ausdruck beendet.");
  EXPECT_EQ(script.shown()[0].caption, "Information");
  EXPECT_EQ(w.TXTNAME().CAPTION(), "Adler, Max");  // back on the first pupil

  // With the preview no closing box; one preview for the class.
  printed_.clear();
  prints_ = 0;
  w.CHKVORSCHAU().CHECKED(false);
  w.oDCPSHPRINTKLASSE().CLICK();
  EXPECT_EQ(printed_.size(), 2u);
  EXPECT_EQ(prints_, 1);
  EXPECT_EQ(script.shown().size(), 1u);

  // A class without pupils prints nothing, leaves the lock cleared and the window can be closed.
  printed_.clear();
  choose(w.CMBKLASSE(), 3);
  w.CHKVORSCHAU().CHECKED(true);
  script.reply(BOXREPLYOKAY);
  w.oDCPSHPRINTKLASSE().CLICK();
  EXPECT_TRUE(printed_.empty());
  EXPECT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(iniString(schoolIniFile(), "Ausdruck", "ImDruck"), "0");
  w.oDCPSHPRINT().CLICK();  // nobody to print
  EXPECT_TRUE(printed_.empty());
  // Opened from the administrator's menu: closing returns to the administrator's window.
  w.oDCPSHCLOSE().CLICK();
  EXPECT_TRUE(w.closed());
  APP::pumpPendingEvents();  // the shell releases the closed window: nothing left to ask
  EXPECT_TRUE(shell.menu().ISENABLED(shell.menu().idOf(Symbol("NKK_TRANSFER"))));
}

TEST_F(CardWindowTest, OnlyThisProgramsOwnPrintHoldsTheWindowOpen) {
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  openFromMenu(shell);
  DTANKK& w = *window_;
  DRUCKSPERREN();  // a print of this program runs
  script.reply(BOXREPLYOKAY);
  w.oDCPSHCLOSE().CLICK();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, QString::fromUtf8("Während des Druckens kann dieses Fenster nicht geschlossen werden!"));
  EXPECT_EQ(script.shown()[0].caption, "Hinweis");
  EXPECT_TRUE(w.ISVISIBLE());
  EXPECT_FALSE(w.closed());
  DRUCKFREI();
  // Another workstation's print (or a lock left behind) does not hold it.
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Ausdruck", "ImDruck", "1"));
  w.oDCPSHCLOSE().CLICK();  // no start window follows: it was opened from the administrator's menu
  EXPECT_TRUE(w.closed());
  EXPECT_FALSE(w.ISVISIBLE());
  APP::pumpPendingEvents();  // the shell releases the closed window
}

TEST_F(CardWindowTest, UntilTheListPrintIsBuiltThePrintSaysSoAndFreesTheLock) {
  setIndexCardPrinter({});
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  openFromMenu(shell);
  script.reply(BOXREPLYOKAY);
  window_->oDCPSHPRINT().CLICK();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kNotBuiltText.data()));
  EXPECT_FALSE(ownPrintRunning());
  EXPECT_EQ(iniString(schoolIniFile(), "Ausdruck", "ImDruck"), "0");
}

TEST_F(CardWindowTest, OutsideAdministratorModeTheToolbarIsHidden) {
  SETGLOBAL(key::ADMIN, false);
  WINSHELL shell(ShellMode::User);
  shell.SHOW();
  BoxScript script;
  shell.TOOLBAR().SHOW();
  keepWindow();
  shell.dispatch("NOTENKARTEIKARTE");
  ASSERT_NE(window_, nullptr);
  EXPECT_FALSE(shell.TOOLBAR().ISVISIBLE());
}

TEST_F(CardWindowTest, NoClassesWarns) {
  std::filesystem::remove(data_ + "Klassen.dbf");
  check(data_ + "Klassen.dbf", "DBKLASSEN");
  HOLEKLASSEN();
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  openFromMenu(shell);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, "Es sind keine Klassen vorhanden!");
  EXPECT_EQ(script.shown()[0].caption, "Hinweis");
  EXPECT_TRUE(window_->BBROWSER1().shownRecords().size() <= 1u);
}

}  // namespace
}  // namespace mv::testing
