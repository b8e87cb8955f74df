// The report-card entry window over real tables in a temporary school, opened through the command
// ZEUGNIS: its opening state, the class choice, the period and grade-type labels, pupil navigation,
// help, the buttons of later parts, closing with its geometry, and the report-kind dialog.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QTabWidget>
#include <cstdio>

#include "core/shell/fenster.h"
#include "entry/window/dlggmszeugnis.h"
#include "entry/window/fenster_tsr.h"
#include "entry_fixture.h"
#include "platform/gui/help_display.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class EntryWindowTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    activePeriod();
    addWholeGrades();
    addClass(1, "5a", 10, 5);
    addClass(2, "6b", 10, 6);
    addSubjects(10, 5, {{"D", 1, 1}, {"M", 2, 2}});
    addPupil(1, "Adler", "Max", "m");
    addPupil(1, "Berg", "Eva", "w");
    addPupil(1, "Czerny", "Ida", "w");
    addPupil(2, "Dorn", "Udo", "m");
    addPupil(2, "Ernst", "Ute", "w");
    SETGLOBAL(key::ADMIN, false);
    standIn("DLGSTART");
    shell_ = std::make_unique<WINSHELL>(ShellMode::User);
  }
  // The shell goes before the base class clears up. Left to the destructor of shell_, it would
  // outlive EntryTest::TearDown().
  void TearDown() override {
    shell_.reset();
    EntryTest::TearDown();
  }
  // Inside the shell the position and size belong to the surrounding QMdiSubWindow, not to the
  // widget. The cast gives null for another parent or none, and then the widget is its own frame.
  static QWidget* frameOf(DTAZEUGNIS& w) {
    auto* sub = qobject_cast<QMdiSubWindow*>(w.widget()->parentWidget());
    return sub ? static_cast<QWidget*>(sub) : w.widget();
  }
  int64_t currentPupil(DTAZEUGNIS& w) { return w.SCHUELERSERVER()->RECNO(); }

  std::unique_ptr<WINSHELL> shell_;
};

