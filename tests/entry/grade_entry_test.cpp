// Grade entry on the page "Noten" over real tables: switching entry on and off, the entry orders, the
// overwrite warning, the check of typed grades per grade type (read back from the file after every
// case), and the pupil's record lock on every road of an edit, with a second server on the pupil table
// standing in for another workstation.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "grade_entry_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

TEST_F(GradeEntryTest, TheWindowOpensWithEntrySwitchedOff) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  TABCONTROL1_PAGE1& page = w->page1();
  EXPECT_EQ(page.oDCPSHEINGABE().CAPTION(), "Eingabe einschalten");
  EXPECT_TRUE(page.RBDFACH().PRESSED());
  EXPECT_FALSE(page.RBDSCHUELER().PRESSED());
  EXPECT_FALSE(page.RBDFACH().ISENABLED());
  EXPECT_FALSE(page.RBDSCHUELER().ISENABLED());
  EXPECT_FALSE(page.CHKWARNUNG().CHECKED());
  EXPECT_EQ(page.MYRBGEINGABE(), "1");
  BBROWSER& g = grid(*w);
  g.CURRENTCOLUMN(5);
  g.pressKey('2', Modifiers(), QStringLiteral("2"));
  EXPECT_EQ(g.EDITCONTROL(), nullptr);
  EXPECT_EQ(stored(recnoOf("Adler"), "NOTE03"), "3");
}

TEST_F(GradeEntryTest, AClassWithoutGradeTypeKeepsEntryOff) {
  addClass(2, "8b", 10, 8, "1", "");
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  {
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    choose(w->CMBKLASSE(), 2);
  }
  ASSERT_EQ(w->KLASSENID(), 2);
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  w->page1().oDCPSHEINGABE().CLICK();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(), kNoGradeTypeText);
  EXPECT_EQ(script.shown()[0].caption, "Hinweis");
  EXPECT_EQ(w->page1().oDCPSHEINGABE().CAPTION(), "Eingabe einschalten");
  EXPECT_FALSE(w->LNOTENEINGABE());
  EXPECT_FALSE(grid(*w).EDITABLE());
  EXPECT_TRUE(w->CMBKLASSE().ISENABLED());
}

TEST_F(GradeEntryTest, SwitchingOnEditsTheFirstGradeCellOfTheSamePupilUnderItsLock) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  w->SKIPNEXT();  // Berg
  const int64_t berg = recnoOf("Berg");
  BoxScript script;
  w->page1().oDCPSHEINGABE().CLICK();
  BBROWSER& g = grid(*w);
  EXPECT_EQ(w->page1().oDCPSHEINGABE().CAPTION(), "Eingabe ausschalten");
  EXPECT_TRUE(w->LNOTENEINGABE());
  EXPECT_FALSE(w->CMBKLASSE().ISENABLED());
  EXPECT_TRUE(w->page1().RBDFACH().ISENABLED());
  EXPECT_FALSE(g.GETOPENCOLUMN(1)->EDITABLE());
  EXPECT_FALSE(g.GETOPENCOLUMN(2)->EDITABLE());
  ASSERT_NE(g.EDITCONTROL(), nullptr);
  EXPECT_EQ(g.CURRENTCOLUMN(), 3);  // "Verh", the first grade column
  EXPECT_EQ(w->SCHUELERSERVER()->RECNO(), berg);
  EXPECT_EQ(w->page1().lockedRecord(), berg);
  OtherWorkstation other(data_);
  EXPECT_FALSE(other.lock(berg));
  EXPECT_TRUE(other.lock(recnoOf("Adler")));  // other pupils stay free
  other.unlock();

  // The name cells take no edit while entry is on.
  g.EDITABANDON();
  g.CURRENTCOLUMN(1);
  EXPECT_FALSE(g.EDIT());
  g.CURRENTCOLUMN(3);
  ASSERT_TRUE(g.EDIT());
  EXPECT_FALSE(other.lock(berg));

  w->page1().oDCPSHEINGABE().CLICK();  // off: the open edit ends, its lock goes
  EXPECT_EQ(g.EDITCONTROL(), nullptr);
  EXPECT_EQ(w->page1().lockedRecord(), 0);
  EXPECT_TRUE(other.lock(berg));
  other.unlock();
  EXPECT_EQ(w->page1().oDCPSHEINGABE().CAPTION(), "Eingabe einschalten");
  EXPECT_FALSE(w->LNOTENEINGABE());
  EXPECT_FALSE(g.EDITABLE());
  EXPECT_TRUE(w->CMBKLASSE().ISENABLED());
  EXPECT_TRUE(w->page1().RBDFACH().PRESSED());
  EXPECT_FALSE(w->page1().RBDFACH().ISENABLED());
  EXPECT_EQ(w->SCHUELERSERVER()->RECNO(), berg);
}

