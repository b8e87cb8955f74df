// The assessment grid window over real tables, opened from its menu item: choosers, the statement grid
// (columns, colours, ticks in place, the full statement text), saving whenever a pupil is left, ticks
// matched by statement numbers, empty classes and the class id 0, closing; and the print: the scope
// dialog, the pupil's and the class's prints through the recorded print road under the progress box,
// and the designer.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "assessment/dlgdruckkompetenz.h"
#include "assessment/dtabeurteilung.h"
#include "assessment_fixture.h"
#include "core/shell/fenster.h"
#include "platform/gui/app.h"
#include "platform/gui/testing.h"
#include "startwindows/registration.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// The tail makes the width checkable: 140 filler characters plus the 10 of "Ende 150 Z" give 150,
// so a text cut anywhere loses its recognisable end.
const std::string kLongText = std::string(140, 'x') + "Ende 150 Z";  // the catalogue's full width

// Seeds one small school for the tests below and keeps plain pointers to the windows its factories
// make. The pointers own nothing and hold only while the shell keeps the window alive.
class GridWindowTest : public AssessmentTest {
 protected:
  void SetUp() override {
    // Must come first: the base creates the tables that the add helpers append to, and each helper
    // asserts that its table opens.
    AssessmentTest::SetUp();
    // The second name differs from the first only here, so the entry "5a   (R5a)" shows which
    // field stands in the brackets.
    addClass(31, "5a", "R5a", "3", 5);
    // Ids do not follow the order of the list: position 2 has id 12 while position 1 has id 31, so
    // a mix-up of position and id shows up.
    addClass(12, "6b", "6b", "3", 6);
    addClass(40, "7c", "7c", "3", 7);
    // Added out of name order on purpose: the chooser lists Adler, Berg, Zimmer, which is barcodes
    // 2, 3, 1 and differs from both record and barcode order.
    addPupil("0000001", 31, "Zimmer", "Anna", "w");
    addPupil("0000002", 31, "Adler", "Bernd");
    // At 17 characters this first name is longer than the tick table keeps; the saving test
    // expects "Carla-Maxi", its first ten.
    addPupil("0000003", 31, "Berg", "Carla-Maximiliane", "w");
    addPupil("0000004", 12, "Dorn", "Dieter");
    addStatement("01", "01", "Arbeitsverhalten", "Arbeitet sorgfältig");
    addStatement("01", "02", "Arbeitsverhalten", "Arbeitet zügig");
    // Carries the same numbers as the live statement after it, so a grid that ignored the deletion
    // mark would show five rows instead of four.
    addStatement("02", "01", "Sozialverhalten", "Hilft anderen", /*deleted=*/true);
    addStatement("02", "01", "Sozialverhalten", "Hält Regeln ein");
    addStatement("03", "01", "Lernen", kLongText);
    // The caller receives ownership; window_ only remembers the address so that a test can reach
    // the window the menu item made. The factory captures the fixture and must not run after it is
    // gone.
    CommandRegistry::instance().registerWindowClass("DTABEURTEILUNG", [this](WINSHELL& owner, const Usual&) {
      auto w = std::make_unique<DTABEURTEILUNG>(&owner);
      window_ = w.get();
      return w;
    });
    // The start windows stand in: each made window is kept for its caption.
    CommandRegistry::instance().registerWindowClass("DLGSTART", [this](WINSHELL& owner, const Usual&) {
      auto w = std::make_unique<DIALOGWINDOW>(&owner, standInResource(), false);
      starts_.push_back(w.get());
      return w;
    });
  }

