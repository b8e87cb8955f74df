// The grade transfer into the grade index card over real tables in a temporary school: the command's
// checks, question, dialog and boxes; the values written; repeated runs and a period change; a barcode
// holding a quote; two runs at once in two processes; a run broken off part-way.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QImage>

#include "core/shell/winshell.h"
#include "indexcard/dlgnkktransfer.h"
#include "indexcard/grade_transfer.h"
#include "indexcard/nkk_transfer.h"
#include "indexcard_fixture.h"
#include "platform/gui/testing.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// Runs the transfer against three known pupils, either through the menu command with scripted
// answers or, in some tests, by calling transferGrades directly. What was written is read back
// from the card's grade table.
class TransferTest : public IndexCardTest {
 protected:
  // The base set-up must come first because it creates the tables filled here. The order of the
  // pupils matters: tests expect card record 0 for pupil 0000001 and so on, and the progress
  // callbacks name pupils by their position 1 to 3.
  void SetUp() override {
    IndexCardTest::SetUp();
    addClass(10, "7a", 594);
    addClass(11, "8b", 592);
    addPupil("0000001", 10, "Adler", "Max", {{1, "2"}, {2, "1"}, {3, "3"}, {50, "1-"}}, 2.5);
    addPupil("0000002", 11, "Berg", "Eva", {{4, "2-3"}}, 1.75);
    addPupil("0000003", 99, "Czerny", "Ida", {{1, "4"}});  // a class id that matches no class
    activate("2019_2020_1");
    // This is the date the dialog is expected to propose, which the first test reads back before
    // anything is typed.
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Zeugnisdatum", "01.02.2020"));
  }

  // The dialog answered with a date text (nothing typed when null), the year-end tick and a button.
  static DialogBroker::DialogWork answer(const char* date, bool yearEnd, bool ok, std::string* shown = nullptr) {
    // The returned work runs later, inside the dialog, so everything is captured by copy. The two
    // pointers are copied as pointers, so the text and the string behind them must still exist
    // then.
    return [=](DIALOGWINDOW& d) {
      // The cast to a reference throws if some other dialog opens, so a wrong dialog can't be
      // answered by mistake.
      auto& dialog = dynamic_cast<DLGNKKTRANSFER&>(d);
      EXPECT_EQ(d.CAPTION(), "Notentransfer in Notenkarteikarte");
      EXPECT_FALSE(dialog.JAHRESENDE());
      // Must be read before the date is replaced, as it is meant to hold the proposed date.
      if (shown) *shown = dialog.DATUM();
      // Null keeps the proposed date, while an empty text clears it; the two lead to different
      // records.
      if (date) dialog.DATUM(date);
      dialog.CHKJAHR().CHECKED(yearEnd);
      if (ok) {
        dialog.oDCPSHOK().CLICK();
      } else {
        dialog.oDCPSHCANCEL().CLICK();
      }
    };
  }
  // Runs the command through its item of the administrator menu with the answers queued; returns the boxes shown.
  std::vector<ShownRecord> run(const std::function<void(BoxScript&)>& answers) {
    WINSHELL shell(ShellMode::Admin);
    // The script lasts for this one run, so answers left over can't reach a later run. The records
    // are copied out by the return before it goes.
    BoxScript script;
    answers(script);
    const int id = shell.menu().idOf(Symbol("NKK_TRANSFER"));
    EXPECT_EQ(shell.menu().CAPTION(id), QString::fromUtf8("Noten in Karteikarte übertragen"));
    // The whole command, boxes and dialog included, has to be over when trigger returns, because
    // the shown records are read right after it. The answers are therefore queued beforehand.
    shell.menu().action(id)->trigger();
    return script.shown();
  }
  // Drops records of other kinds, such as the dialog, so that a complete run counts as two boxes:
  // the question and the closing message.
  static std::vector<ShownRecord> boxes(const std::vector<ShownRecord>& shown) {
    std::vector<ShownRecord> out;
    for (const ShownRecord& r : shown)
      if (r.kind == ShownKind::MessageBox) out.push_back(r);
    return out;
  }
  // Answers in the order the command asks: yes to the question, OK in the dialog, OK to the
  // closing box. A failed ASSERT here leaves only this helper, and the calling test goes on.
  void runToTheEnd(const char* date, bool yearEnd, std::string* shownDate = nullptr) {
    const auto shown = boxes(run([&](BoxScript& s) {
      s.reply(BOXREPLYYES).dialog(answer(date, yearEnd, true, shownDate)).reply(BOXREPLYOKAY);
    }));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, QString::fromUtf8("Die Noten wurden in die Notenkarteikarte übertragen!"));
    EXPECT_EQ(shown[1].caption, "Info");
  }
};