TEST_F(GradeEntryTest, APupilHeldElsewhereGetsTheBoxAndNoEditor) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  const int64_t adler = recnoOf("Adler");
  OtherWorkstation other(data_);
  ASSERT_TRUE(other.lock(adler));
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  w->page1().oDCPSHEINGABE().CLICK();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(), kPupilBusyText);
  EXPECT_EQ(script.shown()[0].caption, "Info");
  EXPECT_EQ(script.shown()[0].icon, BoxIcon::Information);
  EXPECT_EQ(grid(*w).EDITCONTROL(), nullptr);
  EXPECT_EQ(w->page1().lockedRecord(), 0);
  EXPECT_TRUE(w->LNOTENEINGABE());
  // Another pupil can be edited meanwhile.
  w->SCHUELERSERVER()->GOTO(recnoOf("Berg"));
  grid(*w).CURRENTCOLUMN(5);
  EXPECT_TRUE(grid(*w).EDIT());
  EXPECT_TRUE(type(grid(*w), "1"));
  EXPECT_EQ(stored(recnoOf("Berg"), "NOTE03"), "1");
  other.unlock();
}

struct GradeCase {
  const char* typed;
  bool accepted;
  const char* stored;  // what the file holds afterwards
};

class GradeCheckTest : public GradeEntryTest {
 protected:
  // Runs the cases one after the other in the open column at position of Adler's row; the file is read
  // back after each case: the typed text when accepted, the value before when refused.
  void run(DTAZEUGNIS& w, int column, const char* field, const std::vector<GradeCase>& cases) {
    BBROWSER& g = grid(w);
    const int64_t adler = recnoOf("Adler");
    for (const GradeCase& c : cases) {
      const std::string before = stored(adler, field);
      w.SCHUELERSERVER()->GOTO(adler);
      g.CURRENTCOLUMN(column);
      ASSERT_TRUE(g.EDIT()) << c.typed;
      EXPECT_EQ(type(g, c.typed), c.accepted) << "\"" << c.typed << "\" in column " << column;
      EXPECT_EQ(stored(adler, field), c.accepted ? std::string(c.stored) : before) << c.typed;
      if (!c.accepted) {
        ASSERT_NE(g.EDITCONTROL(), nullptr) << "the editor stays open after \"" << c.typed << "\"";
        EXPECT_EQ(g.EDITCONTROL()->TEXTVALUE().toStdString(), c.typed);
        EXPECT_EQ(w.page1().lockedRecord(), adler);  // still held while the editor is open
        g.EDITABANDON();
      }
      EXPECT_EQ(w.page1().lockedRecord(), 0) << c.typed;
    }
  }
  DTAZEUGNIS* switchedOn() {
    DTAZEUGNIS* w = openWindow();
    if (!w) return nullptr;
    w->page1().oDCPSHEINGABE().CLICK();
    grid(*w).EDITABANDON();
    return w;
  }
};

TEST_F(GradeCheckTest, WholeGradesFollowTheGradeWordsInSubjectColumns) {
  BoxScript script;
  DTAZEUGNIS* w = switchedOn();
  ASSERT_NE(w, nullptr);
  run(*w, 5, "NOTE03",
      {{"2", true, "2"},
       {" 2 ", true, " 2"},
       {"g2", true, "g2"},
       {"G2", true, "G2"},
       {"M2", true, "M2"},
       {"E2", false, ""},
       {"7", false, ""},
       {"05", false, ""},
       {"G", false, ""},
       {"4-", false, ""},  // the conduct rule holds in columns 3 and 4 only
       {"1,5", false, ""},
       {"", true, ""}});  // clearing is always allowed
}

