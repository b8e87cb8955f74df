// Workstations contending for one table with its memo and index: an open while another process holds
// the index lock, writes refused for a lock (record, memo and index stay byte-equal), readers without
// a lock beside writers rewriting memos in place, and several processes counting under record locks
// while some of them are killed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/table/cdx_lock.h"
#include "platform/table/dbserver.h"
#include "platform/table/lock_scheme.h"
#include "tests/platform/table/order_test_util.h"
#include "tests/platform/table/table_test_util.h"

namespace mv::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Runs body in a child process, which ends with _exit (nothing of the test framework runs there).
pid_t spawn(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

int exitCode(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool waitForFile(const std::string& path) {
  for (auto until = Clock::now() + std::chrono::seconds(60); Clock::now() < until;) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// A child that takes the exclusive lock byte at offset of file (as another workstation's update or
// reindex does), says so by creating taken, and keeps it until release exists.
pid_t holdLockByte(const std::string& file, uint64_t offset, const std::string& taken, const std::string& release) {
  return spawn([=] {
    const int fd = ::open(file.c_str(), O_RDWR);
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = 1;
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLKW, &fl) != 0) return 2;
    std::ofstream(taken) << "1";
    while (!std::filesystem::exists(release)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 0;
  });
}

// A memo text that shows whether it was read whole: the same token over and over, to a fixed length.
std::string memoText(const std::string& token, size_t length) {
  std::string text;
  while (text.size() < length) text += token + ";";
  text.resize(length);
  return text;
}

bool wholeMemo(const std::string& text, size_t length) {
  if (text.size() != length) return false;
  const size_t cut = text.find(';');
  if (cut == std::string::npos) return false;
  return text == memoText(text.substr(0, cut), length);
}

class Contention : public tabletest::TableFolder {
 protected:
  void SetUp() override {
    TableFolder::SetUp();
    setIndexLockWaitMs(300);  // the product waits 10 s; the holders below hold far longer than 300 ms
  }
  void TearDown() override {
    setIndexLockWaitMs(0);
    TableFolder::TearDown();
  }
  // Schueler.dbf with a memo, records 1..records, orders NAME (upper(ZUNAME)) and NR.
  void makeTable(int records, size_t memoLength = 40) {
    ASSERT_TRUE(DBSERVER::DBCREATE(file("Schueler.dbf"),
                                   {{"NR", 'N', 8, 0}, {"ZUNAME", 'C', 30, 0}, {"ZAEHLER", 'N', 10, 0},
                                    {"TEXT", 'M', 10, 0}}));
    DBSERVER db(file("Schueler.dbf"), false);
    for (int i = 1; i <= records; ++i) {
      ASSERT_TRUE(db.APPEND());
      db.FIELDPUT("NR", i);
      db.FIELDPUT("ZUNAME", "Name " + std::to_string(i));
      db.FIELDPUT("ZAEHLER", 0);
      db.FIELDPUT("TEXT", memoText("anfang" + std::to_string(i), memoLength));
    }
    ASSERT_TRUE(db.ORDCREATE("", "NAME", "upper(ZUNAME)"));
    ASSERT_TRUE(db.ORDCREATE("", "NR", "NR"));
    db.CLOSE();
  }
  std::string table() const { return file("Schueler.dbf"); }
  std::string threeFiles() const { return readBytes("Schueler.dbf") + readBytes("Schueler.fpt") + readBytes("Schueler.cdx"); }
};

TEST_F(Contention, AnOpenWhileTheIndexIsLockedFailsWithALockFailureOrOpensWithEveryOrder) {
  makeTable(5);
  const pid_t holder = holdLockByte(file("Schueler.cdx"), kCdxLockOffset, file("taken"), file("release"));
  ASSERT_TRUE(waitForFile(file("taken")));
  {
    tabletest::FailureRecorder failures;
    DBSERVER db(table(), true);
    EXPECT_FALSE(db.USED());  // never a table without its orders
    EXPECT_EQ(db.STATUS().subCode(), kSubLockFailed);
    EXPECT_EQ(db.STATUS().osCode(), kOsLockViolation);
    EXPECT_NE(db.STATUS().message().find("Der Index \"" + file("Schueler.cdx") +
                                         "\" wird von einer anderen Arbeitsstation gesperrt"),
              std::string::npos)
        << db.STATUS().message();
    ASSERT_EQ(failures.seen.size(), 1u);
    EXPECT_EQ(failures.seen[0].kind, FailureKind::Lock);
    EXPECT_EQ(failures.seen[0].operation, "OPEN");
    EXPECT_EQ(DBSERVER::openCount(), 0u);
  }
  {
    // a handler answering Retry tries again; the lock is given back meanwhile (the holder has ended
    // before the answer), and the table opens whole
    int asked = 0;
    int holderExit = -1;
    ScopedErrorHandler retry([&](const Failure& f) {
      if (f.kind == FailureKind::Lock && ++asked == 1) {
        std::ofstream(file("release")) << "1";
        holderExit = exitCode(holder);
      }
      return asked < 5 ? FailureAnswer::Retry : FailureAnswer::Fail;
    });
    DBSERVER db(table(), true);
    ASSERT_TRUE(db.USED()) << db.STATUS().message();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(db.ORDCOUNT(), 2);
    // a write of a key field reaches the order: a seek finds the new name
    db.GOTO(1);
    ASSERT_TRUE(db.FIELDPUT("ZUNAME", "Neuername"));
    ASSERT_TRUE(db.COMMIT());
    ASSERT_TRUE(db.SETORDER("NAME"));
    EXPECT_TRUE(db.SEEK("NEUERNAME") && db.FOUND());
    EXPECT_EQ(ordertest::checkAll(db), "");
    EXPECT_EQ(holderExit, 0);
  }
}

TEST_F(Contention, AWriteWhileTheIndexIsHeldBrieflyWaitsAndKeepsTheIndex) {
  makeTable(5);
  setIndexLockWaitMs(20000);  // the holder lets go long before
  DBSERVER db(table(), true);
  ASSERT_TRUE(db.USED());
  const pid_t holder = holdLockByte(file("Schueler.cdx"), kCdxLockOffset, file("taken"), file("release"));
  ASSERT_TRUE(waitForFile(file("taken")));
  // the holder lets go once the write waits for the index
  static std::string release;
  static int waits;
  release = file("release");
  waits = 0;
  setIndexLockWaitNotice([] {
    if (waits++ == 0) std::ofstream(release) << "1";
  });
  db.GOTO(2);
  db.FIELDPUT("ZUNAME", "Gewartet");
  EXPECT_TRUE(db.COMMIT());
  setIndexLockWaitNotice(nullptr);
  EXPECT_GE(waits, 1) << "the write did not wait for the index";
  EXPECT_EQ(exitCode(holder), 0);
  db.GOTO(2);
  EXPECT_EQ(db.FIELDGET("ZUNAME").asString().substr(0, 8), "Gewartet");
  EXPECT_EQ(ordertest::checkAll(db), "");
}

// A write refused for a lock changes nothing: not the record, not its memo, not the index.
TEST_F(Contention, ARefusedWriteLeavesRecordMemoAndIndexByteEqual) {
  struct Case {
    const char* name;
    const char* lockedFile;  // whose lock byte another workstation holds
    uint64_t offset;
    size_t memoLength;       // the new memo text; 40 fits the old blocks (in place), 400 does not
    bool keyField;
  };
  const Case cases[] = {
      {"index locked, key field and memo in place", "Schueler.cdx", kCdxLockOffset, 40, true},
      {"index locked, key field and memo in new space", "Schueler.cdx", kCdxLockOffset, 400, true},
      {"memo space locked, memo in new space", "Schueler.fpt", lockscheme::kMemoSpaceOffset, 400, false},
      {"memo space locked, key field and memo in new space", "Schueler.fpt", lockscheme::kMemoSpaceOffset, 400, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DBSERVER::closeAll();
    for (const char* f : {"Schueler.dbf", "Schueler.fpt", "Schueler.cdx", "taken", "release"})
      std::filesystem::remove(file(f));
    makeTable(3);
    DBSERVER db(table(), true);
    ASSERT_TRUE(db.USED());
    db.GOTO(2);
    const std::string before = threeFiles();
    const pid_t holder = holdLockByte(file(c.lockedFile), c.offset, file("taken"), file("release"));
    ASSERT_TRUE(waitForFile(file("taken")));
    {
      tabletest::FailureRecorder failures;
      if (c.keyField) {
        ASSERT_TRUE(db.FIELDPUT("ZUNAME", "Neuername"));
      }
      ASSERT_TRUE(db.FIELDPUT("TEXT", memoText("neu", c.memoLength)));
      ASSERT_TRUE(db.FIELDPUT("ZAEHLER", 7));
      Status s = db.COMMIT();
      EXPECT_FALSE(s);
      EXPECT_EQ(s.subCode(), kSubLockFailed) << s.message();
      EXPECT_EQ(s.osCode(), kOsLockViolation) << s.message();
      ASSERT_FALSE(failures.seen.empty());
      EXPECT_EQ(failures.seen[0].kind, FailureKind::Lock);
      EXPECT_EQ(threeFiles(), before);
      // the server shows the record as it is on disk
      EXPECT_EQ(db.FIELDGET("ZUNAME").asString().substr(0, 6), "Name 2");
      EXPECT_EQ(db.FIELDGET("TEXT").asString(), memoText("anfang2", 40));
    }
    std::ofstream(file("release")) << "1";
    EXPECT_EQ(exitCode(holder), 0);
    // once the lock is free the same write goes through whole
    db.GOTO(2);
    db.FIELDPUT("ZUNAME", "Neuername");
    db.FIELDPUT("TEXT", memoText("neu", c.memoLength));
    EXPECT_TRUE(db.COMMIT());
    EXPECT_EQ(db.FIELDGET("TEXT").asString(), memoText("neu", c.memoLength));
    EXPECT_EQ(ordertest::checkAll(db), "");
  }
}

TEST_F(Contention, ATableWhoseProductionIndexIsDamagedOpensForTheCheckButRefusesChanges) {
  makeTable(3);
  std::string cdx = readBytes("Schueler.cdx");
  cdx.replace(12, 2, std::string("\0\0", 2));  // the directory's key length: the index does not read
  writeBytes("Schueler.cdx", cdx);
  const std::string before = readBytes("Schueler.dbf") + readBytes("Schueler.fpt");
  {
    tabletest::FailureRecorder failures;
    DBSERVER db(table(), true);
    ASSERT_TRUE(db.USED());  // the structure check must be able to open it
    EXPECT_EQ(db.ORDCOUNT(), 0);
    db.GOTO(1);
    db.FIELDPUT("ZUNAME", "Neuername");
    EXPECT_FALSE(db.COMMIT());
    EXPECT_FALSE(db.APPEND());
    db.GOTO(1);
    EXPECT_FALSE(db.DELETE());
    EXPECT_EQ(readBytes("Schueler.dbf") + readBytes("Schueler.fpt"), before);
    ASSERT_FALSE(failures.seen.empty());
    EXPECT_EQ(failures.seen[0].subCode, kSubCorrupt);
  }
  // the check's repair: the damaged index deleted, the orders created again; then changes go through
  DBSERVER db(table(), false);
  ASSERT_TRUE(DBSERVER::deleteIndexFile(file("Schueler.cdx")));
  db.GOTO(1);
  db.FIELDPUT("ZUNAME", "Neuername");
  EXPECT_TRUE(db.COMMIT());
  ASSERT_TRUE(db.ORDCREATE("", "NAME", "upper(ZUNAME)"));
  db.GOTO(2);
  db.FIELDPUT("ZUNAME", "Anders");
  EXPECT_TRUE(db.COMMIT());
  EXPECT_EQ(ordertest::checkAll(db), "");
}

// 4 writers rewrite memos in place (under their record locks), 4 readers read them without a lock:
// 100,000 reads, none of which sees a mix of two texts.
TEST_F(Contention, ReadersWithoutALockNeverSeeAMemoHalfRewritten) {
  constexpr int kRecords = 8, kWriters = 4, kReaders = 4, kReadsEach = 25000;
  constexpr size_t kLength = 3000;  // several pages: a rewrite in place takes a while
  makeTable(kRecords, kLength);
  std::vector<pid_t> writers, readers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(spawn([&, w] {
      ScopedErrorHandler quiet([](const Failure&) { return FailureAnswer::Fail; });
      DBSERVER db(table(), true);
      if (!db.USED()) return 2;
      std::mt19937 rnd(static_cast<unsigned>(100 + w));
      for (int n = 0; !std::filesystem::exists(file("stop")); ++n) {
        if (!db.RLOCK(1 + static_cast<int64_t>(rnd() % kRecords), true)) continue;
        db.GOTO(db.LOCKLIST().front());
        db.FIELDPUT("TEXT", memoText("w" + std::to_string(w) + "n" + std::to_string(n), kLength));
        db.UNLOCK();
      }
      return 0;
    }));
  }
  for (int r = 0; r < kReaders; ++r) {
    readers.push_back(spawn([&, r] {
      ScopedErrorHandler quiet([](const Failure&) { return FailureAnswer::Fail; });
      DBSERVER db(table(), true);
      if (!db.USED()) return 2;
      std::mt19937 rnd(static_cast<unsigned>(200 + r));
      int torn = 0;
      for (int i = 0; i < kReadsEach; ++i) {
        db.GOTO(1 + static_cast<int64_t>(rnd() % kRecords));
        const std::string text = db.FIELDGET("TEXT").asString();
        if (!wholeMemo(text, kLength)) {
          if (++torn < 3)
            std::cerr << "torn memo: " << text.size() << " bytes: " << text.substr(0, 40) << " ... "
                      << text.substr(text.size() > 40 ? text.size() - 40 : 0) << " / " << db.STATUS().message() << "\n";
        }
      }
      return torn == 0 ? 0 : 1;
    }));
  }
  int tornReaders = 0;
  for (pid_t p : readers) tornReaders += exitCode(p) != 0;
  std::ofstream(file("stop")) << "1";
  for (pid_t p : writers) EXPECT_EQ(exitCode(p), 0);
  EXPECT_EQ(tornReaders, 0) << "readers that saw a memo half rewritten";
  DBSERVER db(table(), true);
  for (int64_t r = 1; r <= kRecords; ++r) {
    db.GOTO(r);
    EXPECT_TRUE(wholeMemo(db.FIELDGET("TEXT").asString(), kLength)) << "record " << r;
  }
}

// A memo text that tells its own length: token "<name>l<length>" over and over, to that length.
std::string sizedText(const std::string& name, size_t length) { return memoText(name + "l" + std::to_string(length), length); }

bool wholeSizedText(const std::string& text) {
  const size_t cut = text.find(';'), l = text.rfind('l', cut);
  if (cut == std::string::npos || l == std::string::npos) return false;
  const std::string digits = text.substr(l + 1, cut - l - 1);
  if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  return text == memoText(text.substr(0, cut), std::stoul(digits));
}

// 4 writers rewrite memos at lengths that vary around where a text still fits its blocks (2,990 to
// 3,050 bytes: in place up to 3,044, in new blocks beyond, and back) and around the reader's first read
// (4,060 to 4,120 bytes), 4 readers read them without a lock: no read sees a mix of two texts or reports
// damage. MV_MEMO_SOAK_READS sets the number of reads (default 40,000; the figure a release is checked
// with: 1,000,000).
TEST_F(Contention, ReadersWithoutALockNeverSeeAMemoHalfRewrittenAtAnyLength) {
  constexpr int kRecords = 8, kWriters = 4, kReaders = 4;
  const char* wanted = std::getenv("MV_MEMO_SOAK_READS");
  const long reads = wanted && std::atol(wanted) > 0 ? std::atol(wanted) : 40000;
  ASSERT_TRUE(DBSERVER::DBCREATE(table(), {{"NR", 'N', 8, 0}, {"TEXT", 'M', 10, 0}}));
  {
    DBSERVER db(table(), false);
    for (int i = 1; i <= kRecords; ++i) {
      ASSERT_TRUE(db.APPEND());
      db.FIELDPUT("NR", i);
      db.FIELDPUT("TEXT", sizedText("anfang" + std::to_string(i), 3000));
    }
    ASSERT_TRUE(db.COMMIT());
  }
  auto length = [](std::mt19937& rnd) -> size_t { return (rnd() % 2 ? 2990 : 4060) + rnd() % 61; };
  std::vector<pid_t> writers, readers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(spawn([&, w] {
      ScopedErrorHandler quiet([](const Failure&) { return FailureAnswer::Fail; });
      DBSERVER db(table(), true);
      if (!db.USED()) return 2;
      std::mt19937 rnd(static_cast<unsigned>(300 + w));
      for (int n = 0; !std::filesystem::exists(file("stop")); ++n) {
        if (!db.RLOCK(1 + static_cast<int64_t>(rnd() % kRecords), true)) continue;
        db.GOTO(db.LOCKLIST().front());
        const bool written = db.FIELDPUT("TEXT", sizedText("w" + std::to_string(w) + "n" + std::to_string(n), length(rnd))).isOk();
        db.UNLOCK();
        if (!written) return 3;
      }
      return 0;
    }));
  }
  for (int r = 0; r < kReaders; ++r) {
    readers.push_back(spawn([&, r] {
      long damaged = 0, torn = 0;
      ScopedErrorHandler counted([&](const Failure&) {
        ++damaged;
        return FailureAnswer::Fail;
      });
      DBSERVER db(table(), true);
      if (!db.USED()) return 2;
      std::mt19937 rnd(static_cast<unsigned>(400 + r));
      for (long i = r; i < reads; i += kReaders) {
        db.GOTO(1 + static_cast<int64_t>(rnd() % kRecords));
        const std::string text = db.FIELDGET("TEXT").asString();
        if (!wholeSizedText(text) && ++torn < 3)
          std::cerr << "torn memo: " << text.size() << " bytes: " << text.substr(0, 40) << " ... "
                    << text.substr(text.size() > 40 ? text.size() - 40 : 0) << " / " << db.STATUS().message() << "\n";
      }
      std::ofstream figures(file("reader" + std::to_string(r)));
      figures << torn << " " << damaged << std::flush;
      return figures ? 0 : 4;
    }));
  }
  for (pid_t p : readers) EXPECT_EQ(exitCode(p), 0);
  std::ofstream(file("stop")) << "1";
  for (pid_t p : writers) EXPECT_EQ(exitCode(p), 0);
  long torn = 0, damaged = 0;
  for (int r = 0; r < kReaders; ++r) {
    long t = -1, d = -1;
    std::ifstream(file("reader" + std::to_string(r))) >> t >> d;
    ASSERT_GE(t, 0) << "reader " << r << " left no figures";
    torn += t;
    damaged += d;
  }
  std::cout << reads << " reads without a lock: " << torn << " torn, " << damaged << " reported damaged\n";
  EXPECT_EQ(torn, 0) << "reads that saw a memo half rewritten";
  EXPECT_EQ(damaged, 0) << "reads that reported a damaged memo";
  DBSERVER db(table(), true);
  for (int64_t r = 1; r <= kRecords; ++r) {
    db.GOTO(r);
    EXPECT_TRUE(wholeSizedText(db.FIELDGET("TEXT").asString())) << "record " << r;
  }
}

// Several workstations count in record 1 under its lock, with a memo text each time, append every
// 50th round and seek through each order every 200th, one reindexes beside them; 20 of them are killed
// at moments from a fixed seed and replaced. Afterwards the counter holds every confirmed increment
// (and at most one more per kill), every order agrees with the table, and every memo reads whole.
TEST_F(Contention, CountingWorkstationsKilledAtRandomLoseNoUpdateAndLeaveTheIndexWhole) {
  constexpr int kWorkers = 6, kKills = 20, kRecords = 40;
  constexpr auto kBound = std::chrono::seconds(60);
  makeTable(kRecords);
  auto worker = [&](int id) {
    return spawn([&, id] {
      ScopedErrorHandler quiet([](const Failure&) { return FailureAnswer::Fail; });
      DBSERVER db(table(), true);
      if (!db.USED()) return 0;  // e.g. the index held by the reindexer beyond the wait: nothing done
      const int log = ::open(file("log" + std::to_string(id)).c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
      for (int n = 1; !std::filesystem::exists(file("stop")); ++n) {
        if (db.RLOCK(1, true)) {
          db.GOTO(1);
          const int64_t counter = db.FIELDGET("ZAEHLER").asInteger();
          db.FIELDPUT("ZAEHLER", counter + 1);
          db.FIELDPUT("TEXT", memoText("z" + std::to_string(counter + 1), 40 + (counter % 5) * 30));
          if (db.UNLOCK() && ::write(log, "i", 1) != 1) break;
        }
        if (n % 50 == 0) {
          const int nr = 1000000 + id * 10000 + n / 50;
          if (::write(log, "t", 1) != 1) break;  // an append tried: at most one record more
          if (db.APPEND() && db.FIELDPUT("NR", nr) && db.FIELDPUT("ZUNAME", "Neu " + std::to_string(nr)) &&
              db.FIELDPUT("TEXT", memoText("a" + std::to_string(nr), 60)) && db.UNLOCK()) {
            const std::string line = "a" + std::to_string(nr) + "\n";
            if (::write(log, line.data(), line.size()) < 0) break;
          }
          db.UNLOCK();
        }
        if (n % 200 == 0) {
          for (const char* order : {"NAME", "NR"}) {
            db.SETORDER(order);
            for (db.GOTOP(); !db.EOF(); db.SKIP(1)) {
            }
          }
          db.SETORDER(0);
        }
      }
      ::close(log);
      return 0;
    });
  };
  const auto started = Clock::now();
  int spawned = 0;
  std::vector<pid_t> pids;
  for (int i = 0; i < kWorkers; ++i) pids.push_back(worker(spawned++));
  const pid_t reindexer = spawn([&] {
    ScopedErrorHandler quiet([](const Failure&) { return FailureAnswer::Fail; });
    while (!std::filesystem::exists(file("stop"))) {
      {
        DBSERVER db(table(), true);
        if (db.USED()) db.REINDEX();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    return 0;
  });
  std::mt19937 rnd(105);
  for (int k = 0; k < kKills && Clock::now() - started < kBound; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40 + rnd() % 120));
    const size_t victim = rnd() % pids.size();
    kill(pids[victim], SIGKILL);
    waitpid(pids[victim], nullptr, 0);
    pids[victim] = worker(spawned++);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::ofstream(file("stop")) << "1";
  for (pid_t p : pids) EXPECT_EQ(exitCode(p), 0);
  EXPECT_EQ(exitCode(reindexer), 0);
  EXPECT_LT(Clock::now() - started, kBound + std::chrono::seconds(30));

  int64_t confirmed = 0, tried = 0;
  std::vector<int> appended;
  for (int id = 0; id < spawned; ++id) {
    std::ifstream log(file("log" + std::to_string(id)));
    for (char c; log.get(c);) {
      if (c == 'i') ++confirmed;
      if (c == 't') ++tried;
      if (c == 'a') {
        int nr = 0;
        log >> nr;
        appended.push_back(nr);
      }
    }
  }
  DBSERVER db(table(), true);
  ASSERT_TRUE(db.USED()) << db.STATUS().message();
  EXPECT_EQ(ordertest::checkAll(db), "");
  db.GOTO(1);
  const int64_t counter = db.FIELDGET("ZAEHLER").asInteger();
  EXPECT_GE(counter, confirmed);
  EXPECT_LE(counter, confirmed + kKills);
  EXPECT_GT(confirmed, 0);
  EXPECT_GE(db.RECCOUNT(), kRecords + static_cast<int64_t>(appended.size()));
  EXPECT_LE(db.RECCOUNT(), kRecords + tried);
  ASSERT_TRUE(db.SETORDER("NR"));
  for (int nr : appended) EXPECT_TRUE(db.SEEK(nr) && db.FOUND()) << nr;
  for (int64_t r = 1; r <= db.RECCOUNT(); ++r) {
    db.GOTO(r);
    const std::string text = db.FIELDGET("TEXT").asString();
    EXPECT_TRUE(text.empty() || wholeMemo(text, text.size())) << "record " << r;
  }
  std::cout << "[ counter ] " << counter << " increments, " << confirmed << " confirmed, " << appended.size()
            << " appends, " << spawned << " workstations started\n";
}


// An exclusive appender (its records gathered into large writes) killed at a random moment: the table
// opens, counts no record that is not on disk, keeps every record committed before, and every record
// it counts is whole, memo included.
TEST_F(Contention, AnExclusiveAppenderKilledAtAnyMomentLeavesATableThatOpensWhole) {
  constexpr int kTrials = 12;
  std::mt19937 rnd(109);
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    DBSERVER::closeAll();
    for (const char* f : {"Schueler.dbf", "Schueler.fpt", "Schueler.cdx", "committed"})
      std::filesystem::remove(file(f));
    makeTable(0);
    std::filesystem::remove(file("Schueler.cdx"));  // no index: every append is gathered
    const pid_t appender = spawn([&] {
      DBSERVER db(table(), false);
      if (!db.USED()) return 2;
      for (int n = 1; n < 1000000; ++n) {
        if (!db.APPEND() || !db.FIELDPUT("NR", n) || !db.FIELDPUT("TEXT", memoText("t" + std::to_string(n), 50)))
          return 3;
        if (n % 500 == 0) {
          if (!db.COMMIT()) return 4;
          std::ofstream(file("committed"), std::ios::trunc) << n;
        }
      }
      return 0;
    });
    ASSERT_TRUE(waitForFile(file("committed")));
    std::this_thread::sleep_for(std::chrono::milliseconds(rnd() % 150));
    kill(appender, SIGKILL);
    waitpid(appender, nullptr, 0);
    int committed = 0;
    std::ifstream(file("committed")) >> committed;
    DBSERVER db(table(), trial % 2 == 0);
    ASSERT_TRUE(db.USED()) << db.STATUS().message();
    EXPECT_GE(db.RECCOUNT(), committed);
    for (int64_t r = 1; r <= db.RECCOUNT(); ++r) {
      ASSERT_TRUE(db.GOTO(r));
      ASSERT_EQ(db.FIELDGET("NR").asInteger(), r);
      ASSERT_EQ(db.FIELDGET("TEXT").asString(), memoText("t" + std::to_string(r), 50));
    }
  }
}

}  // namespace
}  // namespace mv::platform
