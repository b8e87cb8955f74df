// Deleting classes, entries, a pupil's texts and all pupils over a small school, as the box-free
// operations of the data checks: exactly the records asked for go and nothing else, tables held
// elsewhere are refused before the first change, failed writes are taken back, and nothing is shown.
#include "datacheck/deletions.h"

#include "deletion_fixture.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;

// ---- KILLVERBAL and KILLALL ----

TEST_F(DeletionTest, KillVerbalDeletesExactlyThatPupilsTexts) {
  struct Case { const char* key; bool result; std::vector<std::string> left; };
  const Case cases[] = {
      {"0000001", true, {"0000002", "0000003", "00000010", "", "0000006"}},
      {"0000001 ", true, {"0000002", "0000003", "00000010", "", "0000006"}},  // as stored, C 8
      {"00000010", true, {"0000001", "0000001", "0000002", "0000003", "", "0000006"}},
      {"9999999", true, allTexts()},
      {"", false, allTexts()},     // would match every text by its beginning
      {"   ", false, allTexts()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key '") + c.key + "'");
    EXPECT_EQ(KILLVERBAL(c.key), c.result);
    EXPECT_EQ(live(verbal(), "BARCODE"), c.left);
    // Recall what was deleted, for the next case.
    DBSERVER t(verbal(), false, false);
    for (int64_t r = 1; r <= t.RECCOUNT(); ++r) {
      t.GOTO(r);
      t.RECALL();
    }
  }
  EXPECT_EQ(live(schueler(), "BARCODE"), allPupils()) << "pupils stay";
  EXPECT_TRUE(boxes_->shown().empty()) << "no box of its own";
}

TEST_F(DeletionTest, KillVerbalAndKillAllRefuseATableHeldElsewhere) {
  {
    DBSERVER other(verbal(), true, false);
    ASSERT_TRUE(other.GOTO(3));
    ASSERT_TRUE(other.RLOCK());  // a teacher edits a text of another pupil
    EXPECT_FALSE(KILLVERBAL("0000001"));
  }
  EXPECT_EQ(live(verbal(), "BARCODE"), allTexts());
  {
    DBSERVER other(schueler(), true, false);
    ASSERT_TRUE(other.GOTO(6));
    ASSERT_TRUE(other.RLOCK());
    EXPECT_FALSE(KILLALL());
  }
  EXPECT_EQ(live(schueler(), "BARCODE"), allPupils());
  {
    DBSERVER other(schueler(), false, false);  // exclusive elsewhere
    ASSERT_TRUE(other.USED());
    EXPECT_FALSE(KILLALL());
  }
  EXPECT_EQ(live(schueler(), "BARCODE"), allPupils());
}

TEST_F(DeletionTest, KillAllMarksEveryPupilAndNothingElse) {
  EXPECT_TRUE(KILLALL());
  EXPECT_TRUE(readLive(schueler()).empty());
  DBSERVER t(schueler(), true, true);
  EXPECT_EQ(t.RECCOUNT(), static_cast<int64_t>(std::size(kPupils))) << "marked, not removed";
  EXPECT_EQ(live(verbal(), "BARCODE"), allTexts());
  EXPECT_EQ(live(klassen(), "ID_KLASSE"), (std::vector<std::string>{"10", "20", "30"}));
  // An empty table and a missing one: nothing to do.
  EXPECT_TRUE(KILLALL());
  t.CLOSE();
  fs::remove(schueler());
  EXPECT_TRUE(KILLALL());
  fs::remove(verbal());
  EXPECT_TRUE(KILLVERBAL("0000001"));
}

TEST_F(DeletionTest, FailedWritesAreTakenBack) {
  int writes = 0;
  setDeletionFaultHook([&](std::string_view, int64_t, bool undoing) { return undoing || ++writes < 3; });
  EXPECT_FALSE(KILLALL());
  EXPECT_EQ(live(schueler(), "BARCODE"), allPupils());
  writes = 1;
  EXPECT_FALSE(KILLVERBAL("0000001"));
  EXPECT_EQ(live(verbal(), "BARCODE"), allTexts());
}

// ---- the class and the entries, without boxes ----

TEST_F(DeletionTest, ClassDeletionHoldsItsTablesAndAsksNothing) {
  const auto before = folderPicture();
  {
    ClassTables none = holdClassTables({"", 0});
    EXPECT_EQ(none.state(), DeletionResult::NoClassChosen);
    EXPECT_EQ(deleteClass(none), DeletionResult::NoClassChosen);
  }
  {
    DBSERVER other(verbal(), true, true);  // a data window on another workstation
    ClassTables held = holdClassTables({"5a", 10});
    EXPECT_EQ(held.state(), DeletionResult::TablesHeld);
    EXPECT_EQ(deleteClass(held), DeletionResult::TablesHeld);
  }
  EXPECT_EQ(folderPicture(), before);
  ClassTables tables = holdClassTables({"5a", 10});
  ASSERT_EQ(tables.state(), DeletionResult::Ready);
  EXPECT_EQ(deleteClass(tables), DeletionResult::Done);
  EXPECT_EQ(deleteClass(tables), DeletionResult::Done) << "a second run deletes nothing more";
  EXPECT_EQ(live(schueler(), "BARCODE"), (std::vector<std::string>{"0000003", "00000010", "0000006"}));
  EXPECT_EQ(live(verbal(), "BARCODE"), (std::vector<std::string>{"0000003", "00000010", "", "0000006"}));
  EXPECT_EQ(live(klassen(), "ID_KLASSE"), (std::vector<std::string>{"20", "30"}));
  DBSERVER again(schueler(), false, false);
  EXPECT_TRUE(again.USED()) << "the tables are given back";
  EXPECT_TRUE(boxes_->shown().empty());
}

TEST_F(DeletionTest, EntryDeletionResults) {
  EXPECT_EQ(deleteEntries({true, true, false, {"", 0}}), DeletionResult::NoClassChosen);
  {
    DBSERVER other(schueler(), true, false);
    ASSERT_TRUE(other.GOTO(1));
    ASSERT_TRUE(other.RLOCK());
    EXPECT_EQ(deleteEntries({true, false, true, {}}), DeletionResult::TablesHeld);
  }
  EXPECT_EQ(grades(), allGrades());
  setDeletionFaultHook([](std::string_view table, int64_t, bool undoing) { return undoing || table != "Verbal.dbf"; });
  EXPECT_EQ(deleteEntries({true, true, true, {}}), DeletionResult::RolledBack);
  EXPECT_EQ(grades(), allGrades());
  int texts = 0;
  setDeletionFaultHook([&](std::string_view table, int64_t, bool undoing) {
    return undoing ? table != "Schueler.dbf" : table != "Verbal.dbf" || ++texts < 2;
  });
  EXPECT_EQ(deleteEntries({true, true, true, {}}), DeletionResult::Incomplete);
  setDeletionFaultHook({});
  makeSchool();
  EXPECT_EQ(deleteEntries({false, true, false, {"6b", 20}}), DeletionResult::Done);
  EXPECT_EQ(live(verbal(), "BARCODE"), (std::vector<std::string>{"0000001", "0000001", "0000002", "", "0000006"}));
  EXPECT_TRUE(boxes_->shown().empty());
}

}  // namespace
}  // namespace mv::testing