// Checks the state before any user action. Counting differs between the controls: Qt's tab index
// starts at 0, while NTABSEITE() and the items of the class box start at 1, so the first tab is
// index 0 and page 1.
TEST_F(EntryWindowTest, OpensOnTheFirstClassWithTheInputWindowFlag) {
  DTAZEUGNIS* w = open(*shell_);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CAPTION(), "Zeugnisse bearbeiten / drucken");
  EXPECT_TRUE(globalLogic(key::FENSTEROFFEN));
  TABCONTROL& tabs = w->TABCONTROL1();
  ASSERT_EQ(tabs.TABCOUNT(), 3);
  const QTabWidget* tw = tabs.tabWidget();
  EXPECT_EQ(tw->tabText(0), "Noten");
  EXPECT_EQ(tw->tabText(1), "Texte");
  EXPECT_EQ(tw->tabText(2), QString::fromUtf8("Sonderfälle"));
  EXPECT_EQ(tw->currentIndex(), 0);
  EXPECT_EQ(w->CMBKLASSE().ITEMCOUNT(), 2);
  EXPECT_EQ(w->CMBKLASSE().GETITEM(1), "5a   (5a)");
  EXPECT_EQ(w->CMBKLASSE().GETITEM(2), "6b   (6b)");
  EXPECT_EQ(w->CMBKLASSE().CURRENTITEMNO(), 1);
  EXPECT_EQ(w->KLASSENID(), 1);
  EXPECT_EQ(w->CNOTENTYP(), "Ganze Noten");
  EXPECT_EQ(w->TXTNOTENTYP().CAPTION(), "Ganze Noten");
  EXPECT_EQ(w->AEINGABEN(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(w->NTABSEITE(), 1u);
  EXPECT_FALSE(w->LNOTENEINGABE());
  EXPECT_FALSE(w->page1().BROWSER().EDITABLE());  // grade entry starts switched off
  EXPECT_EQ(surnames(w->page1().BROWSER()), (std::vector<std::string>{"Adler", "Berg", "Czerny"}));
  // The shell's menu is greyed while the window is open.
  const int item = shell_->menu().idOf(Symbol("FILEEXIT"));
  // An id that is not positive means that the shell's menu has no such item, and then there is
  // nothing to check.
  if (item > 0) {
    EXPECT_FALSE(shell_->menu().ISENABLED(item));
  }
  // The window's own menu and toolbar.
  EXPECT_EQ(w->menu().CAPTION(kMenuGoTop), "Erster");
  EXPECT_EQ(w->menu().SHORTCUTTEXT(kMenuGoTop), "F5");
  EXPECT_EQ(w->menu().CAPTION(kMenuSkipNext), QString::fromUtf8("Nächster"));
  // The toolbar runs first, previous, next, last; the comparison fixes the order as well as the
  // choice of buttons.
  EXPECT_EQ(w->toolbar().BUTTONS(), (std::vector<int>{kMenuGoTop, kMenuSkipPrevious, kMenuSkipNext, kMenuGoBottom}));
  EXPECT_EQ(w->toolbar().TIPTEXT(kMenuGoBottom), QString::fromUtf8("Zum letzten Schüler"));
  EXPECT_EQ(w->oDCPSHVERSETZUNG().TOOLTIPTEXT(), QString::fromUtf8("Überprüfung der Versetzung"));

  frameOf(*w)->resize(900, 560);
  // The resize has to be worked off by the event loop before the picture is taken, or the grab
  // could show the old layout.
  platform::gui::APP::pumpPendingEvents();
  const QImage image = frameOf(*w)->grab().toImage();
  EXPECT_FALSE(image.isNull());
  EXPECT_TRUE(image.save(QDir::current().absoluteFilePath("dtazeugnis.png")));
}

TEST_F(EntryWindowTest, ChoosingAClassShowsThatClassEvenWhenItIsShownAlready) {
  DTAZEUGNIS* w = open(*shell_);
  ASSERT_NE(w, nullptr);
  choose(w->CMBKLASSE(), 2);
  EXPECT_EQ(w->KLASSENID(), 2);
  // CNOTENTYP() has two forms: the full name "Ganze Noten" after opening and the letter "G" after
  // a choice. Code that compares it must allow for both.
  EXPECT_EQ(w->CNOTENTYP(), "G");  // the letter after a class change
  EXPECT_EQ(surnames(w->page1().BROWSER()), (std::vector<std::string>{"Dorn", "Ernst"}));
  // Kept for comparing addresses and not to be used after the next choice, which replaces the
  // view.
  const PupilView* before = w->OSCHUELERDB();
  // Moves to the second pupil first, so that row 0 after the repeated choice proves a fresh start
  // and not merely an unchanged row.
  w->SKIPNEXT();
  choose(w->CMBKLASSE(), 2);
  EXPECT_NE(w->OSCHUELERDB(), before);  // built again
  EXPECT_EQ(w->page1().BROWSER().currentRow(), 0);
  choose(w->CMBKLASSE(), 1);
  EXPECT_EQ(w->KLASSENID(), 1);
  EXPECT_EQ(surnames(w->page1().BROWSER()), (std::vector<std::string>{"Adler", "Berg", "Czerny"}));
}

// The missing grade type is met on two paths that differ. At opening no earlier class exists, so
// all 12 grade words are allowed; on a later choice the 6 words of the class before stay in force.
TEST_F(EntryWindowTest, AClassWithoutGradeTypeIsAnnouncedAndKeepsTheAllowedGrades) {
  addClass(3, "7c", 10, 7, "1", "");
  // "0x" sorts before the others and so becomes the class shown at opening. The box then reads 0x,
  // 5a, 6b, 7c, which is why item 2 is class 1 and item 4 is class 3 further down.
  addClass(4, "0x", 10, 1, "0", "");  // first in order "Art_Stufe"
  addPupil(3, "Fink", "Olga", "w");
  {
    BoxScript script;
    // The notice appears while the window is being opened, so the answer is queued before open().
    script.reply(BOXREPLYOKAY);
    DTAZEUGNIS* w = open(*shell_);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8("Sie MÜSSEN vor der Noteneingabe zuerst den Notentyp "
                                                        "festlegen!\r\nSiehe Menü Daten - Einrichten- Notenart"));
    EXPECT_EQ(script.shown()[0].caption, "Bitte unbedingt beachten!");
    EXPECT_EQ(w->KLASSENID(), 4);
    EXPECT_EQ(w->TXTNOTENTYP().CAPTION(), "-> unbekannt !!");
    EXPECT_EQ(w->AEINGABEN().size(), 12u);  // no type: every grade word
  }
  // The window outlives the block above, in which the first script ended. The new script below
  // counts its boxes from zero again.
  DTAZEUGNIS* w = window_;
  choose(w->CMBKLASSE(), 2);  // "5a", whole grades
  ASSERT_EQ(w->AEINGABEN().size(), 6u);
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  choose(w->CMBKLASSE(), 4);  // "7c", no type
  ASSERT_EQ(script.shown().size(), 1u);
  // This wording has a blank before the last hyphen, the one shown at opening does not. They are
  // two separate texts, and each is compared exactly.
  EXPECT_EQ(script.shown()[0].text, QString::fromUtf8("Sie MÜSSEN vor der Noteneingabe zuerst den Notentyp "
                                                      "festlegen!\r\nSiehe Menü Daten - Einrichten - Notenart"));
  EXPECT_EQ(w->TXTNOTENTYP().CAPTION(), "-> unbekannt !!");
  EXPECT_EQ(w->AEINGABEN().size(), 6u);
  EXPECT_EQ(surnames(w->page1().BROWSER()), std::vector<std::string>{"Fink"});
}