TEST_F(TransferTest, CopiesEveryPupilWithThePeriodDateAndClass) {
  std::string proposed;
  const auto shown = boxes(run([&](BoxScript& s) {
    s.reply(BOXREPLYYES)
        .dialog([&](DIALOGWINDOW& d) {
          // The picture has to be taken while the dialog is open, so the usual answer is wrapped:
          // it is built and called at once after the image is saved in the current directory.
          const QImage image = d.dialog()->grab().toImage();
          EXPECT_FALSE(image.isNull());
          EXPECT_TRUE(image.save(QDir::current().absoluteFilePath("notentransfer_in_notenkarteikarte.png")));
          answer(nullptr, true, true, &proposed)(d);
        })
        .reply(BOXREPLYOKAY);
  }));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text.toStdString(), std::string(kTransferQuestion));
  EXPECT_EQ(shown[0].caption, "Abfrage");
  EXPECT_EQ(shown[0].defaultButton, BOXREPLYNO);
  EXPECT_EQ(proposed, "01.02.2020");

  const auto records = cardRecords();
  ASSERT_EQ(records.size(), 3u);
  const CardRecord& a = records[0];
  // Fields come back padded to their width: the barcode has seven characters in a field of eight,
  // and each grade fills four.
  EXPECT_EQ(a.barcode, "0000001 ");
  EXPECT_EQ(platform::RTRIM(a.period), "2019_2020_1");
  EXPECT_EQ(a.date, ymd(2020, 2, 1));
  EXPECT_TRUE(a.yearEnd);
  EXPECT_EQ(a.track, 594);
  EXPECT_EQ(platform::RTRIM(a.klasse), "7a");
  EXPECT_DOUBLE_EQ(a.schnitt, 2.5);
  // The array counts from 0 and the grade slots from 1, so slot 1 is notes[0], slot 50 is
  // notes[49], and notes[3] is slot 4, which this pupil has left blank.
  EXPECT_EQ(a.notes[0], "2   ");
  EXPECT_EQ(a.notes[1], "1   ");
  EXPECT_EQ(a.notes[2], "3   ");
  EXPECT_EQ(a.notes[49], "1-  ");
  EXPECT_EQ(a.notes[3], "    ");
  EXPECT_EQ(records[1].track, 592);
  EXPECT_EQ(records[1].notes[3], "2-3 ");
  EXPECT_DOUBLE_EQ(records[1].schnitt, 1.75);
  // No class of that id: track 0 and no class name.
  EXPECT_EQ(records[2].track, 0);
  EXPECT_EQ(platform::RTRIM(records[2].klasse), "");
}

