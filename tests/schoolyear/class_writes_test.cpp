// The class-wide writes: languages and religion entered for one class ("Klassenweise Eingabe") and the
// report dates per class ("Zeugnisdatum festlegen/ändern") copied into the pupils. The pupils are read
// back from the table; pupils of other classes and pupils another workstation holds stay as they were.
#include <QDialog>
#include <QPushButton>

#include "platform/gui/bbrowser.h"
#include "platform/runtime/date.h"
#include "schoolyear/class_writes.h"
#include "schoolyear/dlgklassen_sprache.h"
#include "schoolyear/dlgzeugdatum.h"
#include "class_setup_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::CTOD;
using platform::Date;
using platform::DTOC;

// Runs the class-wide writes through their dialogs and by direct call, then reads the tables back
// to see which pupils changed. A test that goes through the shell first queues a function that
// works the dialog; the replies to the message boxes are queued in the order the boxes will come
// up. The command dispatched afterwards opens the dialog and uses up that queue, and
// boxes().shown() keeps dialog and boxes in order of appearance. Pupils 0000001 and 0000002 are in
// 2b (id 11), 0000003 in 9z (id 13) and 0000004 in 10x (id 12), so each write has neighbours to
// compare with.
class ClassWrites : public ClassSetupTest {
 protected:
  void SetUp() override {
    ClassSetupTest::SetUp();
    // All four pupils start with the same filled fields, so a write that strays into another class
    // or clears a field with an empty entry shows up. RELU_ART starts at 2 because the kind "---"
    // is stored as 0 and must differ from the start.
    for (const char* barcode : {"0000001", "0000002", "0000003", "0000004"}) {
      setPupil(barcode, "SPRACHE1", Usual("Englisch"));
      setPupil(barcode, "RELUNTER", Usual("rk"));
      setPupil(barcode, "RELU_ART", Usual(int64_t{2}));
    }
  }
  // A pupil without a date gives "  .  .    ", the text the tests compare with for "not written".
  std::string date(const char* barcode) const { return DTOC(pupilField(barcode, "Z_DATUM").asDate()); }
};

// Chooses class n (1 = first) of the class list as the user does.
void chooseClass(DLGKLASSEN_SPRACHE& dlg, int n) { dlg.CMBKLASSE().SELECTITEM(n); }