  // Goes the user's way, from command name to menu id to triggered action, so the command's
  // registration is tested along with the window. The window must exist as soon as trigger()
  // returns; the reference is good only until it is closed and its events are pumped.
  DTABEURTEILUNG& openFromMenu(WINSHELL& shell) {
    shell.SHOW();
    const int id = shell.menu().idOf(Symbol("ALLGEMEINE_BEURTEILUNG"));
    EXPECT_EQ(id, 4940);
    EXPECT_EQ(shell.menu().CAPTION(id), "Allgemeine Beurteilung / Kompetenzraster");
    shell.menu().action(id)->trigger();
    EXPECT_NE(window_, nullptr);
    return *window_;
  }
  static std::vector<std::string> captions(BBROWSER& grid) {
    std::vector<std::string> out;
    for (BDATACOLUMN* c : grid.COLUMNOPENLIST()) out.push_back(c->CAPTION().toStdString());
    return out;
  }
  // The ticks of the grid's rows as shown, "x" ticked.
  static std::vector<std::string> shownTicks(BBROWSER& grid) {
    // Rows count from 0 but columns from 1, and columns 1 to 4 are the ticks: a row ticked in
    // columns 1 and 2 gives "xx..".
    std::vector<std::string> out;
    for (size_t r = 0; r < grid.shownRecords().size(); ++r) {
      std::string line;
      for (int c = 1; c <= 4; ++c) line += grid.cellChecked(static_cast<int>(r), c) ? 'x' : '.';
      out.push_back(line);
    }
    return out;
  }
  // The record holds the barcode padded ("0000002 "), so it is trimmed for comparison. With no
  // pupil shown the result is an empty string.
  static std::string shownPupil(const DTABEURTEILUNG& w) {
    return w.shownPupil() ? platform::RTRIM(w.shownPupil()->BARCODE) : std::string();
  }

  DTABEURTEILUNG* window_ = nullptr;
  std::vector<DIALOGWINDOW*> starts_;
};

TEST_F(GridWindowTest, OpensFromTheMenuOnTheFirstClassAndItsFirstPupil) {
  WINSHELL shell(ShellMode::Admin);
  DTABEURTEILUNG& w = openFromMenu(shell);
  EXPECT_EQ(w.CAPTION(), "Allgemeine Beurteilung / Kompetenzraster");
  // This global stays true while the window is open; the closing test checks that it falls back to
  // false.
  EXPECT_TRUE(globalLogic(key::FENSTEROFFEN));
  EXPECT_FALSE(shell.menu().ISENABLED(shell.menu().idOf(Symbol("BEURTEILUNG_VERWALTEN"))));
  QWidget* frame = w.widget()->parentWidget();
  ASSERT_NE(qobject_cast<QMdiSubWindow*>(frame), nullptr) << "inside the shell";
  EXPECT_FALSE(frame->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(w.oDCPSHDESIGN().ISVISIBLE());

  EXPECT_EQ(entries(w.CMBKLASSE()), (std::vector<std::string>{"5a   (R5a)", "6b   (6b)", "7c   (7c)"}));
  EXPECT_EQ(w.CMBKLASSE().CURRENTITEMNO(), 1);
  EXPECT_EQ(entries(w.CMBSCHUELER()), (std::vector<std::string>{"Adler, Bernd", "Berg, Carla-Maximiliane", "Zimmer, Anna"}));
  EXPECT_TRUE(w.CMBSCHUELER().ISENABLED());
  // Position 1 is Adler, the first by surname, although he was the second pupil written.
  EXPECT_EQ(w.CMBSCHUELER().CURRENTITEMNO(), 1);
  EXPECT_EQ(shownPupil(w), "0000002");
  EXPECT_EQ(w.gridState(), DTABEURTEILUNG::GridState::Statements);

  BBROWSER& grid = w.BBROWSER1();
  EXPECT_EQ(captions(grid), (std::vector<std::string>{"+++", "++", "+", "-", "Rubrik", "Aussage"}));
  EXPECT_EQ(grid.CURRENTMODE(), Symbol("CELL"));
  EXPECT_EQ(grid.CAPTIONHEIGHT(), 30);
  // Asserted rather than expected because the loop below reads rows 0 to 3.
  ASSERT_EQ(grid.shownRecords().size(), 4u) << "the deleted statement is left out";
  const std::vector<std::string> texts = {"Arbeitet sorgfältig", "Arbeitet zügig", "Hält Regeln ein", kLongText};
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(grid.cellText(r, 6).toStdString(), texts[static_cast<size_t>(r)]) << "nothing cut";
    // The colour changes with the Rubrik, not with the row: rows 0 and 1 share "Arbeitsverhalten"
    // and are both blue, row 2 has the base colour, row 3 is blue again. Plain row striping would
    // fail at row 1.
    EXPECT_EQ(grid.cellBackground(r, 6), r == 2 ? grid.widget()->palette().color(QPalette::Base) : QColor(158, 211, 253))
        << "row " << r;
  }
  EXPECT_EQ(grid.cellText(0, 5), "Arbeitsverhalten");
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(grid.GETOPENCOLUMN(c)->EDITABLE(), c <= 4) << c;
  // The text column gets what the first five leave of the data area, but at least 20.
  int others = 0;
  for (int c = 1; c <= 5; ++c) others += grid.GETOPENCOLUMN(c)->WIDTH();
  EXPECT_EQ(grid.GETOPENCOLUMN(6)->WIDTH(), std::max(20, grid.DATAAREAWIDTH() - others)) << "the text takes the rest";
  EXPECT_EQ(shownTicks(grid), (std::vector<std::string>{"....", "....", "....", "...."}));
  // Lets pending layout and paint events run before the picture is taken.
  QApplication::processEvents();
  screenshot(frame, "allgemeine_beurteilung.png");
}