TEST_F(TransferTest, StopsBeforeWritingAnything) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::function<void(BoxScript&)> answers;
    std::vector<std::pair<const char*, const char*>> boxes;  // text, caption
  };
  // The cases share one school and keep each other's changes, so their order matters. activate("")
  // leaves only periods with a blank PFAD active, which the command treats as no period. That
  // still holds in the last case, yet the box there is about pupils and no question precedes it:
  // the pupil check comes first.
  const std::vector<Case> cases = {
      {"the user says no", [] {}, [](BoxScript& s) { s.reply(BOXREPLYNO); }, {{kTransferQuestion.data(), "Abfrage"}}},
      {"Abbrechen", [] {}, [](BoxScript& s) { s.reply(BOXREPLYYES).dialog(answer("03.03.2020", true, false)); },
       {{kTransferQuestion.data(), "Abfrage"}}},
      {"the close box",
       [] {},
       [](BoxScript& s) { s.reply(BOXREPLYYES).dialog([](DIALOGWINDOW& d) { d.CLOSE(); }); },
       {{kTransferQuestion.data(), "Abfrage"}}},
      {"no active period", [this] { activate("none"); activate(""); },
       [](BoxScript& s) { s.reply(BOXREPLYYES).reply(BOXREPLYOKAY); },
       {{kTransferQuestion.data(), "Abfrage"}, {kTransferNoPeriodText.data(), "Hinweis"}}},
      {"no pupils", [this] { std::filesystem::remove(data_ + "Schueler.dbf"); check(data_ + "Schueler.dbf", "DBSCHUELER"); },
       [](BoxScript& s) { s.reply(BOXREPLYOKAY); },
       {{"Es sind noch keine Schüler vorhanden.\r\nLesen Sie zuerst die Schülerdaten aus VELMARKISTE ein.",
         "Bitte beachten"}}},
  };
  for (const Case& c : cases) {
    c.prepare();
    const auto shown = boxes(run(c.answers));
    // Stops the test when the count is wrong, since the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(shown.size(), c.boxes.size()) << c.what;
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].text.toStdString(), c.boxes[i].first) << c.what;
      EXPECT_EQ(shown[i].caption.toStdString(), c.boxes[i].second) << c.what;
    }
    // Deleted records are counted too, so a record written and then taken back would also be
    // noticed.
    EXPECT_TRUE(cardRecords().empty()) << c.what;
  }
}

TEST_F(TransferTest, ASecondRunReplacesAndAnotherPeriodAdds) {
  runToTheEnd("01.02.2020", false);
  // Only slot 3 and the class change; the other grades of the pupil stay as they were.
  changePupil("0000001", 11, {{3, "1"}});  // corrected grade, and moved to class 8b
  runToTheEnd("", true);                    // an empty date gives empty dates
  auto mine = live("0000001", "2019_2020_1");
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0].notes[2], "1   ");
  EXPECT_TRUE(mine[0].date.isEmpty());
  EXPECT_TRUE(mine[0].yearEnd);
  EXPECT_EQ(mine[0].track, 592);
  EXPECT_EQ(platform::RTRIM(mine[0].klasse), "8b");
  for (const char* b : {"0000002", "0000003"}) EXPECT_EQ(live(b, "2019_2020_1").size(), 1u) << b;
  // The replaced records stay in the file, marked deleted.
  const auto all = cardRecords();
  // Three records of the first run plus three of the second. New ones are appended, so the old
  // ones are the first three.
  ASSERT_EQ(all.size(), 6u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(all[i].deleted) << i;

  // From here a record of the same barcode carries another period, so the run must add to the card
  // and leave the earlier period's record live.
  activate("2019_2020_2");
  runToTheEnd("31.07.2020", true);
  EXPECT_EQ(live("0000001", "2019_2020_1").size(), 1u);
  ASSERT_EQ(live("0000001", "2019_2020_2").size(), 1u);
  EXPECT_EQ(live("0000001", "2019_2020_2")[0].date, ymd(2020, 7, 31));
}

TEST_F(TransferTest, AnUnreadableDateGivesAnEmptyDate) {
  // There is no day 32 and no month 13. The run isn't refused for it: runToTheEnd still expects
  // the closing message.
  runToTheEnd("32.13.2020", false);
  for (const CardRecord& r : cardRecords()) EXPECT_TRUE(r.date.isEmpty());
}

