// The assessment tables on real files: a pupil's ticks found by value, a save replacing the pupil's
// records (names cut to the fields, the pack after it), a save failed at each of its steps, the pack
// skipped quietly while another process holds the table, two processes saving one pupil at once, and
// the tick table created when it is missing.
#include <unistd.h>

#include <filesystem>
#include <algorithm>

#include "assessment_fixture.h"
#include "platform/gui/testing.h"
#include "tests/support/child_process.h"
#include "workstation.h"

namespace mv::testing {
namespace {

using platform::gui::testing::BoxScript;

class StoreTest : public AssessmentTest {
 protected:
  void SetUp() override {
    AssessmentTest::SetUp();
    addTick("0000001", "01", "01", {true, false, false, false});
    addTick("0000002", "01", "01", {false, true, false, false});
    addTick("0000001", "01", "02", {false, false, true, true});
    addTick("00'0001", "01", "01", {true, true, true, true});
  }
  std::string file(const std::string& name) const { return folder_.withSep() + name; }
  static AssessedPupil pupil(const std::string& barcode) {
    return {barcode, "Mustermann", "Maximiliane-Sophie", "5a"};
  }
};

TEST_F(StoreTest, TicksAreFoundByTheBarcodeAsAValue) {
  const struct {
    const char* barcode;
    std::vector<std::string> ticks;
  } cases[] = {
      {"0000001", {"01/01:x...", "01/02:..xx"}},
      {" 0000001 ", {"01/01:x...", "01/02:..xx"}},
      {"00'0001", {"01/01:xxxx"}},
      {"x' .or. .T. .or. '", {}},
      {"0000001' .or. Barcode='0000002", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const AssessmentTick& t : readTicks(c.barcode)) got.push_back(tickLine(t.R_ID, t.RANG, t.CHECK));
    EXPECT_EQ(got, c.ticks) << c.barcode;
  }
}

TEST_F(StoreTest, SaveReplacesThePupilsRecordsAndPacks) {
  const TickSaveResult r = saveTicks(pupil("0000001"), ticksFrom("02/01:xx..;02/02:....;01/01:...x"));
  ASSERT_TRUE(r.status) << r.status.message();
  EXPECT_TRUE(r.packed);
  const std::vector<SheetRecord> all = sheet();
  ASSERT_EQ(all.size(), 5u) << "packed: no deleted record is left";
  for (const SheetRecord& s : all) EXPECT_FALSE(s.deleted);
  EXPECT_EQ(ticksOf("0000001"), (std::vector<std::string>{"02/01:xx..", "02/02:....", "01/01:...x"}));
  EXPECT_EQ(ticksOf("0000002"), std::vector<std::string>{"01/01:.x.."});
  EXPECT_EQ(ticksOf("00'0001"), std::vector<std::string>{"01/01:xxxx"});
  for (const SheetRecord& s : sheetOf("0000001")) {
    EXPECT_EQ(s.surname, "Mustermann");
    EXPECT_EQ(s.firstName, "Maximilian") << "cut to the field's ten characters";
    EXPECT_EQ(s.klasse, "5a");
  }
  // A pupil with no rows keeps no records.
  ASSERT_TRUE(saveTicks(pupil("0000002"), {}).status);
  EXPECT_TRUE(sheetOf("0000002").empty());
}

TEST_F(StoreTest, ABarcodeThatDoesNotFitSavesNothing) {
  const auto before = sheet().size();
  for (const char* barcode : {"", "   ", "12345678"}) {
    const TickSaveResult r = saveTicks(pupil(barcode), ticksFrom("01/01:x..."));
    EXPECT_FALSE(r.status) << barcode;
    EXPECT_EQ(sheet().size(), before) << barcode;
  }
}

// The step fails at its n-th occurrence: the pupil keeps the old set (before the commit) or has the
// new one (the pack), never none or both.
TEST_F(StoreTest, AFailedStepLeavesTheOldSetOrTheNewOne) {
  const std::vector<std::string> oldSet = {"01/01:x...", "01/02:..xx"};
  const std::vector<std::string> newSet = {"03/01:.x..", "03/02:x..x", "03/03:...."};
  const struct {
    TickSaveStep step;
    int occurrence;
    bool saved;
  } cases[] = {
      {TickSaveStep::Open, 1, false},   {TickSaveStep::Lock, 1, false},   {TickSaveStep::Delete, 1, false},
      {TickSaveStep::Delete, 2, false}, {TickSaveStep::Append, 1, false}, {TickSaveStep::Append, 3, false},
      {TickSaveStep::Commit, 1, false}, {TickSaveStep::Pack, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step) * 10 + c.occurrence);
    ASSERT_TRUE(saveTicks(pupil("0000001"), ticksFrom("01/01:x...;01/02:..xx")).status);
    const size_t othersBefore = sheetOf("0000002").size();
    int seen = 0;
    setTickSaveHook([&](TickSaveStep step) { return step != c.step || ++seen != c.occurrence; });
    const TickSaveResult r = saveTicks(pupil("0000001"), ticksFrom("03/01:.x..;03/02:x..x;03/03:...."));
    setTickSaveHook({});
    EXPECT_EQ(static_cast<bool>(r.status), c.saved);
    EXPECT_FALSE(r.packed);
    EXPECT_EQ(ticksOf("0000001"), c.saved ? newSet : oldSet);
    EXPECT_EQ(sheetOf("0000002").size(), othersBefore);
  }
}

TEST_F(StoreTest, ThePackIsSkippedQuietlyWhileAnotherProcessHoldsTheTable) {
  const std::string ready = file("bereit"), go = file("los"), report = file("bericht");
  const pid_t other = startWorkstation({"hold", folder_.withSep(), data_, report, ready, go});
  ASSERT_TRUE(fileArrives(ready));
  const size_t before = sheet().size();
  TickSaveResult r;
  {
    BoxScript script;  // any box would fail the test
    r = saveTicks(pupil("0000001"), ticksFrom("04/01:x..."));
    EXPECT_TRUE(script.shown().empty());
  }
  putFile(go);
  EXPECT_EQ(waitChild(other), 0);
  ASSERT_TRUE(r.status) << r.status.message();
  EXPECT_FALSE(r.packed);
  EXPECT_EQ(ticksOf("0000001"), std::vector<std::string>{"04/01:x..."});
  const std::vector<SheetRecord> all = sheet();
  EXPECT_EQ(all.size(), before + 1) << "the two old records stay until a pack";
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const SheetRecord& s) { return s.deleted; }), 2);
  // Alone again, the next save packs.
  EXPECT_TRUE(saveTicks(pupil("0000001"), ticksFrom("04/01:x...")).packed);
  EXPECT_EQ(sheet().size(), before - 1);
  EXPECT_EQ(fileLines(report), std::vector<std::string>{"done"});
}