TEST_F(GridWindowTest, TheDesignerButtonNeedsAllowDesignerOne) {
  // The missing key has to be the first case: a value once written stays in the settings file for
  // the later rounds.
  const struct {
    const char* value;  // nullptr: the key is missing
    bool shown;
  } cases[] = {{nullptr, false}, {"0", false}, {"2", false}, {"ja", false}, {"1", true}};
  for (const auto& c : cases) {
    if (c.value) allowDesigner(c.value);
    WINSHELL shell(ShellMode::Admin);
    DTABEURTEILUNG& w = openFromMenu(shell);
    EXPECT_EQ(w.oDCPSHDESIGN().ISVISIBLE(), c.shown) << (c.value ? c.value : "missing");
    w.oDCPSHCLOSE().CLICK();
    // Handles what closing has posted while the shell of this round still exists.
    APP::pumpPendingEvents();
  }
}

TEST_F(GridWindowTest, TicksToggleInPlaceAndAreSavedWhenThePupilIsLeft) {
  WINSHELL shell(ShellMode::Admin);
  DTABEURTEILUNG& w = openFromMenu(shell);
  BBROWSER& grid = w.BBROWSER1();
  // The clicks cover the cases of a row: two ticks side by side both stay, since columns do not
  // exclude each other; a second click on the same cell takes the tick away; a click in column 6
  // opens no edit control.
  grid.clickCell(0, 1);
  grid.clickCell(0, 2);  // a second tick in the same row
  grid.clickCell(2, 4);
  grid.clickCell(2, 4);  // and away again
  grid.clickCell(3, 4);
  grid.clickCell(1, 6);  // the text takes no edit
  EXPECT_EQ(grid.EDITCONTROL(), nullptr);
  EXPECT_EQ(shownTicks(grid), (std::vector<std::string>{"xx..", "....", "....", "...x"}));
  EXPECT_TRUE(ticksOf("0000002").empty()) << "held in memory until the pupil is left";

  // Choosing another pupil is what triggers the save. Adler gets one record for each of the four
  // rows, ticked or not, which is why "01/02:...." is expected too.
  choose(w.CMBSCHUELER(), 2);
  EXPECT_EQ(shownPupil(w), "0000003");
  EXPECT_EQ(ticksOf("0000002"), (std::vector<std::string>{"01/01:xx..", "01/02:....", "02/01:....", "03/01:...x"}));
  for (const SheetRecord& r : sheetOf("0000002")) {
    EXPECT_EQ(r.klasse, "5a");
    EXPECT_EQ(r.surname, "Adler");
    EXPECT_EQ(r.firstName, "Bernd");
  }
  EXPECT_EQ(shownTicks(grid), (std::vector<std::string>{"....", "....", "....", "...."})) << "no records: unticked";

  // Going back saves Berg and reloads Adler, so the last check below reads ticks that have been
  // through the table.
  choose(w.CMBSCHUELER(), 1);
  EXPECT_EQ(ticksOf("0000003").size(), 4u) << "an unticked pupil is saved with one record per row";
  EXPECT_EQ(sheetOf("0000003")[0].firstName, "Carla-Maxi");
  EXPECT_EQ(shownTicks(grid), (std::vector<std::string>{"xx..", "....", "....", "...x"}));
}

