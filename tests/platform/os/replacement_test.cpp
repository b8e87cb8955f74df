// The journaled replacement: the folder after a replacement (whole or by entries), a failure the
// program sees at each step undone, journals planted in each state and what the recovery makes of
// them (also old journals whose recovery a kill cut short in its clean-up), leftovers in use left
// alone, and a worker killed at each step, its recovery killed at each of its steps twice in a row,
// and kills at random moments.
#include "platform/os/replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "tests/support/kill_trials.h"
#include "tests/support/temp_folder.h"

namespace mv::platform {
namespace {

namespace fs = std::filesystem;
using mv::testing::readFile;
using mv::testing::TempFolder;
using mv::testing::TreeState;
using mv::testing::treeState;
using mv::testing::writeFile;

const TreeState kBefore = {{"ziel", "<folder>"},        {"ziel/a.txt", "alt A"}, {"ziel/c.txt", "nur alt"},
                           {"ziel/sub", "<folder>"},    {"ziel/sub/b.txt", "alt B"}};
const TreeState kAfterEntries = {{"ziel", "<folder>"},     {"ziel/a.txt", "neu A"},   {"ziel/c.txt", "nur alt"},
                                 {"ziel/d.txt", "neu D"},  {"ziel/sub", "<folder>"}, {"ziel/sub/b.txt", "neu B"}};
const TreeState kAfterWhole = {{"ziel", "<folder>"}, {"ziel/a.txt", "neu A"}, {"ziel/d.txt", "neu D"},
                               {"ziel/sub", "<folder>"}, {"ziel/sub/b.txt", "neu B"}};

void arrange(const fs::path& base) {
  fs::remove_all(base);
  fs::create_directories(base);
  writeFile(base / "ziel/a.txt", "alt A");
  writeFile(base / "ziel/c.txt", "nur alt");
  writeFile(base / "ziel/sub/b.txt", "alt B");
}

// Stages the new entries and replaces them in base/ziel, the journal in base.
Status replaceFixture(const fs::path& base, bool whole) {
  auto staging = StagingFolder::create(base);
  if (!staging) return Status::error("keine Zwischenablage");
  writeFile(staging->path() / "neu/a.txt", "neu A");
  writeFile(staging->path() / "neu/d.txt", "neu D");
  writeFile(staging->path() / "neu/sub/b.txt", "neu B");
  Replacement r(base);
  r.addStaging(*staging);
  r.replaceEntries(staging->path() / "neu", base / "ziel", staging->path() / "alt", whole);
  return r.carryOut();
}

mv::testing::RegisterKillOperation kReplace("ersetzen", [](const std::vector<std::string>& a) {
  mv::testing::killWorkerReady();
  return replaceFixture(a.at(0), a.at(1) == "ganz").isOk() ? 0 : 1;
});

class ReplacementTest : public ::testing::Test {
 protected:
  void TearDown() override { setReplacementHookForTesting({}); }
  TempFolder folder_;
  fs::path base_ = folder_.path() / "schule";
};

TEST_F(ReplacementTest, TheTargetHoldsTheStagedEntriesAndNothingOfTheReplacementStays) {
  struct Case {
    bool whole;
    const TreeState& after;
  };
  for (const Case& c : {Case{false, kAfterEntries}, Case{true, kAfterWhole}}) {
    SCOPED_TRACE(c.whole);
    arrange(base_);
    ASSERT_EQ(treeState(base_), kBefore);
    const Status s = replaceFixture(base_, c.whole);
    ASSERT_TRUE(s.isOk()) << s.message();
    EXPECT_EQ(treeState(base_), c.after);
  }
}

TEST_F(ReplacementTest, AFailureTheProgramSeesAtAnyStepPutsEverythingBack) {
  // The moves by entries: a.txt aside and in, d.txt in, sub aside and in.
  const std::vector<std::pair<std::string, int>> points = {{"Journal", 0}, {"Zug", 1}, {"Zug", 2},
                                                           {"Zug", 3},     {"Zug", 4}, {"Zug", 5}};
  for (const auto& [step, n] : points) {
    SCOPED_TRACE(step + " " + std::to_string(n));
    arrange(base_);
    std::vector<std::string> undone;
    setReplacementHookForTesting([&, step = step, n = n](std::string_view s, int k) {
      if (s == "Zurueck") undone.push_back(std::to_string(k));
      return !(s == step && k == n);
    });
    const Status s = replaceFixture(base_, false);
    EXPECT_FALSE(s.isOk());
    EXPECT_EQ(s.message(), "Der Vorgang wurde angehalten.");
    EXPECT_EQ(treeState(base_), kBefore);
    EXPECT_EQ(undone.size(), static_cast<size_t>(n));
  }
  // The last move does not come: the done mark follows.
  arrange(base_);
  setReplacementHookForTesting([](std::string_view s, int k) { return !(s == "Zug" && k == 6); });
  EXPECT_TRUE(replaceFixture(base_, false).isOk());
  EXPECT_EQ(treeState(base_), kAfterEntries);
}

// A journal written by hand, as a kill leaves it.
void plant(const fs::path& journal, const std::string& state, const std::vector<fs::path>& staging,
           const std::vector<std::pair<fs::path, fs::path>>& moves, bool complete = true) {
  std::string text = "mvjournal 1\nstand " + state + "\n";
  for (const fs::path& s : staging) text += "staging " + s.string() + "\n";
  for (const auto& [from, to] : moves) text += "zug " + from.string() + "\nnach " + to.string() + "\n";
  if (complete) text += "ende\n";
  writeFile(journal, text);
}

TEST_F(ReplacementTest, TheRecoveryFinishesOrUndoesEachPlantedJournal) {
  const fs::path st = base_ / ".mvstage-Ab12Cd";
  const fs::path z = base_ / "ziel";
  const std::vector<std::pair<fs::path, fs::path>> moves = {
      {z / "a.txt", st / "alt/a.txt"}, {st / "neu/a.txt", z / "a.txt"}, {st / "neu/d.txt", z / "d.txt"}};
  // The files as the number of moves made leaves them.
  auto layout = [&](int made) {
    arrange(base_);
    writeFile(st / ".mvstage-lock", "");
    writeFile(st / "neu/a.txt", "neu A");
    writeFile(st / "neu/d.txt", "neu D");
    fs::create_directories(st / "alt");
    for (int i = 0; i < made; ++i) fs::rename(moves[i].first, moves[i].second);
  };
  const TreeState before = kBefore;
  TreeState after = before;
  after["ziel/a.txt"] = "neu A";
  after["ziel/d.txt"] = "neu D";
  struct Case {
    std::string what;
    std::string state;
    int made;
    RecoveredItem::Kind kind;
    TreeState expected;
  };
  const std::vector<Case> cases = {
      {"prepared, nothing moved", "vorbereitet", 0, RecoveredItem::Kind::Undone, before},
      {"prepared, the first move made", "vorbereitet", 1, RecoveredItem::Kind::Undone, before},
      {"prepared, two moves made", "vorbereitet", 2, RecoveredItem::Kind::Undone, before},
      {"prepared, every move made", "vorbereitet", 3, RecoveredItem::Kind::Undone, before},
      {"done, clean-up left", "erledigt", 3, RecoveredItem::Kind::Finished, after},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layout(c.made);
    plant(base_ / ".mvjournal-Xy34Zw", c.state, {st}, moves);
    const std::vector<RecoveredItem> items = recoverReplacements({base_, base_ / "ziel", base_});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, c.kind);
    EXPECT_EQ(items[0].path, base_ / ".mvjournal-Xy34Zw");
    EXPECT_EQ(items[0].folders, std::vector<fs::path>{z});
    EXPECT_EQ(treeState(base_), c.expected);
    // Found again: nothing more to do.
    EXPECT_TRUE(recoverReplacements({base_}).empty());
  }
}

// Journals of an older version (no undone mark) whose recovery was killed in its clean-up, after every
// move was put back: the next recovery keeps every live file and finishes the journal. Two live files
// replaced from one staged subfolder; the clean-up got as far as each case says.
TEST_F(ReplacementTest, AnOldJournalWhoseRecoveryWasKilledInItsCleanUpKeepsEveryLiveFile) {
  const fs::path st = base_ / ".mvstage-Ab12Cd";
  const fs::path z = base_ / "ziel";
  const std::vector<std::pair<fs::path, fs::path>> moves = {{z / "a.dbf", st / "alt/a.dbf"}, {st / "neu/a.dbf", z / "a.dbf"},
                                                            {z / "a.cdx", st / "alt/a.cdx"}, {st / "neu/a.cdx", z / "a.cdx"}};
  const TreeState before = {{"ziel", "<folder>"}, {"ziel/a.dbf", "alt dbf"}, {"ziel/a.cdx", "alt cdx"}};
  struct Case {
    std::string what;
    std::vector<std::string> removed;  // below the staging folder, in the order removed
  };
  const std::vector<Case> cases = {
      {"nothing removed", {}},
      {"the moved-aside folder removed", {"alt"}},
      {"one staged file removed", {"alt", "neu/a.cdx"}},
      {"both staged files removed, their folder left", {"alt", "neu/a.cdx", "neu/a.dbf"}},
      {"the staged folder gone, the moved-aside one left", {"neu/a.cdx", "neu/a.dbf", "neu"}},
      {"only the lock left", {"alt", "neu/a.cdx", "neu/a.dbf", "neu"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(base_);
    writeFile(z / "a.dbf", "alt dbf");
    writeFile(z / "a.cdx", "alt cdx");
    writeFile(st / ".mvstage-lock", "");
    writeFile(st / "neu/a.dbf", "neu dbf");
    writeFile(st / "neu/a.cdx", "neu cdx");
    fs::create_directories(st / "alt");
    for (const std::string& r : c.removed) fs::remove(st / r);
    plant(base_ / ".mvjournal-Old123", "vorbereitet", {st}, moves);
    const std::vector<RecoveredItem> items = recoverReplacements({base_});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, RecoveredItem::Kind::Undone) << items[0].message;
    EXPECT_EQ(treeState(base_), before);
    EXPECT_TRUE(recoverReplacements({base_}).empty());
  }
}

// A journal is kept, and the box names the administrator, only when a live file is not in its place;
// the message names it. A journal marked undone only has its clean-up finished.
TEST_F(ReplacementTest, OnlyALiveFileOutOfPlaceKeepsAJournalAndItIsNamed) {
  const fs::path st = base_ / ".mvstage-Ab12Cd";
  const fs::path z = base_ / "ziel";
  const std::vector<std::pair<fs::path, fs::path>> moves = {{z / "a.txt", st / "alt/a.txt"}, {st / "neu/a.txt", z / "a.txt"}};
  auto layout = [&] {
    fs::remove_all(base_);
    writeFile(st / ".mvstage-lock", "");
    fs::create_directories(st / "alt");
    fs::create_directories(st / "neu");
    fs::create_directories(z);
  };
  // The live file is gone from both places.
  layout();
  plant(base_ / ".mvjournal-Lost12", "vorbereitet", {st}, moves);
  std::vector<RecoveredItem> items = recoverReplacements({base_});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, RecoveredItem::Kind::Failed);
  EXPECT_EQ(items[0].message, "Es fehlt: " + (z / "a.txt").string());
  EXPECT_TRUE(fs::exists(base_ / ".mvjournal-Lost12"));
  EXPECT_TRUE(fs::exists(st));
  // Marked undone (a recovery killed after its mark and the first removal): the new file a.txt that
  // the journal brought is gone from the staging, the live a.txt is the old one; nothing moves, the
  // clean-up is finished.
  layout();
  writeFile(z / "a.txt", "alt A");
  fs::remove(base_ / ".mvjournal-Lost12");
  plant(base_ / ".mvjournal-Mark12", "zurueckgenommen", {st}, {{st / "neu/a.txt", z / "a.txt"}});
  items = recoverReplacements({base_});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, RecoveredItem::Kind::Undone);
  EXPECT_EQ(treeState(base_), (TreeState{{"ziel", "<folder>"}, {"ziel/a.txt", "alt A"}}));
}