// The other process saves first and stops inside its save (the pupil's old records deleted, the
// table locked) until this process has found the table locked; then both finish. The later save
// wins whole: one set of records, this process's.
TEST_F(StoreTest, TwoProcessesSavingOnePupilLeaveExactlyTheLaterSet) {
  const std::string ready = file("bereit"), go = file("los"), report = file("bericht");
  const pid_t other = startWorkstation(
      {"save", folder_.withSep(), data_, report, "0000001", "05/01:x...;05/02:.x..", ready, go});
  ASSERT_TRUE(fileArrives(ready));
  bool waited = false;
  setTickSaveHook([&](TickSaveStep step) {
    if (step == TickSaveStep::LockBusy && !waited) {
      waited = true;
      putFile(go);
    }
    return true;
  });
  const TickSaveResult r = saveTicks(pupil("0000001"), ticksFrom("06/01:..x.;06/02:...x;06/03:x..."));
  setTickSaveHook({});
  EXPECT_EQ(waitChild(other), 0);
  ASSERT_TRUE(r.status) << r.status.message();
  EXPECT_TRUE(waited) << "this save had to wait for the other one";
  EXPECT_EQ(ticksOf("0000001"), (std::vector<std::string>{"06/01:..x.", "06/02:...x", "06/03:x..."}));
  EXPECT_EQ(fileLines(report), (std::vector<std::string>{"saved ok packed 0", "done"}));
  EXPECT_EQ(ticksOf("0000002"), std::vector<std::string>{"01/01:.x.."});
}

TEST_F(StoreTest, AMissingTickTableReadsEmptyAndIsCreatedByTheFirstSave) {
  platform::DBSERVER::closeAll();
  for (const char* f : {"Beurteilung_S.dbf", "Beurteilung_S.cdx"}) std::filesystem::remove(data_ + f);
  EXPECT_TRUE(readTicks("0000001").empty());
  ASSERT_TRUE(saveTicks(pupil("0000001"), ticksFrom("01/01:x...")).status);
  EXPECT_EQ(ticksOf("0000001"), std::vector<std::string>{"01/01:x..."});
  platform::DBSERVER t(sheetPath(), true, true);
  ASSERT_TRUE(t.USED());
  EXPECT_EQ(t.FCOUNT(), 10);
  EXPECT_EQ(t.ORDINFO("RANG").value().keyExpr, "R_ID + RANG");
}

}  // namespace
}  // namespace mv::testing