TEST_F(ClassWrites, LanguagesReachOnlyTheChosenClassAndOnlyTheFilledFields) {
  WINSHELL shell(ShellMode::Admin);
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGKLASSEN_SPRACHE&>(d);
    EXPECT_EQ(d.CAPTION(), "Klassenweise Eingabe");
    EXPECT_EQ(dlg.CMBKLASSE().ITEMCOUNT(), 4);
    EXPECT_EQ(dlg.CMBKLASSE().GETITEM(1), "2b   (GS2b)");
    EXPECT_EQ(dlg.CMBKLASSE().CURRENTITEMNO(), 0) << "no class chosen at first";
    ASSERT_EQ(dlg.CMBRELU_ART().ITEMCOUNT(), 4);
    EXPECT_EQ(dlg.CMBRELU_ART().GETITEM(2), "konfessionell-kooperativ erteilt");
    EXPECT_EQ(dlg.oDCPSHRELUNTER().TOOLTIPTEXT(), "Definitionen aufrufen");
    screenshot(d, "klassenweise_eingabe.png");

    // The reply has to be queued before the click, because the click returns only after its box
    // has been answered.
    boxes().reply(BOXREPLYOKAY);
    dlg.oDCPSHEINGABEN().CLICK();  // nothing entered

    // The blanks around the word are deliberate: the dialog keeps them, the table must not.
    dlg.SLESPRACHE2().TEXTVALUE("  Französisch ");
    boxes().reply(BOXREPLYOKAY);
    dlg.oDCPSHEINGABEN().CLICK();  // no class chosen: refused, nothing written

    chooseClass(dlg, 1);  // 2b, id 11
    // A No ends the write without a report box, so the next box in the list is already the
    // question of the second attempt.
    boxes().reply(BOXREPLYNO);
    dlg.oDCPSHEINGABEN().CLICK();  // declined
    EXPECT_EQ(pupilText("0000001", "SPRACHE2"), "");

    boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    dlg.oDCPSHEINGABEN().CLICK();
    EXPECT_EQ(dlg.SLESPRACHE2().TEXTVALUE(), "  Französisch ") << "the entries stay for the next class";

    // A second class: a language cut to the field, the kind "---" written as 0.
    chooseClass(dlg, 2);  // 9z, id 13
    // The entries outlive a write, so SPRACHE2 must be emptied here or pupil 0000003 would get
    // "Französisch" as well.
    dlg.SLESPRACHE2().TEXTVALUE("");
    dlg.SLESPRACHE4().TEXTVALUE("Altgriechisch und Latein");
    dlg.CMBRELU_ART().SELECTITEM(1);
    boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    dlg.oDCPSHEINGABEN().CLICK();
    dlg.oDCPSHCLOSE().CLICK();
  });
  shell.dispatch("KLASSEN_SPRACHEN");
  const auto& shown = boxes().shown();
  // The dialog itself is entry 0, followed by seven boxes: nothing entered, no class, the question
  // answered No, then question and report for each of the two classes written.
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[1].text, "Es gibt nichts zum Eintragen!");
  EXPECT_EQ(shown[1].caption, "Information");
  EXPECT_EQ(shown[2].text, "Bitte wählen Sie zuerst eine Klasse aus.");
  EXPECT_EQ(shown[3].caption, "Abfrage");
  EXPECT_EQ(shown[3].text,
            "Sollen diese Eingaben wirklich bei ALLEN Schülern der ausgewählten Klasse eingetragen werden?");
  EXPECT_EQ(shown[3].defaultButton, BOXREPLYNO);
  EXPECT_EQ(shown[5].text, "Gewünschte Eintragungen wurden vorgenommen!");

  for (const char* b : {"0000001", "0000002"}) {
    SCOPED_TRACE(b);
    // pupilText trims on the right only, so this also proves that the leading blanks were removed
    // before the write.
    EXPECT_EQ(pupilText(b, "SPRACHE2"), "Französisch");
    EXPECT_EQ(pupilText(b, "SPRACHE1"), "Englisch") << "an empty entry clears nothing";
    EXPECT_EQ(pupilText(b, "SPRACHE4"), "");
    EXPECT_EQ(pupilText(b, "RELUNTER"), "rk");
    // No kind was chosen for the first class, which must leave the field alone; that is different
    // from choosing "---", which writes 0.
    EXPECT_EQ(pupilField(b, "RELU_ART").asInteger(), 2);
  }
  EXPECT_EQ(pupilText("0000003", "SPRACHE2"), "");
  // The field takes 20 characters: "Altgriechisch und " is 18 long, so two letters of "Latein"
  // remain.
  EXPECT_EQ(pupilText("0000003", "SPRACHE4"), "Altgriechisch und La");
  EXPECT_EQ(pupilField("0000003", "RELU_ART").asInteger(), 0);
  EXPECT_EQ(pupilText("0000004", "SPRACHE2"), "") << "pupils of other classes are never touched";
  EXPECT_EQ(pupilField("0000004", "RELU_ART").asInteger(), 2);
}

// Works the dialog object directly, without running it through the shell, so the list of shown
// boxes starts with the question and not with a dialog.
TEST_F(ClassWrites, ReligionLabelStepsAndIsWrittenWithoutTouchingLockedPupils) {
  DLGKLASSEN_SPRACHE dlg(nullptr);
  EXPECT_EQ(dlg.TXTRELUNTER().CAPTION(), "");
  std::vector<std::string> steps;
  for (int i = 0; i < 4; ++i) {
    dlg.oDCPSHRELUNTER().CLICK();
    steps.push_back(dlg.TXTRELUNTER().CAPTION().toStdString());
  }
  // The label starts empty, and an empty label steps to "rk"; from there the cycle is "rk", "---",
  // "ev" and round again.
  EXPECT_EQ(steps, (std::vector<std::string>{"rk", "---", "ev", "rk"}));
  // Four clicks ended on "rk", so two more pass "---" and stop at "ev", a value that differs from
  // the "rk" set up for the pupils.
  dlg.oDCPSHRELUNTER().CLICK();
  dlg.oDCPSHRELUNTER().CLICK();  // "ev"
  // Enter presses the default button of a dialog; if this were the default, Enter would step the
  // label on.
  EXPECT_FALSE(dlg.oDCPSHRELUNTER().button()->isDefault());

  chooseClass(dlg, 1);
  // Locks one of the two pupils of 2b. The write must skip that record and still reach the other
  // one, so a lock costs a single pupil and not the whole class.
  lockElsewhere(pupils(), "BARCODE", Usual("0000002"));
  boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
  dlg.PSHEINGABEN();
  releaseOthers();
  EXPECT_EQ(pupilText("0000001", "RELUNTER"), "ev");
  EXPECT_EQ(pupilText("0000002", "RELUNTER"), "rk") << "held by another workstation";
  ASSERT_EQ(boxes().shown().size(), 2u);
  // With a pupil skipped, the closing box is a "Hinweis" with the number left out, in place of the
  // usual message of success.
  EXPECT_EQ(boxes().shown()[1].caption, "Hinweis");
  EXPECT_TRUE(boxes().shown()[1].text.startsWith("Bei 1 Schüler konnte nicht eingetragen werden"))
      << boxes().shown()[1].text.toStdString();
}