// Temporary files of ours that a killed write left go with the recovery; one a running write holds
// stays, and so does a file of that kind of name that is not ours.
TEST_F(ReplacementTest, TheRecoveryRemovesTemporaryFilesOfOursThatNoWriteHolds) {
  arrange(base_);
  writeFile(base_ / ".mvtmp-Schueler.dbf.1a2b3c4d.tmp", "halb");
  writeFile(base_ / "ziel/.mvtmp-a.txt.00000000.tmp", "halb");
  writeFile(base_ / ".Schueler.dbf.1a2b3c4d.tmp", "nicht von uns");
  fs::path held;
  const int fd = openTempBeside(base_ / "Verbal.cdx", 0666, &held);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(held.parent_path(), base_);
  EXPECT_TRUE(held.filename().string().starts_with(".mvtmp-Verbal.cdx."));
  EXPECT_TRUE(recoverReplacements({base_, base_ / "ziel"}).empty());
  TreeState expected = kBefore;
  expected[".Schueler.dbf.1a2b3c4d.tmp"] = "nicht von uns";
  expected[held.filename().string()] = "";
  EXPECT_EQ(treeState(base_), expected);
  ::close(fd);
  recoverReplacements({base_});
  EXPECT_FALSE(fs::exists(held));
}

TEST_F(ReplacementTest, LeftoversWithoutJournalGoAndThoseInUseOrNotOursStay) {
  arrange(base_);
  // A staging folder of a killed run, a journal name reserved but never written, a journal's
  // temporary file, a journal without its end (not ours to carry out), a staging folder in use.
  writeFile(base_ / ".mvstage-Killed/neu/Schueler.dbf", "Schülerdaten");
  writeFile(base_ / ".mvstage-Killed/.mvstage-lock", "");
  writeFile(base_ / ".mvjournal-Empty1", "");
  writeFile(base_ / ".mvjournal-Torn12.tmp", "mvjournal 1\nstand vor");
  plant(base_ / ".mvjournal-Torn34", "vorbereitet", {}, {{base_ / "ziel/a.txt", base_ / "x"}}, false);
  auto live = StagingFolder::create(base_);
  ASSERT_TRUE(live);
  writeFile(live->path() / "neu/a.txt", "neu A");
  writeFile(base_ / ".mvimport-Abc123/Alt/Schueler.dbf", "nicht von uns");

  const std::vector<RecoveredItem> items = recoverReplacements({base_});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, RecoveredItem::Kind::Failed);
  EXPECT_EQ(items[0].path, base_ / ".mvjournal-Torn34");
  EXPECT_EQ(items[0].message, "Das Protokoll " + (base_ / ".mvjournal-Torn34").string() +
                                  " ist unvollständig und wurde nicht ausgeführt.");
  EXPECT_EQ(items[1].kind, RecoveredItem::Kind::StagingRemoved);
  EXPECT_EQ(items[1].path, base_ / ".mvstage-Killed");
  TreeState expected = kBefore;
  expected[".mvjournal-Torn34"] = readFile(base_ / ".mvjournal-Torn34");
  expected[".mvimport-Abc123"] = "<folder>";
  expected[".mvimport-Abc123/Alt"] = "<folder>";
  expected[".mvimport-Abc123/Alt/Schueler.dbf"] = "nicht von uns";
  const std::string own = live->path().filename().string();
  expected[own] = "<folder>";
  expected[own + "/.mvstage-lock"] = "";
  expected[own + "/neu"] = "<folder>";
  expected[own + "/neu/a.txt"] = "neu A";
  EXPECT_EQ(treeState(base_), expected);
  live.reset();
  EXPECT_FALSE(fs::exists(base_ / own));
}

