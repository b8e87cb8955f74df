// The deletions of the school-year setup over a small school: both answers of every question, the
// wait window, the refusals that write nothing while others are registered or hold a table, and the
// messages after a failed write that was taken back.
#include "schoolyear/deletion_commands.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "core/shell/winshell.h"
#include "tests/datacheck/deletion_fixture.h"
#include "tests/support/registrations.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYNO;
using platform::gui::BOXREPLYOKAY;
using platform::gui::BOXREPLYYES;

// ---- the class ----

TEST_F(DeletionTest, DeleteClassBothAnswers) {
  struct Case { int answer; DeletionOutcome outcome; const char* report; };
  // The No case runs first on the same school: it must leave everything in place for the Yes case
  // to delete.
  const Case cases[] = {{BOXREPLYNO, DeletionOutcome::Cancelled, "Klasse 5a   (5a) wurde NICHT gelöscht!"},
                        {BOXREPLYYES, DeletionOutcome::Deleted, "Klasse 5a   (5a) wurde gelöscht!"}};
  for (const Case& c : cases) {
    // A fresh set of boxes for each case, so the indices into shown() start at 0 again.
    boxes_.emplace();
    boxes().reply(c.answer).reply(BOXREPLYOKAY);
    QString waitText;
    // The hook serves as a probe here. It is called while the deletion writes, the one moment when
    // the wait window can be seen, and returns true so that each write goes ahead. After a No it
    // is not called and waitText stays empty.
    setDeletionFaultHook([&](std::string_view, int64_t, bool) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Löschen")
          for (QLabel* l : w->findChildren<QLabel*>()) waitText = l->text();
      return true;
    });
    EXPECT_EQ(confirmAndDeleteClass(nullptr, {"5a   (5a)", 10}), c.outcome);
    ASSERT_EQ(boxes().shown().size(), 2u);
    const auto& question = boxes().shown()[0];
    EXPECT_EQ(question.caption, "Abfrage");
    EXPECT_EQ(question.text, "Klasse 5a   (5a) tatsächlich löschen?");
    EXPECT_EQ(question.defaultButton, BOXREPLYNO);
    EXPECT_EQ(boxes().shown()[1].caption, "Hinweis");
    EXPECT_EQ(boxes().shown()[1].text.toStdString(), c.report);
    EXPECT_EQ(waitText.toStdString(), c.outcome == DeletionOutcome::Deleted ? "Klasse 5a   (5a) wird gelöscht..." : "");
  }
  // Class 10 had the pupils 0000001, 0000002 and 0000005. Their texts go too, while the text with
  // an empty barcode belongs to none of them and stays.
  EXPECT_EQ(live(schueler(), "BARCODE"), (std::vector<std::string>{"0000003", "00000010", "0000006"}));
  EXPECT_EQ(live(verbal(), "BARCODE"), (std::vector<std::string>{"0000003", "00000010", "", "0000006"}));
  EXPECT_EQ(live(klassen(), "ID_KLASSE"), (std::vector<std::string>{"20", "30"}));
}

TEST_F(DeletionTest, DeleteClassWithoutPupilsOrWithoutClassRecord) {
  // Two replies for each of the two deletions, used up in this order.
  boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY).reply(BOXREPLYYES).reply(BOXREPLYOKAY);
  // Class 30 has no pupils, so just its class record goes.
  EXPECT_EQ(confirmAndDeleteClass(nullptr, {"7c", 30}), DeletionOutcome::Deleted);
  EXPECT_EQ(live(schueler(), "BARCODE"), allPupils());
  EXPECT_EQ(live(klassen(), "ID_KLASSE"), (std::vector<std::string>{"10", "20"}));
  // The reverse: id 40 has a pupil, 0000006, but no class record. The pupil and its text are
  // deleted all the same, and the missing record does not count as a failure.
  EXPECT_EQ(confirmAndDeleteClass(nullptr, {"9x", 40}), DeletionOutcome::Deleted);
  EXPECT_EQ(live(schueler(), "BARCODE"), (std::vector<std::string>{"0000001", "0000002", "0000003", "00000010", "0000005"}));
  EXPECT_EQ(live(verbal(), "BARCODE"), (std::vector<std::string>{"0000001", "0000001", "0000002", "0000003", "00000010", ""}));
  EXPECT_EQ(live(klassen(), "ID_KLASSE"), (std::vector<std::string>{"10", "20"}));
}

