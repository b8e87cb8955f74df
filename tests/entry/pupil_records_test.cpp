// "Schülerdaten" of the entry window over real tables: the choice, adding a pupil to the class shown,
// editing the current pupil under its lock, and deleting it with exactly its texts, each record locked
// first, so that a record another workstation holds stops the delete before anything is deleted.
#include <gtest/gtest.h>

#include <algorithm>

#include "grade_entry_fixture.h"
#include "schoolyear/dlgaddpupil.h"
#include "schoolyear/pupil_master_data.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// The tests queue the answers to the coming boxes in a BoxScript, click the button of the real
// window, and then compare the grid with what the tables hold. The answers must be queued before
// the click, because the dialogs open and close inside it. Expectations placed inside a dialog's
// answer therefore check the state while that dialog is still open.
class PupilRecordsTest : public GradeEntryTest {
 protected:
  // Answers the choice "Schülerdaten" with the radio button of that value ("1", "2", "3").
  static void choice(BoxScript& script, const std::string& value) {
    // The value is captured by copy because the answer runs only when the dialog opens, after this
    // function has returned.
    script.dialog([value](DIALOGWINDOW& d) {
      // Anything other than "1" or "2" picks deletion. The cast to a reference throws if a
      // different dialog turns up.
      auto& c = dynamic_cast<DLGSCHUELERDATENWAHL&>(d);
      (value == "1" ? c.RBDADD() : value == "2" ? c.RBDEDIT() : c.RBDKILL()).CLICK();
      c.oDCPSHOK().CLICK();
    });
  }
  // Sorted so that comparisons with a fixed list don't depend on the record order in the table.
  std::vector<std::string> sortedTexts() {
    std::vector<std::string> t = texts();
    std::sort(t.begin(), t.end());
    return t;
  }
};

TEST_F(PupilRecordsTest, CancellingTheChoiceChangesNothing) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  script.dialog([](DIALOGWINDOW& d) {
    auto& c = dynamic_cast<DLGSCHUELERDATENWAHL&>(d);
    // Editing ("2") is preselected, not deletion.
    EXPECT_EQ(c.ERGEBNIS(), "2");
    c.oDCPSHCANCEL().CLICK();
  });
  w->oDCPSHSCHUELERDATEN().CLICK();
  EXPECT_EQ(surnames(grid(*w)), (std::vector<std::string>{"Adler", "Berg", "Czerny"}));
}

TEST_F(PupilRecordsTest, AddingGivesTheNextBarcodeAndShowsThePupilInTheRebuiltGrid) {
  addClass(2, "8b", 10, 8);
  // The jump puts the highest barcode into class 2. A number counted from class 1 alone would miss
  // the 0000042 expected below.
  barcodes_ = 40;
  addPupil(2, "Zorn", "Udo");  // 0000041, the highest barcode of the whole table
  {
    DBKLASSEN_VO k(Usual(data_ + "Klassen.dbf"));
    for (k.GOTOP(); !k.EOF(); k.SKIP())
      if (k.ID_KLASSE() == 1) {
        // The new pupil's ID_FORM is compared with this 17 later, so it has to come from the class
        // record and not from a default.
        ASSERT_TRUE(k.FIELDPUT("ID_FORM", Usual(int64_t{17})));
      }
    k.CLOSE();
  }
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  w->page1().oDCPSHEINGABE().CLICK();  // grade entry on: switched off before the dialog opens
  choice(script, "1");
  script.dialog([&](DIALOGWINDOW& d) {
    auto& p = dynamic_cast<DLGADDPUPIL&>(d);
    EXPECT_EQ(p.CAPTION(), QString::fromUtf8("Schüler hinzufügen"));
    EXPECT_FALSE(w->LNOTENEINGABE());
    EXPECT_EQ(w->page1().lockedRecord(), 0);
    p.ZUNAME("Bauer");
    p.VORNAME("Lea");
    p.GESCHLECHT("weibl.");
    p.GEBURTSDATUM("31.02.2015");  // no date: stored empty
    p.oDCPSHOK().CLICK();
  });
  w->oDCPSHSCHUELERDATEN().CLICK();
  const int64_t bauer = recnoOf("Bauer");
  ASSERT_GT(bauer, 0);
  // Read through a table object of its own, so the checks see the stored record and not the
  // window's view.
  DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"), Usual(true), Usual(true));
  t.GOTO(bauer);
  // 0000041 plus one, with a trailing blank that fills the field to eight characters.
  EXPECT_EQ(t.BARCODE(), "0000042 ");
  EXPECT_EQ(t.ID_KLASSE(), 1);
  EXPECT_EQ(t.ID_FORM(), 17);
  EXPECT_EQ(platform::RTRIM(t.GESCHLECHT()), "w");
  EXPECT_TRUE(t.GEB_DATUM().isEmpty());
  // The grid shows the class with the new pupil in its place, the new pupil current.
  EXPECT_EQ(surnames(grid(*w)), (std::vector<std::string>{"Adler", "Bauer", "Berg", "Czerny"}));
  EXPECT_EQ(w->SCHUELERSERVER()->RECNO(), bauer);
  EXPECT_TRUE(w->CMBKLASSE().ISENABLED());
  EXPECT_EQ(w->page1().oDCPSHEINGABE().CAPTION(), "Eingabe einschalten");
}