TEST_F(GridWindowTest, AnotherClassSavesThePupilWithTheClassItCameFrom) {
  WINSHELL shell(ShellMode::Admin);
  DTABEURTEILUNG& w = openFromMenu(shell);
  w.BBROWSER1().clickCell(1, 3);
  // The class chooser already stands on 6b when Adler is saved; his records must still carry "5a",
  // the class he was shown under.
  choose(w.CMBKLASSE(), 2);
  EXPECT_EQ(w.classId(), 12);
  EXPECT_EQ(ticksOf("0000002"), (std::vector<std::string>{"01/01:....", "01/02:..x.", "02/01:....", "03/01:...."}));
  EXPECT_EQ(sheetOf("0000002")[0].klasse, "5a");
  EXPECT_EQ(entries(w.CMBSCHUELER()), std::vector<std::string>{"Dorn, Dieter"});
  EXPECT_EQ(shownPupil(w), "0000004");
  EXPECT_EQ(w.shownClassEntry(), "6b   (6b)");
  w.BBROWSER1().clickCell(0, 1);
  // Closing counts as leaving the pupil as well, so Dorn's tick is saved, now under "6b".
  w.oDCPSHCLOSE().CLICK();
  APP::pumpPendingEvents();
  EXPECT_EQ(sheetOf("0000004")[0].klasse, "6b");
}

TEST_F(GridWindowTest, StoredTicksAreMatchedByTheStatementNumbers) {
  // Appended after the seeded statements, so it becomes the fifth row, and both rows numbered
  // 01/01 have to show the same stored ticks.
  addStatement("01", "01", "Arbeitsverhalten", "Noch einmal 01/01");  // the same numbers twice
  addTick("0000002", "01", "01", {true, false, false, false});
  addTick("0000002", "09", "09", {true, true, true, true});  // no such statement
  // Of two records with the same key the later one wins: rows 0 and 4 show "..x." and nothing of
  // the earlier "x...".
  addTick("0000002", "01", "01", {false, false, true, false});  // the later record of the key
  addTick("0000002", "02", "01", {true, false, false, true});
  WINSHELL shell(ShellMode::Admin);
  DTABEURTEILUNG& w = openFromMenu(shell);
  EXPECT_EQ(shownTicks(w.BBROWSER1()), (std::vector<std::string>{"..x.", "....", "x..x", "....", "..x."}));
  choose(w.CMBSCHUELER(), 3);  // leaving the pupil saves what is shown
  // The save leaves exactly the five rows shown as live records: the 09/09 record, which matches
  // no statement, and the doubled 01/01 record are gone.
  EXPECT_EQ(ticksOf("0000002"),
            (std::vector<std::string>{"01/01:..x.", "01/02:....", "02/01:x..x", "03/01:....", "01/01:..x."}));
}

TEST_F(GridWindowTest, EmptyClassesAndTheClassIdZeroShowNothingAndWriteNothing) {
  addClass(0, "Gast", "Gast", "9", 9);
  WINSHELL shell(ShellMode::Admin);
  // Left without any scripted answer; the check at the end that nothing was shown covers the whole
  // test.
  BoxScript script;  // no box may come
  DTABEURTEILUNG& w = openFromMenu(shell);
  const auto before = sheet().size();
  for (int position : {3, 4}) {  // 7c without pupils, "Gast" with the id 0
    SCOPED_TRACE(position);
    // Goes through 6b first so that each round enters the empty class from a class with a pupil,
    // whose save must still take place.
    choose(w.CMBKLASSE(), 2);
    choose(w.CMBKLASSE(), position);
    EXPECT_TRUE(entries(w.CMBSCHUELER()).empty());
    EXPECT_FALSE(w.shownPupil().has_value());
    EXPECT_EQ(w.gridState(), DTABEURTEILUNG::GridState::Placeholder);
    EXPECT_TRUE(w.BBROWSER1().COLUMNOPENLIST().empty());
    // The two empty cases differ here: 7c is a real class and keeps its chooser enabled, while the
    // id 0 disables it.
    EXPECT_EQ(w.CMBSCHUELER().ISENABLED(), position == 3);
    w.oDCPSHDRUCKEN().CLICK();  // no scope dialog, no print
    w.oDCPSHDESIGN().CLICK();
    EXPECT_TRUE(printed_.empty());
  }
  const auto saved = sheet().size();
  // Dorn is left twice, once in each round, yet adds only four records. As sheet() also counts
  // deleted records, the second save cannot have appended new ones.
  EXPECT_EQ(saved, before + 2 * 4) << "only the pupils shown before are saved: 0000002 and 0000004, four rows each";
  w.oDCPSHCLOSE().CLICK();
  APP::pumpPendingEvents();
  EXPECT_EQ(sheet().size(), saved);
  EXPECT_TRUE(script.shown().empty());
}