TEST_F(ReplacementTest, NotedPlacesAreRecoveredAndLeaveTheNoteWhenNothingOfOursIsLeft) {
  const fs::path program = folder_.path() / "programm", drive = folder_.path() / "laufwerk", other = folder_.path() / "anders";
  const fs::path note = program / ".mvorte";
  fs::create_directories(program);
  // A copy killed before its journal on the drive, one killed after its journal on another drive
  // (a new folder made by the replacement, one move made), and a place that is gone.
  writeFile(drive / ".mvstage-Killed/neu/Schueler.dbf", "Schülerdaten");
  writeFile(drive / ".mvstage-Killed/.mvstage-lock", "");
  const fs::path st = other / ".mvstage-Ab12Cd";
  writeFile(st / ".mvstage-lock", "");
  writeFile(st / "neu/b.txt", "neu B");
  fs::create_directories(other / "neu");
  writeFile(other / "neu/a.txt", "neu A");
  writeFile(other / "bleibt.txt", "bleibt");
  writeFile(other / ".mvjournal-Xy34Zw", "mvjournal 1\nstand vorbereitet\nstaging " + st.string() + "\nordner " +
                                             (other / "neu").string() + "\nzug " + (st / "neu/a.txt").string() +
                                             "\nnach " + (other / "neu/a.txt").string() + "\nende\n");
  for (const fs::path& place : {drive, other, drive, folder_.path() / "weg"}) ASSERT_TRUE(notePlace(program, place));
  EXPECT_EQ(readFile(note), "mvorte 1\nort " + drive.string() + "\nort " + other.string() + "\nort " +
                                (folder_.path() / "weg").string() + "\nende\n");
  EXPECT_EQ(notedPlaces(program), (std::vector<fs::path>{drive, other, folder_.path() / "weg"}));

  // A running copy's staging keeps its place noted.
  auto live = StagingFolder::create(drive / "live");
  ASSERT_TRUE(notePlace(program, drive / "live"));
  const std::vector<RecoveredItem> items = recoverReplacements({program});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, RecoveredItem::Kind::Undone);
  EXPECT_EQ(items[0].folders, std::vector<fs::path>{other / "neu"});
  EXPECT_EQ(items[1].kind, RecoveredItem::Kind::StagingRemoved);
  EXPECT_EQ(items[1].path, drive / ".mvstage-Killed");
  EXPECT_EQ(treeState(drive, [](const std::string& r) { return r.starts_with("live"); }), TreeState{});
  EXPECT_EQ(treeState(other), (TreeState{{"bleibt.txt", "bleibt"}}));
  EXPECT_EQ(notedPlaces(program), std::vector<fs::path>{drive / "live"});
  live.reset();
  EXPECT_TRUE(recoverReplacements({program}).empty());
  EXPECT_FALSE(fs::exists(note));

  // A note that is not whole names no place, and goes with the next recovery.
  writeFile(note, "mvorte 1\nort " + drive.string() + "\n");
  EXPECT_TRUE(notedPlaces(program).empty());
  recoverReplacements({program});
  EXPECT_FALSE(fs::exists(note));
}