TEST_F(DeletionTest, DeleteClassRefusesWhatItCannotHoldAndChangesNothing) {
  const auto before = folderPicture();
  const char* busy = "Im Moment kein Zugriff auf die Datenbank.\r\nSchließen Sie zuerst eventuell offene Datenfenster!";
  for (const std::string& held : {schueler(), verbal(), klassen()}) {
    SCOPED_TRACE(held);
    boxes_.emplace();
    boxes().reply(BOXREPLYOKAY);
    // Opened shared and read-only, the weakest hold there is. The deletion needs each of the three
    // tables for itself, so even this must stop it.
    DBSERVER other(held, true, true);  // a data window on another workstation
    ASSERT_TRUE(other.USED());
    EXPECT_EQ(confirmAndDeleteClass(nullptr, {"5a", 10}), DeletionOutcome::Refused);
    // The one box is the refusal: the tables are tried before the question, so the user is not
    // asked about something that cannot be done.
    EXPECT_EQ(boxTexts(), (std::vector<std::pair<std::string, std::string>>{{"Hinweis", busy}}));
  }
  boxes_.emplace();
  boxes().reply(BOXREPLYOKAY);
  // The last data window closed with the loop, so this refusal comes from the id 0 alone.
  EXPECT_EQ(confirmAndDeleteClass(nullptr, {"", 0}), DeletionOutcome::Refused) << "no class chosen";
  EXPECT_EQ(boxTexts(), (std::vector<std::pair<std::string, std::string>>{
                            {"Hinweis", "Es wurde keine Klasse ausgewählt.\r\nEs wird nichts gelöscht!"}}));
  EXPECT_EQ(folderPicture(), before);
}

TEST_F(DeletionTest, DeleteClassFailingMidwayTellsWhatTheDataHold) {
  struct Case { bool undoFails; DeletionOutcome outcome; const char* text; };
  // The order matters: the first case undoes everything and hands the second a complete school,
  // while the second leaves the pupils deleted.
  const Case cases[] = {
      {false, DeletionOutcome::RolledBack, "Beim Löschen ist ein Fehler aufgetreten.\r\nEs wurde nichts gelöscht."},
      {true, DeletionOutcome::Incomplete,
       "Beim Löschen ist ein Fehler aufgetreten.\r\nDie Klasse 5a wurde nur zum Teil gelöscht.\r\n"
       "Bitte wiederholen Sie das Löschen."},
  };
  for (const Case& c : cases) {
    boxes_.emplace();
    boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    // The pupils go, then the second text fails.
    int texts = 0;
    setDeletionFaultHook([&](std::string_view table, int64_t, bool undoing) {
      // While undoing, a false makes that step of the undo fail. In the second case this hits the
      // pupils, so they stay deleted although the texts come back.
      if (undoing) return !c.undoFails || table != "Schueler.dbf";
      // Counts the deletions in Verbal.dbf, as undo steps have already returned above: the first
      // gives 1 < 2 and passes, the second 2 < 2 and fails.
      return table != "Verbal.dbf" || ++texts < 2;
    });
    EXPECT_EQ(confirmAndDeleteClass(nullptr, {"5a", 10}), c.outcome);
    ASSERT_EQ(boxes().shown().size(), 2u);
    EXPECT_EQ(boxes().shown()[1].text.toStdString(), c.text);
    // Holds for both cases: the text already deleted is put back, and the class record was not
    // reached before the failure. It also lets the user choose the class again, as the message
    // asks.
    EXPECT_EQ(live(verbal(), "BARCODE"), allTexts());
    EXPECT_EQ(live(klassen(), "ID_KLASSE"), (std::vector<std::string>{"10", "20", "30"}));
  }
  EXPECT_EQ(live(schueler(), "BARCODE"), (std::vector<std::string>{"0000003", "00000010", "0000006"}))
      << "the second run could not recall the pupils";
}