TEST_F(TransferTest, RecordsOfPupilsNoLongerThereStay) {
  // This barcode is missing from the pupil table but has the same period as the run. It survives
  // only if old records are replaced pupil by pupil and not by clearing the period.
  addCardRecord("0000077", 594, "2019_2020_1", ymd(2019, 9, 1), "6a", {{3, "2"}});
  runToTheEnd("01.02.2020", false);
  EXPECT_EQ(live("0000077", "2019_2020_1").size(), 1u);
}

TEST_F(TransferTest, ABarcodeHoldingAQuoteIsTransferredAndReplaced) {
  // The barcode holds both kinds of quote, so putting it between either kind in an expression
  // would end the text too early. With seven characters it still fits the field.
  addPupil("12'4 \"x", 10, "Quote", "Kim", {{3, "5"}});
  runToTheEnd("01.02.2020", false);
  changePupil("12'4 \"x", 10, {{3, "4"}});
  runToTheEnd("01.02.2020", false);
  const auto mine = live("12'4 \"x", "2019_2020_1");
  // One live record means that the second run found the first one by this barcode; otherwise both
  // would remain.
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0].notes[2], "4   ");
  EXPECT_EQ(live("0000001", "2019_2020_1").size(), 1u);
}

TEST_F(TransferTest, TheWaitWindowCountsThePercentOfTheRecordCount) {
  // 1 of 3 is 33.3 percent and is shown as 33.
  EXPECT_EQ(transferProgressText(1, 3), "Die Noten werden in die Notenkarteikarte übertragen!   ( 33 % )");
  EXPECT_EQ(transferProgressText(3, 3), "Die Noten werden in die Notenkarteikarte übertragen!   ( 100 % )");
  // A pupil table with deleted records counts them: the last pupil walked stays below 100.
  {
    DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"));
    t.GOTOP();
    // Marks the first of the three pupils as deleted; the record stays in the file and in its
    // record count.
    t.DELETE();
    t.CLOSE();
  }
  std::vector<std::string> texts;
  // Calls the transfer without menu or boxes and gathers the text for each step. The callback gets
  // the running number of the pupil and the record count, here 1 of 3 and 2 of 3; the latter is
  // 66.67 percent and is cut to 66.
  const auto outcome = transferGrades({"2019_2020_1", {}, false}, [&](int64_t i, int64_t n) {
    texts.push_back(transferProgressText(i, n));
  });
  EXPECT_EQ(outcome.result, GradeTransferResult::Done);
  EXPECT_EQ(outcome.transferred, 2);
  EXPECT_EQ(texts, (std::vector<std::string>{"Die Noten werden in die Notenkarteikarte übertragen!   ( 33 % )",
                                             "Die Noten werden in die Notenkarteikarte übertragen!   ( 66 % )"}));
}

TEST_F(TransferTest, AFailureStopsTheRunAndEveryPupilKeepsARecord) {
  runToTheEnd("01.02.2020", false);
  // The card's tables are closed under the run before its second pupil: that pupil's write fails.
  const auto outcome = transferGrades({"2019_2020_1", ymd(2020, 3, 1), false}, [](int64_t i, int64_t) {
    if (i == 2) platform::DBSERVER::closeAll();
  });
  EXPECT_EQ(outcome.result, GradeTransferResult::Failed);
  EXPECT_EQ(outcome.transferred, 1);
  EXPECT_FALSE(outcome.status.message().empty());
  const auto first = live("0000001", "2019_2020_1");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].date, ymd(2020, 3, 1));
  // 0000002 failed in mid-write and 0000003 was never reached. Both must still have the record of
  // 1 February, so a failed write may not cost a pupil the old one.
  for (const char* b : {"0000002", "0000003"}) {
    const auto old = live(b, "2019_2020_1");
    ASSERT_EQ(old.size(), 1u) << b;
    EXPECT_EQ(old[0].date, ymd(2020, 2, 1)) << b;
  }
}