TEST_F(ClassWrites, ClassWriteWithoutClassIsRefused) {
  ClassEntries e;
  // One language is filled in, so the refusal can only come from the class id 0 and not from an
  // empty set of entries.
  e.languages[0] = "Spanisch";
  const platform::Result<ClassWriteCount> r = writeClassEntries(0, e);
  EXPECT_FALSE(r);
  EXPECT_EQ(live(pupils(), "SPRACHE1"), (std::vector<std::string>(4, "Englisch")));
}

// Each pupil stands for one case: 0000001 and 0000002 get the date typed in the dialog, 0000003
// loses an individual date to that of its class, and 0000004 keeps its own because its class has
// none.
TEST_F(ClassWrites, ReportDatesAreEditedPerClassAndCopiedIntoThePupilsOnClose) {
  setClass(13, "Z_DATUM", Usual(CTOD("20.07.2025")));
  setClass(31, "Z_DATUM", Usual(CTOD("21.07.2025")));
  setPupil("0000003", "Z_DATUM", Usual(CTOD("01.02.2025")));  // an individual date, overwritten
  setPupil("0000004", "Z_DATUM", Usual(CTOD("03.02.2025")));  // class 12 has no date: kept
  WINSHELL shell(ShellMode::Admin);
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGZEUGDATUM&>(d);
    EXPECT_EQ(d.CAPTION(), "Zeugnisdatum festlegen/ändern");
    EXPECT_EQ(dlg.FIXEDTEXT1().CAPTION(),
              "Beim Einrichten des Zeugnisabschnittes wurde bei allen Klassen das dort eingegebene Zeugnisdatum "
              "eingetragen.");
    BBROWSER& grid = dlg.BBROWSER1();
    EXPECT_EQ(grid.GETOPENCOLUMN(1)->CAPTION(), "Klasse");
    EXPECT_EQ(grid.GETOPENCOLUMN(2)->CAPTION(), "Zeugnisdatum");
    EXPECT_FALSE(grid.GETOPENCOLUMN(2)->CAPTIONVIEW().font->BOLD()) << "plain captions";
    EXPECT_EQ(grid.GETOPENCOLUMN(1)->WIDTH(), 120);
    // The date column takes what the first column leaves, less one pixel, but at least 10: a data
    // area of 400 gives 400 - 120 - 1 = 279.
    EXPECT_EQ(grid.GETOPENCOLUMN(2)->WIDTH(), std::max(10, grid.DATAAREAWIDTH() - 120 - 1));
    // The cell of 9z, second in the list, with the date set for class 13 above.
    EXPECT_EQ(grid.cellText(1, 2), "20.07.2025");
    screenshot(d, "zeugnisdatum_festlegen.png");

    // The window cannot be made smaller than it opened.
    QDialog* window = dlg.dialog();
    const QSize opened = window->size();
    // Qt holds a resize at the window's minimum size, so asking for 40 by 40 shows whether the
    // opening size was made the minimum.
    window->resize(40, 40);
    EXPECT_GE(window->width(), opened.width());
    EXPECT_GE(window->height(), opened.height());

    // 2b gets a date typed into its cell (typing starts the edit); the cell is still open at "Schließen".
    grid.CURRENTCOLUMN(2);
    grid.pressKey('1', {}, "1");
    // A failing ASSERT in here leaves the lambda, not the test; the checks after the dispatch
    // still run.
    ASSERT_NE(grid.EDITCONTROL(), nullptr);
    grid.EDITCONTROL()->TEXTVALUE("15.07.2025");
    boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    // The click has to store the open cell first and copy afterwards. In the other order 0000001
    // and 0000002 would miss the 15.07.2025, since class 11 has no date before this edit.
    dlg.oDCPSHCLOSE().CLICK();
    EXPECT_EQ(dlg.classes(), nullptr) << "the class table is closed";
  });
  shell.dispatch("ZEUGNISDATUM");
  const auto& shown = boxes().shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].caption, "Abfrage");
  EXPECT_EQ(shown[1].text, "Soll das Zeugnis-Datum der Klassen bei den Schülern\r\neingetragen werden?");
  EXPECT_EQ(shown[1].defaultButton, BOXREPLYNO);
  EXPECT_EQ(shown[2].caption, "Info");
  EXPECT_EQ(shown[2].text, "Das Zeugnisdatum der Klassen wurde bei den zugehörigen Schülern eingetragen.");

  EXPECT_EQ(DTOC(classField(11, "Z_DATUM").asDate()), "15.07.2025");
  EXPECT_EQ(date("0000001"), "15.07.2025");
  EXPECT_EQ(date("0000002"), "15.07.2025");
  EXPECT_EQ(date("0000003"), "20.07.2025");
  EXPECT_EQ(date("0000004"), "03.02.2025");
}