TEST_F(EntryWindowTest, ThePeriodTextAndTheHalfYear) {
  struct Case {
    const char* stored;  // nullptr: the key is missing
    const char* shown;
    int64_t halfYear;
  };
  // The first underscore becomes a slash and the second two blanks, so "2022_23_1. Halbjahr" turns
  // into "2022/23  1. Halbjahr". The hyphen in the second case stays. Text that names no half-year
  // counts as the second, as "Schuljahr" shows.
  const Case cases[] = {
      {"2022_23_1. Halbjahr", "2022/23  1. Halbjahr", 1},
      {"2022_23-2. Halbjahr", "2022/23-2. Halbjahr", 2},
      {"2022_23_1. Halbjahr_x", "2022/23  1. Halbjahr_x", 1},  // a third underscore stays
      {"Schuljahr", "Schuljahr", 2},
      {nullptr, "", 2},
  };
  for (const Case& c : cases) {
    if (c.stored) {
      ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Zeitabschnitt", c.stored));
    } else {
      ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Zeitabschnitt", ""));
    }
    DTAZEUGNIS* w = open(*shell_);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TXTZEITABSCHNITT().CAPTION().toStdString(), c.shown) << (c.stored ? c.stored : "(none)");
    EXPECT_EQ(globalInteger(key::NHALBJAHR), c.halfYear) << (c.stored ? c.stored : "(none)");
    // Each round closes its window and lets the pending events run, so the next open() starts anew
    // and reads the text just stored.
    w->PSHCLOSE();
    platform::gui::APP::pumpPendingEvents();
  }
}

// Keys, toolbar and menu lead to the same four commands. A command is reported as handled even
// when the pupil can't change: at either end the call gives true and the row stays.
TEST_F(EntryWindowTest, KeysAndToolbarStepThroughTheClassAndStopAtItsEnds) {
  DTAZEUGNIS* w = open(*shell_);
  ASSERT_NE(w, nullptr);
  BBROWSER& grid = w->page1().BROWSER();
  ASSERT_EQ(grid.currentRow(), 0);
  EXPECT_TRUE(w->menu().pressKey(VK_F8, Modifiers()));
  EXPECT_EQ(grid.currentRow(), 2);
  EXPECT_TRUE(w->menu().pressKey(VK_F7, Modifiers()));  // on the last pupil: stays
  EXPECT_EQ(grid.currentRow(), 2);
  // Stepping on from the last pupil must not leave the server behind the last record, where there
  // would be no current pupil for the pages to show.
  EXPECT_FALSE(w->SCHUELERSERVER()->EOF());
  EXPECT_TRUE(w->toolbar().click(kMenuSkipPrevious));
  EXPECT_EQ(grid.currentRow(), 1);
  EXPECT_TRUE(w->menu().pressKey(VK_F5, Modifiers()));
  EXPECT_EQ(grid.currentRow(), 0);
  EXPECT_TRUE(w->menu().choose(kMenuSkipPrevious));  // on the first pupil: stays
  EXPECT_EQ(grid.currentRow(), 0);
  EXPECT_TRUE(w->menu().choose(kMenuSkipNext));
  EXPECT_EQ(grid.currentRow(), 1);
  // Read from the server and not from the grid, to show that both moved together. RTRIM is needed
  // because character fields in a dbf table are padded with blanks.
  EXPECT_EQ(platform::RTRIM(w->SCHUELERSERVER()->FIELDGET("ZUNAME_S").asString()), "Berg");
}