TEST_F(PupilRecordsTest, EditingKeepsThePupilLockedWhileTheDialogIsOpen) {
  {
    DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"));
    t.GOTO(2);
    // Record 2 must be Berg's, since the dialog and the final check read this value from Berg. The
    // list counts items from one: stored 2 shows as item 3 and must come back as 2.
    ASSERT_TRUE(t.FIELDPUT("RELU_ART", Usual(int64_t{2})));
    t.CLOSE();
  }
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  w->SKIPNEXT();  // Berg
  const int64_t berg = recnoOf("Berg");
  BoxScript script;
  choice(script, "2");
  script.dialog([&](DIALOGWINDOW& d) {
    auto& p = dynamic_cast<DLGADDPUPIL&>(d);
    EXPECT_EQ(p.CAPTION(), "Schülerdaten bearbeiten");
    EXPECT_EQ(p.ZUNAME(), "Berg");
    EXPECT_EQ(p.CMBRELU_ART().CURRENTITEMNO(), 3);
    // The lock is tried from inside the open dialog, the only moment at which the edit's own lock
    // can be observed.
    OtherWorkstation other(data_);
    EXPECT_FALSE(other.lock(berg));
    p.ZUNAME("Bergmann");
    p.oDCPSHOK().CLICK();
  });
  w->oDCPSHSCHUELERDATEN().CLICK();
  EXPECT_EQ(stored(berg, "ZUNAME_S"), "Bergmann");
  DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"), Usual(true), Usual(true));
  t.GOTO(berg);
  EXPECT_EQ(t.RELU_ART(), 2);
  EXPECT_EQ(t.ID_KLASSE(), 1);
  EXPECT_EQ(w->SCHUELERSERVER()->RECNO(), berg);
  EXPECT_EQ(platform::RTRIM(grid(*w).cellText(grid(*w).currentRow(), 1).toStdString()), "Bergmann");
  // The same attempt now succeeds, so closing the dialog has released the record.
  OtherWorkstation other(data_);
  EXPECT_TRUE(other.lock(berg));
}

TEST_F(PupilRecordsTest, DeletingTakesThePupilAndExactlyItsTexts) {
  addText("0000001", 1, "{\\rtf1 a}");
  addText("0000001", 2, "{\\rtf1 b}");
  addText("00000011", 1, "{\\rtf1 c}");  // a barcode that merely begins alike
  addText("0000002", 1, "{\\rtf1 d}");
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  // "Nein": nothing.
  choice(script, "3");
  script.reply(BOXREPLYNO);
  w->oDCPSHSCHUELERDATEN().CLICK();
  // The choice dialog counts as a shown box too: index 0 is the choice, index 1 the question.
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[1].text, "Den Schüler Adler, Max wirklich löschen?");
  EXPECT_EQ(script.shown()[1].caption, "Abfrage");
  EXPECT_EQ(script.shown()[1].defaultButton, BOXREPLYNO);
  EXPECT_EQ(surnames(grid(*w)), (std::vector<std::string>{"Adler", "Berg", "Czerny"}));
  EXPECT_EQ(sortedTexts().size(), 4u);
  // "Ja".
  choice(script, "3");
  script.reply(BOXREPLYYES);
  w->oDCPSHSCHUELERDATEN().CLICK();
  EXPECT_EQ(surnames(grid(*w)), (std::vector<std::string>{"Berg", "Czerny"}));
  EXPECT_EQ(recnoOf("Adler"), 0);
  // Of four texts the two of 0000001 are gone. A comparison by leading characters would have taken
  // 00000011 as well.
  EXPECT_EQ(sortedTexts(), (std::vector<std::string>{"00000011/1", "0000002/1"}));
}

TEST_F(PupilRecordsTest, ARecordHeldElsewhereStopsTheDeleteBeforeAnythingIsDeleted) {
  addText("0000001", 1, "{\\rtf1 a}");
  addText("0000001", 2, "{\\rtf1 b}");
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  {
    // A text of the pupil held elsewhere.
    DBGESAMTVERBAL_VO held(Usual(data_ + "Verbal.dbf"));
    // Record 2 is the pupil's second text. A delete that locked and removed text by text would
    // already have lost 0000001/1 when it met this lock.
    ASSERT_TRUE(held.RLOCK(2));
    choice(script, "3");
    script.reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    w->oDCPSHSCHUELERDATEN().CLICK();
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[2].caption, "Hinweis");
    EXPECT_TRUE(script.shown()[2].text.startsWith("Ein Text dieses Schülers wird gerade"));
    EXPECT_EQ(sortedTexts(), (std::vector<std::string>{"0000001/1", "0000001/2"}));
    EXPECT_GT(recnoOf("Adler"), 0);
    // Released so that the next part is stopped by the pupil's lock alone.
    held.UNLOCK();
  }
  {
    // The pupil held elsewhere.
    OtherWorkstation other(data_);
    ASSERT_TRUE(other.lock(recnoOf("Adler")));
    // Without this the three boxes of the first attempt would still be counted, giving six instead
    // of three.
    DialogBroker::instance().clearShown();
    choice(script, "3");
    script.reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    w->oDCPSHSCHUELERDATEN().CLICK();
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[2].text.toStdString(), kPupilLockedText);
    // Both texts were free this time, yet they remain, because the pupil's record has to be locked
    // before the first text goes.
    EXPECT_EQ(sortedTexts().size(), 2u);
    EXPECT_GT(recnoOf("Adler"), 0);
  }
  EXPECT_EQ(surnames(grid(*w)), (std::vector<std::string>{"Adler", "Berg", "Czerny"}));
}

}  // namespace
}  // namespace mv::testing