TEST_F(GradeCheckTest, ConductAndCooperationTakeOneToFour) {
  BoxScript script;
  DTAZEUGNIS* w = switchedOn();
  ASSERT_NE(w, nullptr);
  const std::vector<GradeCase> cases = {{"1", true, "1"},  {"4", true, "4"},   {"4-", true, "4-"}, {"3+", true, "3+"},
                                        {"1,5", true, "1,5"}, {"5", false, ""}, {"4,5", false, ""}, {"0", false, ""},
                                        {"x", false, ""},  {"", true, ""}};
  run(*w, 3, "NOTE01", cases);
  run(*w, 4, "NOTE02", cases);
}

TEST_F(GradeCheckTest, InformationGradesAndPointsHaveOnlyTheirGradeWords) {
  addGradeWords("I", {{"sg", 1}});  // a grade word in small letters can never be entered
  addClass(2, "7i", 10, 7, "1", "Infonoten");
  addClass(3, "7p", 10, 7, "1", "Punkte");
  addPupil(2, "Adler", "Ina", "w", 0, {{"NOTE03", "3"}});
  addPupil(3, "Adler", "Paul", "m", 0, {{"NOTE03", "3"}});
  BoxScript script;
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  choose(w->CMBKLASSE(), 2);
  ASSERT_EQ(w->KLASSENID(), 2);
  w->page1().oDCPSHEINGABE().CLICK();
  grid(*w).EDITABANDON();
  // No conduct columns: column 3 is the subject D (NOTE03).
  run(*w, 3, "NOTE03", {{"5", true, "5"}, {"4-", false, ""}, {"sg", false, ""}, {"SG", false, ""}, {"m1", true, "m1"}});
  w->page1().oDCPSHEINGABE().CLICK();

  choose(w->CMBKLASSE(), 3);
  ASSERT_EQ(w->KLASSENID(), 3);
  w->page1().oDCPSHEINGABE().CLICK();
  grid(*w).EDITABANDON();
  // No grade words for points: any text that fits the field; a longer one is refused, never cut.
  run(*w, 3, "NOTE03", {{"abcd", true, "abcd"}, {"15 P", true, "15 P"}, {"12345", false, ""}});
}

TEST_F(GradeEntryTest, TheOverwriteWarningAsksForAFilledCellOnly) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE1& page = w->page1();
  page.oDCPSHEINGABE().CLICK();
  BBROWSER& g = grid(*w);
  g.EDITABANDON();
  page.CHKWARNUNG().CHECKED(true);
  const int64_t adler = recnoOf("Adler");
  const int64_t berg = recnoOf("Berg");
  OtherWorkstation other(data_);

  // "Nein": the grade stays, the cursor goes one pupil down, the lock is given back.
  script.reply(BOXREPLYNO);
  g.CURRENTCOLUMN(5);
  EXPECT_FALSE(g.EDIT());
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(), kOverwriteQuestion);
  EXPECT_EQ(script.shown()[0].caption, "Abfrage");
  EXPECT_EQ(script.shown()[0].icon, BoxIcon::Question);
  EXPECT_EQ(script.shown()[0].defaultButton, BOXREPLYNO);
  EXPECT_EQ(g.EDITCONTROL(), nullptr);
  EXPECT_EQ(w->SCHUELERSERVER()->RECNO(), berg);
  EXPECT_EQ(stored(adler, "NOTE03"), "3");
  EXPECT_TRUE(other.lock(adler));
  other.unlock();

  // An empty cell asks nothing.
  EXPECT_TRUE(g.EDIT());
  EXPECT_EQ(script.shown().size(), 1u);
  EXPECT_TRUE(type(g, "2"));

  // "Ja": the edit goes on.
  w->SCHUELERSERVER()->GOTO(adler);
  g.CURRENTCOLUMN(5);
  script.reply(BOXREPLYYES);
  EXPECT_TRUE(g.EDIT());
  EXPECT_TRUE(type(g, "1"));
  EXPECT_EQ(stored(adler, "NOTE03"), "1");
  EXPECT_EQ(stored(berg, "NOTE03"), "2");
}