TEST_F(GridWindowTest, AFirstClassWithTheIdZeroOrNoClassAtAllOpensEmpty) {
  for (bool noClasses : {false, true}) {
    SCOPED_TRACE(noClasses);
    if (noClasses) {
      // ZAP needs the table to itself, so whatever still has it open is closed first.
      platform::DBSERVER::closeAll();
      platform::DBSERVER classes(data_ + "Klassen.dbf", false, false);
      ASSERT_TRUE(classes.ZAP());
      classes.CLOSE();
      // The table was emptied directly, so the cached class list has to be read again before the
      // window opens; addClass does the same after its append.
      HOLEKLASSEN();
    } else {
      // Level 1 sorts before the seeded levels 5 to 7, which makes the class with id 0 the one the
      // window opens on.
      addClass(0, "Gast", "Gast", "0", 1);  // first in the class order
    }
    WINSHELL shell(ShellMode::Admin);
    DTABEURTEILUNG& w = openFromMenu(shell);
    EXPECT_EQ(w.classId(), 0);
    EXPECT_TRUE(entries(w.CMBSCHUELER()).empty());
    EXPECT_FALSE(w.CMBSCHUELER().ISENABLED());
    EXPECT_EQ(w.gridState(), DTABEURTEILUNG::GridState::Placeholder);
    w.oDCPSHCLOSE().CLICK();
    APP::pumpPendingEvents();
    EXPECT_TRUE(sheet().empty());
  }
}

TEST_F(GridWindowTest, ClosingSavesGivesTheShellBackAndShowsTheStartWindowWhereItCameFrom) {
  // Set so that closing stores the window's size; the width is read back below.
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Fenstersicherung", "1"));
  for (bool admin : {true, false}) {
    SCOPED_TRACE(admin);
    // Only this global changes between the rounds; the shell is made in Admin mode both times.
    SETGLOBAL(key::ADMIN, admin);
    starts_.clear();
    WINSHELL shell(ShellMode::Admin);
    DTABEURTEILUNG& w = openFromMenu(shell);
    EXPECT_EQ(shell.TOOLBAR().ISVISIBLE(), admin);
    // Row 3 is clicked in column 2, then in column 3. The second window loads the stored ".x.."
    // first, so its save gives ".xx.".
    w.BBROWSER1().clickCell(3, admin ? 2 : 3);  // the second run finds the first run's tick
    w.oDCPSHCLOSE().CLICK();
    // The window is checked before the events are pumped and is not touched afterwards.
    EXPECT_TRUE(w.closed());
    EXPECT_FALSE(globalLogic(key::FENSTEROFFEN));
    EXPECT_TRUE(shell.menu().ISENABLED(shell.menu().idOf(Symbol("BEURTEILUNG_VERWALTEN"))));
    EXPECT_EQ(ticksOf("0000002").back(), admin ? "03/01:.x.." : "03/01:.xx.");
    EXPECT_GT(iniInt(schoolIniFile(), fensterSection("BeurteilungsFenster"), "Width"), 0);
    APP::pumpPendingEvents();
    if (admin) {
      // Opened from the administrator's menu: back to the administrator's window, no start window.
      EXPECT_TRUE(starts_.empty());
    } else {
      ASSERT_EQ(starts_.size(), 1u);
      EXPECT_EQ(starts_[0]->CAPTION(), "Platzhalter");
    }
  }
}