// Waits up to ten seconds for a file to appear.
bool waitFor(const std::string& file) {
  for (int i = 0; i < 1000; ++i) {
    // Looks before it sleeps, so a file that is already there costs no delay.
    if (std::filesystem::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(TransferTest, TwoRunsAtOnceOneIsRefused) {
  // Two files serve as signals between the processes: the child creates the first once it is
  // inside its run, and the parent creates the second to let it go on.
  const std::string started = root("started"), go = root("go");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The first run: holds the card while the other one tries.
    const auto outcome = transferGrades({"2019_2020_1", ymd(2020, 2, 1), false}, [&](int64_t i, int64_t) {
      // Only the first pupil holds the run up; the later ones pass straight through once the
      // parent has given the signal.
      if (i != 1) return;
      // The temporary stream is closed at the end of the statement, so the file exists before the
      // child starts to wait.
      std::ofstream(started) << "1";
      waitFor(go);
    });
    ::_exit(outcome.result == GradeTransferResult::Done && outcome.transferred == 3 ? 0 : 1);
  }
  // Without this wait the parent could start first and find the card free.
  ASSERT_TRUE(waitFor(started));
  // The refusal takes the place of the closing message: question and dialog are still answered
  // before it appears.
  const auto refused = boxes(run([](BoxScript& s) {
    s.reply(BOXREPLYYES).dialog(answer(nullptr, false, true)).reply(BOXREPLYOKAY);
  }));
  std::ofstream(go) << "1";
  int status = 0;
  // The child is still writing its pupils after the signal, so its end must be awaited before the
  // records are read.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Exit code 0 stands for a child run that was done with all three pupils.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[1].text.toStdString(), std::string(kTransferLockedText));
  EXPECT_EQ(refused[1].caption, "Hinweis");
  const auto records = cardRecords();
  EXPECT_EQ(records.size(), 3u);  // the refused run wrote nothing
  for (const char* b : {"0000001", "0000002", "0000003"}) EXPECT_EQ(live(b, "2019_2020_1").size(), 1u) << b;
}

TEST_F(TransferTest, ARunBrokenOffLeavesEveryPupilItsOldOrItsNewRecord) {
  runToTheEnd("01.02.2020", false);
  // Gives every pupil a new grade in slot 5, so a new record can be known by notes[4] as well as
  // by its date.
  for (const char* b : {"0000001", "0000002", "0000003"}) changePupil(b, 10, {{5, "6"}});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The program ends before the third pupil.
    transferGrades({"2019_2020_1", ymd(2020, 3, 1), false}, [](int64_t i, int64_t) {
      // _exit runs no destructors and flushes no stream buffers, so what the first two pupils
      // wrote must already have left the program. Code 0 shows that the third pupil was reached; a
      // run that gets past the transfer ends with 1.
      if (i == 3) ::_exit(0);
    });
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (const char* b : {"0000001", "0000002"}) {
    const auto mine = live(b, "2019_2020_1");
    ASSERT_EQ(mine.size(), 1u) << b;
    EXPECT_EQ(mine[0].date, ymd(2020, 3, 1)) << b;
    EXPECT_EQ(mine[0].notes[4], "6   ") << b;
  }
  // The third pupil was announced but not written, so the record of the first run must still be
  // live.
  const auto old = live("0000003", "2019_2020_1");
  ASSERT_EQ(old.size(), 1u);
  EXPECT_EQ(old[0].date, ymd(2020, 2, 1));
  // The next run goes through and leaves one record each.
  runToTheEnd("01.03.2020", false);
  for (const char* b : {"0000001", "0000002", "0000003"}) EXPECT_EQ(live(b, "2019_2020_1").size(), 1u) << b;
}

}  // namespace
}  // namespace mv::testing