TEST_F(GradeEntryTest, TheEntryOrdersMoveDownASubjectOrAlongAPupil) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE1& page = w->page1();
  BBROWSER& g = grid(*w);
  page.oDCPSHEINGABE().CLICK();
  const int64_t adler = recnoOf("Adler");

  // "nach Fach": after a stored grade the cursor is on the next pupil, same column.
  EXPECT_TRUE(type(g, "2"));
  EXPECT_EQ(w->SCHUELERSERVER()->RECNO(), recnoOf("Berg"));
  EXPECT_EQ(g.CURRENTCOLUMN(), 3);
  EXPECT_EQ(g.EDITCONTROL(), nullptr);

  // "nach Schüler": the editor opens on the next grade cell of the same pupil.
  w->SCHUELERSERVER()->GOTO(adler);
  g.CURRENTCOLUMN(4);
  page.RBDSCHUELER().CLICK();
  EXPECT_EQ(g.AUTOEDIT(), Symbol("PERMANENT"));
  EXPECT_EQ(page.MYRBGEINGABE(), "2");
  ASSERT_NE(g.EDITCONTROL(), nullptr);
  EXPECT_TRUE(type(g, "3"));
  ASSERT_NE(g.EDITCONTROL(), nullptr);
  EXPECT_EQ(g.CURRENTCOLUMN(), 5);
  EXPECT_EQ(w->SCHUELERSERVER()->RECNO(), adler);
  EXPECT_EQ(page.lockedRecord(), adler);
  EXPECT_TRUE(type(g, "4"));
  EXPECT_EQ(stored(adler, "NOTE01"), "2");
  EXPECT_EQ(stored(adler, "NOTE02"), "3");
  EXPECT_EQ(stored(adler, "NOTE03"), "4");

  // Off and on again: "nach Fach".
  page.oDCPSHEINGABE().CLICK();
  EXPECT_TRUE(page.RBDFACH().PRESSED());
  EXPECT_EQ(g.AUTOEDIT(), Symbol("EXCEL"));
  page.oDCPSHEINGABE().CLICK();
  EXPECT_TRUE(page.RBDFACH().PRESSED());
  EXPECT_EQ(g.AUTOEDIT(), Symbol("EXCEL"));
  g.EDITABANDON();
}

TEST_F(GradeEntryTest, TheLockLastsThroughTheWriteAndEndsOnEveryRoad) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  BBROWSER& g = grid(*w);
  const int64_t adler = recnoOf("Adler");
  OtherWorkstation other(data_);
  w->page1().oDCPSHEINGABE().CLICK();

  // The editor shows what the file holds now, not what the grid read before.
  g.EDITABANDON();
  {
    DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"), Usual(true), Usual(false));
    t.GOTO(adler);
    ASSERT_TRUE(t.FIELDPUT("NOTE03", Usual(std::string("5"))));
    ASSERT_TRUE(t.COMMIT());
  }
  g.CURRENTCOLUMN(5);
  ASSERT_TRUE(g.EDIT());
  EXPECT_EQ(g.EDITCONTROL()->TEXTVALUE(), "5");
  // The editor does not cut what is typed or pasted; the check refuses it.
  ASSERT_NE(g.EDITCONTROL()->lineEdit(), nullptr);
  g.EDITCONTROL()->TEXTVALUE(QStringLiteral("1 2 3"));
  EXPECT_EQ(g.EDITCONTROL()->TEXTVALUE(), "1 2 3");
  EXPECT_FALSE(g.EDITCLOSE());
  EXPECT_EQ(stored(adler, "NOTE03"), "5");
  EXPECT_FALSE(other.lock(adler));
  // Accepted: written and committed, then free at once.
  EXPECT_TRUE(type(g, "2"));
  EXPECT_EQ(stored(adler, "NOTE03"), "2");
  EXPECT_TRUE(other.lock(adler));
  other.unlock();

  // Abandoned: free at once.
  w->SCHUELERSERVER()->GOTO(adler);
  ASSERT_TRUE(g.EDIT());
  EXPECT_FALSE(other.lock(adler));
  g.EDITABANDON();
  EXPECT_TRUE(other.lock(adler));
  other.unlock();

  // The window closed with an editor open: free.
  ASSERT_TRUE(g.EDIT());
  EXPECT_FALSE(other.lock(adler));
  w->PSHCLOSE();
  EXPECT_TRUE(other.lock(adler));
  other.unlock();
  EXPECT_EQ(stored(adler, "NOTE03"), "2");
}

TEST_F(GradeEntryTest, ScreenshotOfTheGradesPageWithEntryOn) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  w->page1().oDCPSHEINGABE().CLICK();
  screenshot(*w, "noten_eingabe.png");
  grid(*w).EDITABANDON();
}

}  // namespace
}  // namespace mv::testing