TEST_F(ReplacementTest, AJournalInUseByARunningReplacementIsLeftAlone) {
  arrange(base_);
  std::vector<RecoveredItem> seen;
  bool asked = false;
  setReplacementHookForTesting([&](std::string_view s, int k) {
    if (s == "Zug" && k == 2 && !asked) {
      asked = true;
      seen = recoverReplacements({base_});  // another workstation's start in the middle of it
    }
    return true;
  });
  ASSERT_TRUE(replaceFixture(base_, true).isOk());
  EXPECT_TRUE(asked);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(treeState(base_), kAfterWhole);
}

TEST_F(ReplacementTest, AKilledReplacementOrRecoveryLeavesTheFolderBeforeOrAfter) {
  for (const bool whole : {true}) {
    mv::testing::KillScenario s;
    s.operation = "ersetzen";
    s.arguments = [whole](const fs::path& dir) { return std::vector<std::string>{(dir / "schule").string(), whole ? "ganz" : "eintraege"}; };
    s.arrange = [](const fs::path& dir) { arrange(dir / "schule"); };
    s.start = [](const fs::path& dir) { recoverReplacements({dir / "schule"}); };
    s.state = [](const fs::path& dir) { return treeState(dir / "schule"); };
    s.recoveryFolders = [](const fs::path& dir) { return std::vector<std::string>{(dir / "schule").string()}; };
    mv::testing::runKillTrials(s, folder_.path() / (whole ? "ganz" : "eintraege"));
  }
}

}  // namespace
}  // namespace mv::platform