// The text page is refilled by a tab change, a step or a class choice while it is the page shown.
// The last step is made from the third tab to show the other side of that rule.
TEST_F(EntryWindowTest, TheTextPageFollowsTheWayItIsReached) {
  DTAZEUGNIS* w = open(*shell_);
  ASSERT_NE(w, nullptr);
  w->TABCONTROL1().tabWidget()->setCurrentIndex(1);  // the user picks "Texte"
  EXPECT_EQ(w->NTABSEITE(), 2u);
  EXPECT_EQ(w->page2().TXTZUNAME().CAPTION(), "Adler");
  w->SKIPNEXT();
  EXPECT_EQ(w->page2().TXTZUNAME().CAPTION(), "Berg");
  choose(w->CMBKLASSE(), 2);
  EXPECT_EQ(w->page2().TXTZUNAME().CAPTION(), "Dorn");
  w->TABCONTROL1().tabWidget()->setCurrentIndex(2);
  EXPECT_EQ(w->NTABSEITE(), 3u);
  // The third page works on the window's own view and not on a copy, so both stand on the same
  // pupil.
  EXPECT_EQ(w->page3().MYSERVER(), w->OSCHUELERDB());
  w->SKIPNEXT();  // not on the text tab: the page is left alone
  // The current pupil is now "Ernst", yet the hidden page still carries "Dorn". It catches up when
  // its tab is selected, so its labels must not be read as the current pupil before that.
  EXPECT_EQ(w->page2().TXTZUNAME().CAPTION(), "Dorn");
}

TEST_F(EntryWindowTest, HelpOpensTheTopicOfThePageShown) {
  std::vector<HelpRequest> asked;
  // The recorder replaces the real display and holds a reference to the local list. It returns ok
  // so that the window takes the request as carried out.
  setHelpViewer([&asked](const HelpRequest& r) {
    asked.push_back(r);
    return platform::Status::ok();
  });
  {
    // An empty file is enough, since the request ends in the recorder, which notes the path and
    // topic and does not open it.
    std::FILE* f = std::fopen((folder_.withSep() + "Merovista.chm").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  DTAZEUGNIS* w = open(*shell_);
  ASSERT_NE(w, nullptr);
  w->oDCPSHHILFE().CLICK();
  w->TABCONTROL1().tabWidget()->setCurrentIndex(1);
  w->oDCPSHHILFE().CLICK();
  w->TABCONTROL1().tabWidget()->setCurrentIndex(2);
  w->oDCPSHHILFE().CLICK();
  // Reset before the first ASSERT that follows, because a failing ASSERT leaves the test at once
  // and the viewer would then point to a list that is gone.
  setHelpViewer(nullptr);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].file, folder_.withSep() + "Merovista.chm");
  EXPECT_TRUE(asked[0].html);
  EXPECT_EQ(asked[0].topic, "Noteneingabe");
  EXPECT_EQ(asked[1].topic, "Texteingaben");
  EXPECT_EQ(asked[2].topic, "Sonderfälle");
}

TEST_F(EntryWindowTest, ButtonsOfLaterPartsGoThroughTheirSeams) {
  DTAZEUGNIS* w = open(*shell_);
  ASSERT_NE(w, nullptr);
  PUSHBUTTON* buttons[] = {&w->oDCPSHLISTE(), &w->oDCPSHDRUCKZEUGNIS(), &w->oDCPSHVERSETZUNG()};
  for (PUSHBUTTON* b : buttons) {
    // A new script for each button keeps the expected count at 1.
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    b->CLICK();
    ASSERT_EQ(script.shown().size(), 1u) << b->NAME();
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kNotBuiltText.data())) << b->NAME();
  }
  // -1 is not the id of a class here, so a seam that was not called can be told from one that
  // received class 1.
  int64_t asked = -1;
  entryButtons().PSHVERSETZUNG = [&asked](DTAZEUGNIS& window) { asked = window.KLASSENID(); };
  // This script has no replies; that its list stays empty proves that a filled seam takes the
  // place of the notice.
  BoxScript quiet;
  w->oDCPSHVERSETZUNG().CLICK();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(quiet.shown().empty());
}