TEST_F(ClassWrites, ReportDatesAreCopiedOnlyOnYesAndNeverByTheCloseBox) {
  setClass(11, "Z_DATUM", Usual(CTOD("15.07.2025")));
  WINSHELL shell(ShellMode::Admin);
  // No: the pupils keep their dates; the dates edited stay.
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGZEUGDATUM&>(d);
    BBROWSER& grid = dlg.BBROWSER1();
    // The grid opens on 2b, so one step down is 9z.
    grid.SKIP(1);  // 9z
    grid.CURRENTCOLUMN(2);
    ASSERT_TRUE(grid.EDIT());
    grid.EDITCONTROL()->TEXTVALUE("22.07.2025");
    // The cell is closed and stored before the button is clicked; the No that follows therefore
    // concerns the copy into the pupils and does not take the class date back.
    ASSERT_TRUE(grid.EDITCLOSE());
    boxes().reply(BOXREPLYNO);
    dlg.oDCPSHCLOSE().CLICK();
  });
  shell.dispatch("ZEUGNISDATUM");
  EXPECT_EQ(DTOC(classField(13, "Z_DATUM").asDate()), "22.07.2025");
  EXPECT_EQ(date("0000001"), "  .  .    ");

  // The close box asks nothing; a cell being edited is stored all the same. A text that is no date
  // keeps the window open at "Schließen".
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGZEUGDATUM&>(d);
    BBROWSER& grid = dlg.BBROWSER1();
    grid.CURRENTCOLUMN(2);
    ASSERT_TRUE(grid.EDIT());
    // February has no 31st day, so the grid refuses the text. The click must stop there, before
    // the question about copying, which is why a single reply is queued.
    grid.EDITCONTROL()->TEXTVALUE("31.02.2025");
    boxes().reply(BOXREPLYOKAY);  // the grid's own message on the bad date
    dlg.oDCPSHCLOSE().CLICK();
    EXPECT_TRUE(dlg.isRunning());
    grid.EDITCONTROL()->TEXTVALUE("16.07.2025");
    d.CLOSE();
  });
  shell.dispatch("ZEUGNISDATUM");
  EXPECT_EQ(boxes().shown().size(), 4u) << "two dialogs, the question, the bad date, nothing more";
  EXPECT_EQ(DTOC(classField(11, "Z_DATUM").asDate()), "16.07.2025");
  // Class 11 holds 16.07.2025 by now, yet the pupil is still blank: the close box stores the cell
  // but leaves out the copy.
  EXPECT_EQ(date("0000001"), "  .  .    ");
}

TEST_F(ClassWrites, DateCopyLeavesPupilsWithoutClassOrClassDateAndLockedOnes) {
  setClass(11, "Z_DATUM", Usual(CTOD("15.07.2025")));
  setClass(12, "Z_DATUM", Usual(CTOD("16.07.2025")));
  setPupil("0000003", "ID_KLASSE", Usual(int64_t{777}));  // a class the table does not hold
  setPupil("0000003", "Z_DATUM", Usual(CTOD("01.02.2025")));
  lockElsewhere(pupils(), "BARCODE", Usual("0000002"));
  const platform::Result<ClassWriteCount> done = copyClassDatesIntoPupils();
  releaseOthers();
  ASSERT_TRUE(done);
  // Written are 0000001 and 0000004. 0000002 is locked, and 0000003 counts as neither because its
  // class 777 gives no date to copy.
  EXPECT_EQ(done->written, 2);
  EXPECT_EQ(done->locked, 1);
  EXPECT_EQ(date("0000001"), "15.07.2025");
  EXPECT_EQ(date("0000002"), "  .  .    ");
  EXPECT_EQ(date("0000003"), "01.02.2025");
  EXPECT_EQ(date("0000004"), "16.07.2025");
  // Again: nothing is left to write.
  const platform::Result<ClassWriteCount> again = copyClassDatesIntoPupils();
  ASSERT_TRUE(again);
  // A pupil that already has the date of its class is not written or counted again, so repeating
  // the copy after a lock picks up just the rest.
  EXPECT_EQ(again->written, 1) << "only the pupil that was held before";
}

}  // namespace
}  // namespace mv::testing
