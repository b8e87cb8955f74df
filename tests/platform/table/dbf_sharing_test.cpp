// Failure records and work between workstations: missing and damaged files, exclusive use held by
// another process, record, file and header locks, and two processes appending to and updating one
// shared table at the same time.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "table_test_util.h"

namespace mv::platform {
namespace {

using tabletest::FailureRecorder;
using tabletest::TableFolder;

class Sharing : public TableFolder {
 protected:
  void SetUp() override {
    TableFolder::SetUp();
    ASSERT_TRUE(DBSERVER::DBCREATE(file("tab.dbf"), {{"NR", 'N', 8, 0}, {"WERT", 'N', 8, 0}, {"M", 'M', 10, 0}}).isOk());
    DBSERVER db(file("tab.dbf"));
    for (int i = 1; i <= 3; ++i) {
      db.APPEND();
      db.FIELDPUT(1, i);
    }
  }
};

TEST_F(Sharing, MissingFilesGiveFailureRecords) {
  FailureRecorder failures;
  DBSERVER missing(file("gibtsnicht.dbf"));
  EXPECT_FALSE(missing.USED());
  EXPECT_EQ(missing.STATUS().osCode(), kOsFileNotFound);
  EXPECT_EQ(missing.STATUS().subCode(), kSubOpen);
  std::filesystem::remove(file("tab.fpt"));
  DBSERVER noMemo(file("tab.dbf"));
  EXPECT_FALSE(noMemo.USED());
  EXPECT_EQ(noMemo.STATUS().subCode(), kSubMemoMissing);
  ASSERT_EQ(failures.seen.size(), 2u);
  EXPECT_EQ(failures.seen[0].operation, "OPEN");
  EXPECT_FALSE(failures.seen[0].quiet());
  EXPECT_NE(failures.seen[0].file.find("gibtsnicht.dbf"), std::string::npos);
  EXPECT_EQ(failures.seen[1].subCode, kSubMemoMissing);
  // Operations on a server without a table fail, never crash.
  EXPECT_FALSE(missing.GOTOP());
  EXPECT_TRUE(missing.FIELDGET(1).isNil());
  EXPECT_FALSE(missing.APPEND().isOk());
}

TEST_F(Sharing, RetryAnswerOpensOnceTheFileIsThere) {
  std::filesystem::rename(file("tab.dbf"), file("weg.dbf"));
  int calls = 0;
  ScopedErrorHandler retry([&](const Failure&) {
    if (++calls == 2) std::filesystem::rename(file("weg.dbf"), file("tab.dbf"));
    return FailureAnswer::Retry;
  });
  DBSERVER db(file("tab.dbf"));
  EXPECT_TRUE(db.USED());
  EXPECT_EQ(calls, 2);
}

TEST_F(Sharing, DamagedFilesFailClearly) {
  const std::string good = readBytes("tab.dbf");
  auto with = [&](size_t at, std::string bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"header cut", good.substr(0, 20)},
      {"records cut", good.substr(0, good.size() - 10)},
      {"header length too large", with(8, std::string("\xFF\x7F", 2))},
      {"header length too small", with(8, std::string("\x30\x00", 2))},
      {"no terminator", with(32 + 3 * 32, "X")},
      {"record length 0", with(10, std::string("\x00\x00", 2))},
      {"fields longer than record", with(32 + 16, "\xFF")},
      {"field length 0", with(32 + 16, std::string("\x00", 1))},
      {"unknown field type", with(32 + 11, "\x01")},
      {"empty field name", with(32, std::string("\0\0", 2))},
      {"huge record count", with(4, "\xFF\xFF\xFF\x00")},
  };
  for (const Case& c : cases) {
    writeBytes("kaputt.dbf", c.bytes);
    FailureRecorder failures;
    DBSERVER db(file("kaputt.dbf"), true, true);
    EXPECT_FALSE(db.USED()) << c.what;
    ASSERT_EQ(failures.seen.size(), 1u) << c.what;
    EXPECT_EQ(failures.seen[0].subCode, kSubCorrupt) << c.what;
    EXPECT_NE(failures.seen[0].description.find("beschädigt"), std::string::npos) << c.what;
  }
}

TEST_F(Sharing, DamagedMemoReadsEmptyWithAFailure) {
  {
    DBSERVER db(file("tab.dbf"));
    db.FIELDPUT("M", "Inhalt");
  }
  std::string memo = readBytes("tab.fpt");
  memo.replace(512 + 4, 4, "\x7F\xFF\xFF\xFF");  // length far past the end
  writeBytes("tab.fpt", memo);
  FailureRecorder failures;
  DBSERVER db(file("tab.dbf"));
  EXPECT_EQ(db.FIELDGET("M").asString(), "");
  ASSERT_EQ(failures.seen.size(), 1u);
  EXPECT_EQ(failures.seen[0].subCode, kSubCorrupt);
}

TEST_F(Sharing, ExclusiveAndSharedUseExcludeEachOther) {
  FailureRecorder failures;
  {
    DBSERVER first(file("tab.dbf"), false);
    ASSERT_TRUE(first.USED());
    DBSERVER second(file("tab.dbf"), true);
    EXPECT_FALSE(second.USED());
    EXPECT_EQ(second.STATUS().osCode(), kOsSharingViolation);
    // Replacing a table that is open is refused, too.
    EXPECT_FALSE(DBSERVER::DBCREATE(file("tab.dbf"), {{"X", 'C', 1, 0}}).isOk());
  }
  DBSERVER a(file("tab.dbf"), true);
  DBSERVER b(file("tab.dbf"), true);
  EXPECT_TRUE(a.USED() && b.USED());
  DBSERVER exclusive(file("tab.dbf"), false);
  EXPECT_FALSE(exclusive.USED());
  ASSERT_EQ(failures.seen.size(), 3u);
  for (const Failure& f : failures.seen) {
    EXPECT_EQ(f.osCode, kOsSharingViolation);
    EXPECT_TRUE(f.quiet());
  }
}

TEST_F(Sharing, RecordAndFileLocksBetweenHandles) {
  FailureRecorder failures;
  DBSERVER a(file("tab.dbf"), true);
  DBSERVER b(file("tab.dbf"), true);
  ASSERT_TRUE(a.RLOCK(2));
  EXPECT_FALSE(b.RLOCK(2));
  EXPECT_TRUE(b.RLOCK(1));
  EXPECT_FALSE(b.FLOCK());  // a holds record 2
  EXPECT_FALSE(a.FLOCK());  // b holds record 1
  {
    // Closing another handle of the file in this process keeps a's lock.
    DBSERVER c(file("tab.dbf"), true);
    c.CLOSE();
  }
  EXPECT_FALSE(b.RLOCK(2));
  EXPECT_EQ(a.LOCKLIST(), (std::vector<uint32_t>{2}));
  a.UNLOCK();
  b.UNLOCK();
  ASSERT_TRUE(a.FLOCK());
  EXPECT_FALSE(b.RLOCK(3));
  EXPECT_FALSE(b.APPEND().isOk());  // the file lock keeps others from appending
  EXPECT_TRUE(a.APPEND().isOk());   // but not its holder
  a.UNLOCK();
  EXPECT_TRUE(b.RLOCK(3));
  for (const Failure& f : failures.seen) {
    EXPECT_EQ(f.kind, FailureKind::Lock);
    EXPECT_EQ(f.subCode, kSubLockFailed);
  }
  EXPECT_EQ(failures.seen.size(), 6u);
}

TEST_F(Sharing, WritesMergeFieldsUnderTheRecordLock) {
  DBSERVER a(file("tab.dbf"), true);
  DBSERVER b(file("tab.dbf"), true);
  a.GOTO(1);
  b.GOTO(1);
  // Each writes its own field without an explicit lock: both changes survive.
  ASSERT_TRUE(a.FIELDPUT("WERT", 11).isOk());
  ASSERT_TRUE(b.FIELDPUT("M", "von b").isOk());
  ASSERT_TRUE(a.COMMIT().isOk());
  ASSERT_TRUE(b.COMMIT().isOk());
  DBSERVER c(file("tab.dbf"), true);
  c.GOTO(1);
  EXPECT_EQ(c.FIELDGET("WERT").asInteger(), 11);
  EXPECT_EQ(c.FIELDGET("M").asString(), "von b");
  // A record another handle holds locked is not written, and its data stay as they were.
  ASSERT_TRUE(c.RLOCK(1));
  FailureRecorder failures;
  a.FIELDPUT("WERT", 99);
  EXPECT_FALSE(a.COMMIT().isOk());
  ASSERT_EQ(failures.seen.size(), 1u);
  EXPECT_TRUE(failures.seen[0].quiet());
  c.SKIP(0);
  EXPECT_EQ(c.FIELDGET("WERT").asInteger(), 11);
  // A lock re-reads the record: what the other handle committed is seen.
  c.FIELDPUT("WERT", 12);
  c.UNLOCK();
  EXPECT_TRUE(a.RLOCK());
  EXPECT_EQ(a.FIELDGET("WERT").asInteger(), 12);
  // Appends of another handle are seen at the next navigation.
  c.APPEND();
  c.FIELDPUT("NR", 4);
  c.COMMIT();
  EXPECT_EQ(a.RECCOUNT(), 4);
  a.GOBOTTOM();
  EXPECT_EQ(a.FIELDGET("NR").asInteger(), 4);
}

// Positioning names the record and its image is read when first used: whatever another handle wrote
// between the move and the first field access is seen, for every way of moving; a lock read afresh.
TEST_F(Sharing, PositionedRecordIsReadWhenFirstUsed) {
  struct Move {
    const char* label;
    std::function<void(DBSERVER&)> go;  // ends on record 2
  };
  const Move moves[] = {
      {"GOTO", [](DBSERVER& d) { d.GOTO(2); }},
      {"SKIP forward", [](DBSERVER& d) { d.GOTOP(); d.SKIP(1); }},
      {"SKIP back", [](DBSERVER& d) { d.GOBOTTOM(); d.SKIP(-1); }},
      {"SKIP 0", [](DBSERVER& d) { d.GOTO(2); d.FIELDGET("WERT"); d.SKIP(0); }},
  };
  int value = 100;
  for (const Move& m : moves) {
    DBSERVER a(file("tab.dbf"), true);
    DBSERVER b(file("tab.dbf"), true);
    m.go(a);
    ASSERT_EQ(a.RECNO(), 2) << m.label;
    b.GOTO(2);
    ASSERT_TRUE(b.FIELDPUT("WERT", ++value).isOk());
    ASSERT_TRUE(b.DELETE().isOk());
    EXPECT_EQ(a.FIELDGET("WERT").asInteger(), value) << m.label;
    EXPECT_TRUE(a.DELETED()) << m.label;
    // once read, a lock reads it again
    ASSERT_TRUE(b.RECALL().isOk());
    ASSERT_TRUE(b.FIELDPUT("WERT", ++value).isOk());
    ASSERT_TRUE(b.COMMIT().isOk());
    ASSERT_TRUE(a.RLOCK()) << m.label;
    EXPECT_EQ(a.FIELDGET("WERT").asInteger(), value) << m.label;
    EXPECT_FALSE(a.DELETED()) << m.label;
    a.UNLOCK();
  }
}

// A record that can no longer be read when first used raises the failure and shows blank, never the
// record read before.
TEST_F(Sharing, UnreadablePositionedRecordShowsBlank) {
  DBSERVER a(file("tab.dbf"), true);
  a.GOTO(1);
  ASSERT_EQ(a.FIELDGET("NR").asInteger(), 1);
  a.GOTO(3);
  // the table loses its last record's bytes behind the header's back
  const auto size = std::filesystem::file_size(file("tab.dbf"));
  std::filesystem::resize_file(file("tab.dbf"), size - 10);
  FailureRecorder failures;
  EXPECT_EQ(a.FIELDGET("NR").asInteger(), 0);
  EXPECT_FALSE(failures.seen.empty());
}

TEST_F(Sharing, ReadOnlyServersRefuseWrites) {
  DBSERVER db(file("tab.dbf"), true, true);
  FailureRecorder failures;
  EXPECT_FALSE(db.FIELDPUT(1, 5).isOk());
  EXPECT_FALSE(db.APPEND().isOk());
  EXPECT_FALSE(db.DELETE().isOk());
  EXPECT_FALSE(db.RLOCK());
  EXPECT_EQ(failures.seen.size(), 4u);
  EXPECT_EQ(failures.seen[0].subCode, kSubReadOnly);
}

#ifndef _WIN32


TEST_F(Sharing, ExclusiveUseByAnotherProcessGivesCode32) {
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  pid_t pid = fork();
  if (pid == 0) {
    DBSERVER db(file("tab.dbf"), false);
    char c = db.USED() ? 'o' : 'x';
    (void)!write(toParent[1], &c, 1);
    (void)!read(toChild[0], &c, 1);  // hold the table until the parent has tried
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  ASSERT_EQ(c, 'o');
  FailureRecorder failures;
  DBSERVER db(file("tab.dbf"), true);
  EXPECT_FALSE(db.USED());
  EXPECT_EQ(db.STATUS().osCode(), kOsSharingViolation);
  ASSERT_EQ(failures.seen.size(), 1u);
  EXPECT_EQ(failures.seen[0].kind, FailureKind::Sharing);
  (void)!write(toChild[1], "g", 1);
  int status = 0;
  waitpid(pid, &status, 0);
  DBSERVER after(file("tab.dbf"), true);
  EXPECT_TRUE(after.USED());
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

// Two processes, many rounds: each appends its own numbered records and increments counters of
// random records under their lock. No append may be lost or doubled and no increment lost.
TEST_F(Sharing, TwoProcessesAppendAndUpdateOneTable) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("gemein.dbf"),
                                 {{"WER", 'N', 1, 0}, {"NR", 'N', 6, 0}, {"ZAEHLER", 'N', 8, 0}, {"TEXT", 'M', 10, 0}})
                  .isOk());
  constexpr int kRounds = 300;
  auto worker = [&](int who) {
    return [&, who]() -> int {
      DBSERVER db(file("gemein.dbf"), true);
      if (!db.USED()) return 10;
      std::mt19937 rnd(static_cast<unsigned>(who * 7919));
      int increments = 0;
      for (int i = 1; i <= kRounds; ++i) {
        Status s;
        for (int tries = 0; tries < 1000 && !(s = db.APPEND()).isOk(); ++tries) usleep(100);
        if (!s) return 11;
        db.FIELDPUT("WER", who);
        db.FIELDPUT("NR", i);
        db.FIELDPUT("TEXT", "Satz " + std::to_string(who) + "/" + std::to_string(i) + std::string(i % 90, '.'));
        if (!db.UNLOCK()) return 12;
        uint32_t target = 1 + rnd() % static_cast<uint32_t>(db.LASTREC());
        bool locked = false;
        for (int tries = 0; tries < 10000 && !(locked = db.RLOCK(target, true)); ++tries) usleep(50);
        if (!locked) return 13;
        db.GOTO(target);
        db.FIELDPUT("ZAEHLER", db.FIELDGET("ZAEHLER").asInteger() + 1);
        if (!db.UNLOCK()) return 14;
        ++increments;
      }
      return increments == kRounds ? 0 : 15;
    };
  };
  ScopedErrorHandler quiet([](const Failure&) { return FailureAnswer::Fail; });
  pid_t pids[2];
  for (int who = 1; who <= 2; ++who) {
    pids[who - 1] = fork();
    if (pids[who - 1] == 0) _exit(worker(who)());
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  DBSERVER db(file("gemein.dbf"), false);
  ASSERT_EQ(db.RECCOUNT(), 2 * kRounds);
  std::map<std::pair<int64_t, int64_t>, int> seen;
  int64_t total = 0;
  for (db.GOTOP(); !db.EOF(); db.SKIP(1)) {
    int64_t who = db.FIELDGET("WER").asInteger(), nr = db.FIELDGET("NR").asInteger();
    ++seen[{who, nr}];
    total += db.FIELDGET("ZAEHLER").asInteger();
    std::string text = db.FIELDGET("TEXT").asString();
    EXPECT_EQ(text, "Satz " + std::to_string(who) + "/" + std::to_string(nr) + std::string(nr % 90, '.'));
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(2 * kRounds));
  for (const auto& [key, n] : seen) EXPECT_EQ(n, 1) << key.first << "/" << key.second;
  EXPECT_EQ(total, 2 * kRounds);
}

#endif

}  // namespace
}  // namespace mv::platform