// The close has two stages. The flag, the view and the tables are released inside PSHCLOSE(),
// while the start window opens later, when the event loop runs. The checks on both sides of the
// pumped events hold that order.
TEST_F(EntryWindowTest, ClosingRunsItsStepsOnceAndLeadsToTheStartWindow) {
  ASSERT_TRUE(iniWriteInt(schoolIniFile(), "Setup", "Fenstersicherung", 1));
  DTAZEUGNIS* w = open(*shell_);
  ASSERT_NE(w, nullptr);
  QWidget* f = frameOf(*w);
  // The size is built on the minimum size, because Qt enlarges anything smaller. Fixed numbers
  // could be changed by that and would then not match what was stored.
  const QSize smallest = f->minimumSize();
  f->setGeometry(30, 40, smallest.width() + 100, smallest.height() + 60);
  // Empties the record so that it holds just what the closing opens.
  opened_.clear();
  // The close request of the window system that "Schließen" raises runs nothing a second time.
  w->PSHCLOSE();
  EXPECT_FALSE(globalLogic(key::FENSTEROFFEN));
  EXPECT_TRUE(w->closed());
  EXPECT_EQ(w->OSCHUELERDB(), nullptr);
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
  EXPECT_TRUE(opened_.empty());  // after the close, not inside it
  platform::gui::APP::pumpPendingEvents();
  EXPECT_EQ(opened_, std::vector<std::string>{"DLGSTART"});  // once, not twice
  const std::string section = fensterSection(kEntryWindowKey);
  // The fallback 0 differs from the expected values, so a key that was not written fails the check
  // instead of passing by chance.
  EXPECT_EQ(iniInt(schoolIniFile(), section, "Width", 0), smallest.width() + 100);
  EXPECT_EQ(iniInt(schoolIniFile(), section, "Pos_x", 0), 30);
  EXPECT_EQ(iniInt(schoolIniFile(), section, "Pos_y", 0), 40);
  const int item = shell_->menu().idOf(Symbol("FILEEXIT"));
  if (item > 0) {
    EXPECT_TRUE(shell_->menu().ISENABLED(item));
  }
}

TEST_F(EntryWindowTest, TheTeacherEditionKeepsTheGeometryInItsOwnFileWithoutComputerName) {
  const std::string tessaron = folder_.withSep() + "Tessaron.ini";
  ASSERT_TRUE(iniWriteInt(tessaron, "Setup", "Fenstersicherung", 1));
  // Negative positions are kept as they are; a stored 0 is not applied.
  EXPECT_TRUE(SAVEFENSTER_TSR(kEntryWindowKey, FensterGeometrie{-20, 15, 700, 500}));
  EXPECT_EQ(iniInt(tessaron, "EingabeFenster", "Pos_x", 0), -20);
  EXPECT_EQ(RESTOREFENSTER_TSR(kEntryWindowKey, FensterGeometrie{1, 2, 3, 4}), (FensterGeometrie{-20, 15, 700, 500}));
  // A stored 0 spoils the whole set: with Pos_y and Height at 0, the valid -20 and 700 are dropped
  // too and the fallback {1, 2, 3, 4} comes back unmixed.
  ASSERT_TRUE(iniWriteInt(tessaron, "EingabeFenster", "Pos_y", 0));
  ASSERT_TRUE(iniWriteInt(tessaron, "EingabeFenster", "Height", 0));
  EXPECT_EQ(RESTOREFENSTER_TSR(kEntryWindowKey, FensterGeometrie{1, 2, 3, 4}), (FensterGeometrie{1, 2, 3, 4}));
  ASSERT_TRUE(iniWriteInt(tessaron, "Setup", "Fenstersicherung", 0));
  // With saving switched off the call still reports success. Its result therefore does not tell
  // whether anything was written, which is why the file is read afterwards.
  EXPECT_TRUE(SAVEFENSTER_TSR("Anderes", FensterGeometrie{5, 6, 7, 8}));
  EXPECT_EQ(iniInt(tessaron, "Anderes", "Width", 0), 0);
}