// The ordinary user's hub: the start window's button opens the grid; closing brings the hub back.
TEST_F(GridWindowTest, TheStartWindowOpensTheGrid) {
  registerStartWindowCommands();  // the real start window DLGSTART
  SETGLOBAL(key::ADMIN, false);
  WINSHELL shell(ShellMode::User);
  shell.SHOW();
  BoxScript script;
  // Queued before the start window is shown, because that call runs the dialog modally and gives
  // the test no chance to click in between.
  script.dialog([](DIALOGWINDOW& d) {
    auto* button = dynamic_cast<PUSHBUTTON*>(d.controlByName("PSHBEURTEILUNG"));
    ASSERT_NE(button, nullptr);
    button->CLICK();
  });
  shell.ZEIGESTARTFENSTER();
  ASSERT_NE(window_, nullptr);
  EXPECT_TRUE(window_->ISVISIBLE());
  EXPECT_EQ(shownPupil(*window_), "0000002");
  QApplication::processEvents();
  screenshot(window_->widget()->parentWidget(), "allgemeine_beurteilung_startfenster.png");
  // Again queued ahead of the click: closing the grid brings the hub back modally, and this answer
  // ends it.
  script.dialog([](DIALOGWINDOW& d) { d.ENDDIALOG(0); });  // the hub again after closing
  window_->oDCPSHCLOSE().CLICK();
  APP::pumpPendingEvents();
  // Two dialogs in all: the hub before the grid and the hub after it.
  EXPECT_EQ(script.shown().size(), 2u);
}

// ---- print ----

class GridPrintTest : public GridWindowTest {
 protected:
  // Records the progress box's caption, text, and whether its cancel button works, at each print.
  void SetUp() override {
    GridWindowTest::SetUp();
    // Takes the place of the recorder set by the base fixture. It runs in the middle of a print,
    // so it can note what the progress box and the grid show at that very moment.
    provideAssessmentPrint({[this](WINSHELL*, const std::string& barcode, int mode) {
                              printed_.push_back({"BEURTEILUNG_DRUCK", barcode, mode});
                              progress_.push_back(progressLine());
                              shownAtPrint_.push_back(window_ ? shownPupil(*window_) : "");
                            },
                            [this](WINSHELL*, const std::string& barcode) {
                              printed_.push_back({"BEURTEILUNG", barcode, 0});
                            }});
  }
  // Searches the top-level windows for the visible progress box by its title and gives its text
  // plus the state of its button, for example "Bernd Adler [-]" when the button is disabled.
  static std::string progressLine() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QDialog*>(top);
      if (!box || !box->isVisible() || box->windowTitle() != "Ausdruck erfolgt...") continue;
      std::string line;
      // Takes the label that has a blank and no percent sign, which is the pupil's name; a
      // percentage or a single word is passed over.
      for (QLabel* l : box->findChildren<QLabel*>())
        if (l->text().contains(' ') && !l->text().contains('%')) line = l->text().toStdString();
      for (QPushButton* b : box->findChildren<QPushButton*>()) line += b->isEnabled() ? " [Abbruch]" : " [-]";
      return line;
    }
    return "kein Fortschritt";
  }
  // Answers the scope dialog: scope 1 or 2, or Abbrechen (0).
  static void scope(BoxScript& script, int choice) {
    // Only queues the answer, so it must be called before the print button is clicked. The cast to
    // a reference throws if another dialog comes up.
    script.dialog([choice](DIALOGWINDOW& d) {
      auto& dialog = dynamic_cast<DLGDRUCKKOMPETENZ&>(d);
      EXPECT_EQ(dialog.CAPTION(), "Ausdruck Kompetenzraster");
      EXPECT_TRUE(dialog.RBDSCHUELER().PRESSED());
      EXPECT_EQ(dialog.AUSWAHL(), 1);
      if (choice == 0) {
        dialog.oDCPSHCANCEL().CLICK();
        return;
      }
      // Scope 1 needs no click, as the pupil is preselected.
      if (choice == 2) dialog.RBDKLASSE().PRESSED(true);
      EXPECT_EQ(dialog.AUSWAHL(), choice);
      dialog.oDCPSHOK().CLICK();
    });
  }
  std::vector<std::string> progress_;
  std::vector<std::string> shownAtPrint_;
};