TEST_F(DeletionTest, KillKlasseRefusesWhileOthersAreRegistered) {
  // Two registrations for the same data folder: one would pass as this workstation, the second is
  // somebody else.
  makeTable(dir("001") + "MerovistaUser.dbf",
            {{"USER", 'C', 100, 0, ""}, {"CHECKED_IN", 'L', 1, 0, ""}, {"PFAD", 'C', 500, 0, ""}},
            {{{{"PFAD", Usual(dir("001/MRVDaten"))}, {"CHECKED_IN", Usual(true)}}},
             {{{"PFAD", Usual(dir("001/MRVDaten"))}, {"CHECKED_IN", Usual(true)}}}});
  const auto running = mv::testing::holdRegistrations(dir("001") + "MerovistaUser.dbf");
  // Taken after the user table is set up, so that the comparison covers the command alone.
  const auto before = folderPicture();
  WINSHELL shell(ShellMode::Admin);
  boxes().reply(BOXREPLYOKAY);
  EXPECT_FALSE(KILLKLASSE(shell).asLogic());
  // A single box and no chooser: the registrations are checked before a class can be picked.
  EXPECT_EQ(boxTexts(), (std::vector<std::pair<std::string, std::string>>{
                            {"Hinweis", "Löschen nicht möglich, da noch andere\r\nAnwender angemeldet sind."}}));
  EXPECT_EQ(folderPicture(), before);
}

// ---- the entries ----

TEST_F(DeletionTest, DeleteEntriesRemovesExactlyTheChosenKinds) {
  // The grades are given per pupil as three values joined by slashes, so "//" is a pupil with all
  // three blank; the texts are the barcodes left in the table.
  struct Case {
    EntryChoice choice;
    std::vector<std::string> grades;
    std::vector<std::string> texts;
  };
  const ClassChoice fiveA{"5a   (5a)", 10};
  // In 5a the first, second and fifth pupil lose their grades. The text with an empty barcode
  // survives even when every class is chosen, hence the {""}.
  const Case cases[] = {
      {{true, false, false, fiveA}, {"//", "//", "1/2/3", "5//", "//", "4/4/4"}, allTexts()},
      {{false, true, false, fiveA}, allGrades(), {"0000003", "00000010", "", "0000006"}},
      {{true, true, false, fiveA}, {"//", "//", "1/2/3", "5//", "//", "4/4/4"}, {"0000003", "00000010", "", "0000006"}},
      {{true, true, true, {}}, {"//", "//", "//", "//", "//", "//"}, {""}},
      {{false, true, true, fiveA}, allGrades(), {""}},  // every class asked for: the combo's class does not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    // Each case deletes for good, so the school is built anew for the next one.
    makeSchool();
    boxes_.emplace();
    boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    EXPECT_EQ(confirmAndDeleteEntries(c.choice), DeletionOutcome::Deleted);
    EXPECT_EQ(grades(), c.grades);
    EXPECT_EQ(live(verbal(), "BARCODE"), c.texts);
    EXPECT_EQ(live(schueler(), "BARCODE"), allPupils()) << "the pupils stay";
    EXPECT_EQ(live(klassen(), "ID_KLASSE"), (std::vector<std::string>{"10", "20", "30"})) << "the classes stay";
    ASSERT_EQ(boxes().shown().size(), 2u);
    EXPECT_EQ(boxes().shown()[0].defaultButton, BOXREPLYNO);
    EXPECT_EQ(boxTexts()[1], (std::pair<std::string, std::string>{"Hinweis", "Gewünschte Auswahl wurde gelöscht!"}));
  }
}