TEST_F(EntryWindowTest, InTheTeacherEditionTheShellsToolbarComesBackAndTheGeometryGoesToItsFile) {
  // The shell from SetUp() was built for the ordinary edition. It is removed before the switch is
  // set, and the new one is built with the switch already in force.
  shell_.reset();
  SETGLOBAL(key::LTESSARON, true);
  const std::string tessaron = folder_.withSep() + "Tessaron.ini";
  // The period differs from those used for the school's own file, so the label shown later proves
  // which of the two files was read.
  ASSERT_TRUE(iniWriteString(tessaron, "Setup", "Zeitabschnitt", "2025_26_1. Halbjahr"));
  ASSERT_TRUE(iniWriteInt(tessaron, "Setup", "Fenstersicherung", 1));
  shell_ = std::make_unique<WINSHELL>(ShellMode::Teacher);
  DTAZEUGNIS* w = open(*shell_);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(shell_->TOOLBAR().ISVISIBLE());
  EXPECT_EQ(w->TXTZEITABSCHNITT().CAPTION(), "2025/26  1. Halbjahr");  // the edition's own settings file
  frameOf(*w)->move(25, 35);
  // Cleared after opening, so the empty list at the end speaks for the closing alone.
  opened_.clear();
  w->PSHCLOSE();
  platform::gui::APP::pumpPendingEvents();
  EXPECT_TRUE(shell_->TOOLBAR().ISVISIBLE());
  EXPECT_TRUE(opened_.empty());  // the teacher edition has no start window here
  EXPECT_EQ(iniInt(tessaron, "EingabeFenster", "Pos_x", 0), 25);
  EXPECT_EQ(iniInt(tessaron, "EingabeFenster", "Pos_y", 0), 35);
  // Checks the opposite as well: the position must not end up in the school's file in addition to
  // the edition's own.
  EXPECT_FALSE(iniHasKey(schoolIniFile(), fensterSection(kEntryWindowKey), "Pos_x"));
}

TEST_F(EntryWindowTest, AnEmptyClassTableGivesClassZero) {
  {
    // The block ends the server's life before HOLEKLASSEN() reads the classes, so the emptied
    // table is closed by then.
    platform::DBSERVER classes(data_ + "Klassen.dbf", false);
    ASSERT_TRUE(classes.ZAP());
  }
  HOLEKLASSEN();
  // The pupil is stored with class id 0. That she appears in the grid shows that a window without
  // classes doesn't stay blank but lists the pupils of class 0.
  addPupil(0, "Ohne", "Klasse", "w");
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  DTAZEUGNIS* w = open(*shell_);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(script.shown().size(), 1u);  // no grade type
  EXPECT_EQ(w->KLASSENID(), 0);
  EXPECT_EQ(w->CMBKLASSE().ITEMCOUNT(), 0);
  EXPECT_EQ(surnames(w->page1().BROWSER()), std::vector<std::string>{"Ohne"});
}

// The cases cross the chosen option with the way of closing. The close box is no cancel: with the
// second option pressed it still answers 2, and untouched it answers 1, so a caller can't learn
// from WAHL() that the user backed out.
TEST_F(EntryWindowTest, TheReportKindDialogAnswersByItsPressedOption) {
  struct Case {
    bool replaceCaptions;
    bool second;      // the user picks the second option
    bool closeBox;    // ends with the close box instead of OK
    int answer;
  };
  const Case cases[] = {{false, false, false, 1}, {false, true, true, 2}, {true, true, false, 2}, {true, false, true, 1}};
  for (const Case& c : cases) {
    // A new dialog for each case, so that the first option is selected again at the start.
    DLGGMSZEUGNIS dlg(nullptr);
    EXPECT_EQ(dlg.CAPTION(), "Zeugniswahl");
    if (c.replaceCaptions) {
      // The captions are replaced before SHOW(), because the handler reads them while the dialog
      // is up.
      dlg.TEXT1("Halbjahres-Information (kein HS- bzw. RS-Abschluss)");
      dlg.TEXT2("Halbjahres-Zeugnis (Ganze Noten)");
    }
    BoxScript script;
    // The handler is stored here and runs inside SHOW(). It must end the dialog on both branches,
    // by the close box or by OK, or SHOW() would not return.
    script.dialog([&c](DIALOGWINDOW& d) {
      auto& g = dynamic_cast<DLGGMSZEUGNIS&>(d);
      EXPECT_TRUE(g.RBLEB().PRESSED());  // the first option is selected at first
      EXPECT_EQ(g.FIXEDTEXT1().CAPTION(), QString::fromUtf8("In dieser Klasse sind 2 unterschiedliche Zeugnisse möglich."));
      EXPECT_EQ(g.RADIOBUTTONGROUP1().CAPTION(), QString::fromUtf8("Bitte wählen:"));
      EXPECT_EQ(g.RBNOTEN().CAPTION(), c.replaceCaptions ? "Halbjahres-Zeugnis (Ganze Noten)" : "Notenzeugnis");
      if (c.second) g.RBNOTEN().CLICK();
      if (c.closeBox) {
        g.CLOSE();
      } else {
        g.oDCPSHOK().CLICK();
      }
    });
    dlg.SHOW();
    EXPECT_EQ(dlg.WAHL(), c.answer);
  }
}

}  // namespace
}  // namespace mv::testing