TEST_F(GridPrintTest, ThePupilShownIsSavedAndPrintedWithPreview) {
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  DTABEURTEILUNG& w = openFromMenu(shell);
  w.BBROWSER1().clickCell(0, 1);
  script.dialog([](DIALOGWINDOW& d) {
    screenshot(d.dialog(), "ausdruck_kompetenzraster.png");
    dynamic_cast<DLGDRUCKKOMPETENZ&>(d).oDCPSHCANCEL().CLICK();
  });
  w.oDCPSHDRUCKEN().CLICK();
  EXPECT_TRUE(printed_.empty()) << "Abbrechen prints nothing";
  // The save comes before the scope dialog, so cancelling does not undo it.
  EXPECT_EQ(ticksOf("0000002").front(), "01/01:x...") << "but the pupil was saved";

  w.BBROWSER1().clickCell(1, 2);
  scope(script, 1);
  w.oDCPSHDRUCKEN().CLICK();
  // The barcode reaches the print with its padding, eight characters wide, and mode 1 stands for
  // the print with preview.
  EXPECT_EQ(printed_, (std::vector<PrintCall>{{"BEURTEILUNG_DRUCK", "0000002 ", 1}})) << "the barcode as stored";
  EXPECT_EQ(ticksOf("0000002")[1], "01/02:.x..") << "saved before the print";
}

TEST_F(GridPrintTest, TheClassIsPrintedPupilByPupilWithoutPreview) {
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  DTABEURTEILUNG& w = openFromMenu(shell);
  // Starts from the last pupil, so the test shows that a class print begins with the first entry
  // and not with the pupil on screen.
  choose(w.CMBSCHUELER(), 3);
  w.BBROWSER1().clickCell(0, 4);
  scope(script, 2);
  w.oDCPSHDRUCKEN().CLICK();
  // The order is that of the chooser, by surname, and each call carries mode 2, the print without
  // preview.
  EXPECT_EQ(printed_, (std::vector<PrintCall>{{"BEURTEILUNG_DRUCK", "0000002 ", 2},
                                             {"BEURTEILUNG_DRUCK", "0000003 ", 2},
                                             {"BEURTEILUNG_DRUCK", "0000001 ", 2}}));
  EXPECT_EQ(progress_, (std::vector<std::string>{"Bernd Adler [-]", "Carla-Maximiliane Berg [-]", "Anna Zimmer [-]"}));
  // Each pupil is brought into the grid before its own print, so the window walks through the
  // class along with the printer.
  EXPECT_EQ(shownAtPrint_, (std::vector<std::string>{"0000002", "0000003", "0000001"}));
  EXPECT_EQ(shownPupil(w), "0000001") << "the last pupil stays shown";
  EXPECT_EQ(w.CMBSCHUELER().CURRENTITEMNO(), 3);
  EXPECT_EQ(ticksOf("0000001").front(), "01/01:...x") << "saved before the print";
  // Zimmer was left and shown again during the run, so this tick comes from the table and not from
  // the click.
  EXPECT_EQ(shownTicks(w.BBROWSER1()).front(), "...x");
}

TEST_F(GridPrintTest, TheDesignerTakesThePupilAsLastSaved) {
  allowDesigner("1");
  WINSHELL shell(ShellMode::Admin);
  DTABEURTEILUNG& w = openFromMenu(shell);
  w.BBROWSER1().clickCell(0, 1);
  w.oDCPSHDESIGN().CLICK();
  // The 0 is filled in by the recorder, as the designer's function receives no mode.
  EXPECT_EQ(printed_, (std::vector<PrintCall>{{"BEURTEILUNG", "0000002 ", 0}}));
  EXPECT_TRUE(ticksOf("0000002").empty()) << "the designer does not save";
}

TEST_F(GridPrintTest, UntilTheReportPrintingSuppliesThePrintTheNoticeComes) {
  // Takes away both recorded functions, which leaves the window without a print to call.
  provideAssessmentPrint({});
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  DTABEURTEILUNG& w = openFromMenu(shell);
  scope(script, 1);
  // Answers are used in the order they are queued: the scope dialog first, then the notice. The
  // notice is therefore entry 1 of the shown boxes.
  script.reply(BOXREPLYOKAY);
  w.oDCPSHDRUCKEN().CLICK();
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[1].text, QString::fromUtf8(kNotBuiltText.data()));
}

}  // namespace
}  // namespace mv::testing