TEST_F(DeletionTest, DeleteEntriesAsksWithTheChoiceAndNoChangesNothing) {
  const auto before = folderPicture();
  struct Case { EntryChoice choice; const char* question; };
  // The question lists the class, or "ALLE Klassen" in its place, and then one line for each kind
  // that is ticked.
  const Case cases[] = {
      {{true, true, false, {"5a   (5a)", 10}},
       "Getroffene Auswahl:\r\n\r\nKlasse: 5a   (5a)\r\nALLE Noteneingaben löschen\r\nALLE Texteingaben löschen\r\n"
       "\r\nTatsächlich LÖSCHEN?"},
      {{false, true, true, {}}, "Getroffene Auswahl:\r\n\r\nALLE Klassen\r\nALLE Texteingaben löschen\r\n\r\nTatsächlich LÖSCHEN?"},
  };
  for (const Case& c : cases) {
    boxes_.emplace();
    boxes().reply(BOXREPLYNO).reply(BOXREPLYOKAY);
    EXPECT_EQ(confirmAndDeleteEntries(c.choice), DeletionOutcome::Cancelled);
    EXPECT_EQ(boxTexts(), (std::vector<std::pair<std::string, std::string>>{
                              {"Abfrage", c.question}, {"Hinweis", "Es wird nichts gelöscht!"}}));
  }
  // No class and not every class: nothing is asked and nothing deleted.
  boxes_.emplace();
  // One reply is enough, since a choice without a class is turned down before the question.
  boxes().reply(BOXREPLYOKAY);
  EXPECT_EQ(confirmAndDeleteEntries({true, true, false, {"", 0}}), DeletionOutcome::Refused);
  EXPECT_EQ(boxTexts(), (std::vector<std::pair<std::string, std::string>>{
                            {"Hinweis", "Es wurde keine Klasse ausgewählt.\r\nEs wird nichts gelöscht!"}}));
  EXPECT_EQ(folderPicture(), before);
}

TEST_F(DeletionTest, DeleteEntriesRefusesWhileATableIsHeld) {
  const auto before = folderPicture();
  for (int held = 0; held < 2; ++held) {
    boxes_.emplace();
    boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    // A lock on one record is enough to refuse the whole deletion. In the second pass the pupils
    // are free and just the texts are held; the grades must not be blanked before that is noticed.
    DBSERVER other(held == 0 ? schueler() : verbal(), true, false);
    ASSERT_TRUE(other.GOTO(1));
    ASSERT_TRUE(other.RLOCK());
    EXPECT_EQ(confirmAndDeleteEntries({true, true, true, {}}), DeletionOutcome::Refused);
    // The refusal is the second box: unlike the deletion of a class, this one asks first and tries
    // the tables after the Yes.
    EXPECT_EQ(boxTexts()[1], (std::pair<std::string, std::string>{"Hinweis", "Zugriff auf Datei im Moment nicht möglich!"}));
  }
  EXPECT_EQ(folderPicture(), before);
}

TEST_F(DeletionTest, DeleteEntriesFailingMidwayPutsTheGradesBack) {
  boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
  // Fails at the first text, when the grades are already blank. No text has been deleted by then,
  // so the undo has just the grades to restore, and the hook lets those writes through.
  setDeletionFaultHook([](std::string_view table, int64_t, bool) { return table != "Verbal.dbf"; });
  EXPECT_EQ(confirmAndDeleteEntries({true, true, true, {}}), DeletionOutcome::RolledBack);
  EXPECT_EQ(grades(), allGrades());
  EXPECT_EQ(live(verbal(), "BARCODE"), allTexts());
  EXPECT_EQ(boxTexts()[1].second, "Beim Löschen ist ein Fehler aufgetreten.\r\nEs wurde nichts gelöscht.");
}

}  // namespace
}  // namespace mv::testing
