// Workstations killed at a random moment: four processes append to and write a shared table with two
// orders, one of them is killed (SIGKILL), the others go on; and processes killed during PACK. After
// each trial the next open agrees in every order with the table (consistency walk), every record's
// key is found by SEEK, and no record whose append was confirmed is lost.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "tests/platform/table/order_test_util.h"
#include "tests/platform/table/table_test_util.h"

namespace mv::platform {
namespace {

constexpr int kTrials = 50;
constexpr int kWriters = 4;

void sleepMs(double ms) { std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(ms * 1000))); }

// Runs body in a child process, which ends with _exit(0) (nothing of the test framework runs there).
pid_t spawn(const std::function<void()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  return pid;
}

std::string nameOf(int id, int round) { return "Ölsen Ärger Zoë " + std::to_string(id * 7 + round); }

class Kill : public tabletest::TableFolder {
 protected:
  void SetUp() override {
    TableFolder::SetUp();
    setKeyCollation(CdxCollation::German);
  }
  void makeTable(int records) {
    ASSERT_TRUE(DBSERVER::DBCREATE(file("Geteilt.dbf"), {{"ID", 'N', 8, 0}, {"NAME", 'C', 30, 0}, {"NR", 'N', 6, 0}}));
    DBSERVER db(file("Geteilt.dbf"), false);
    for (int i = 1; i <= records; ++i) {
      ASSERT_TRUE(db.APPEND());
      db.FIELDPUT("ID", i);
      db.FIELDPUT("NAME", nameOf(i, 0));
      if (i % 3 == 0) db.DELETE();
    }
    ASSERT_TRUE(db.ORDCREATE("", "NAME", "upper(NAME)"));
    ASSERT_TRUE(db.ORDCREATE("", "ID", "ID"));
    db.CLOSE();
  }
  // The next open after the trial: every order agrees with the table and finds every record's key.
  // Returns the IDs of the records (each must be there once).
  std::multiset<int> verify(bool shared) {
    std::multiset<int> ids;
    DBSERVER db(file("Geteilt.dbf"), shared);
    EXPECT_TRUE(db.USED()) << db.STATUS().message();
    if (!db.USED()) return ids;
    EXPECT_EQ(ordertest::checkAll(db), "");
    std::vector<std::pair<std::string, int>> records;
    for (int64_t r = 1; r <= db.RECCOUNT(); ++r) {
      db.GOTO(r);
      records.emplace_back(db.FIELDGET("NAME").asString(), static_cast<int>(db.FIELDGET("ID").asInteger()));
      ids.insert(records.back().second);
    }
    for (size_t i = 0; i < records.size(); ++i) {
      const auto& [name, id] = records[i];
      EXPECT_TRUE(db.SETORDER("ID"));
      EXPECT_TRUE(db.SEEK(id) && db.FOUND()) << id;
      EXPECT_TRUE(db.SETORDER("NAME"));
      EXPECT_TRUE(db.SEEK(UPPER(name)) && db.FOUND()) << "record " << i + 1;
      if (::testing::Test::HasFailure()) break;
    }
    return ids;
  }
  bool marked() const { return readBytes("Geteilt.cdx").substr(24, 4) == "MVUP"; }
};

// One writer: appends records (ID child * 100000 + n, logged once the append and its fields are
// confirmed) and rewrites, deletes and recalls random records, until stop exists.
void writer(const std::string& table, const std::string& log, const std::string& stop, int child, unsigned seed) {
  ScopedErrorHandler quiet([](const Failure&) { return FailureAnswer::Fail; });
  DBSERVER db(table, true);
  if (!db.USED()) return;
  std::mt19937 rnd(seed);
  const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
  for (int n = 1; !std::filesystem::exists(stop) && n < 100000; ++n) {
    const int what = static_cast<int>(rnd() % 8);
    if (what < 3) {
      const int id = child * 100000 + n;
      if (db.APPEND() && db.FIELDPUT("ID", id) && db.FIELDPUT("NAME", nameOf(id, 1)) && db.COMMIT()) {
        const std::string line = std::to_string(id) + "\n";
        if (::write(fd, line.data(), line.size()) < 0) break;
      }
      db.UNLOCK();
    } else {
      const int64_t count = db.RECCOUNT();
      if (count == 0 || !db.GOTO(1 + static_cast<int64_t>(rnd() % static_cast<uint64_t>(count)))) continue;
      const int id = static_cast<int>(db.FIELDGET("ID").asInteger());
      if (what < 6) db.FIELDPUT("NAME", nameOf(id, static_cast<int>(rnd() % 1000)));
      else if (what == 6) db.DELETE();
      else db.RECALL();
      db.FIELDPUT("NR", n);
      db.COMMIT();
    }
  }
  ::close(fd);
}

TEST_F(Kill, AWriterKilledAtAnyMomentLeavesIndexesThatAgreeOrAreRebuilt) {
  int markedAfterKill = 0;
  std::mt19937 rnd(24);
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    DBSERVER::closeAll();
    for (const char* f : {"Geteilt.dbf", "Geteilt.cdx", "stop"}) std::filesystem::remove(file(f));
    makeTable(40);
    std::vector<pid_t> pids;
    for (int c = 1; c <= kWriters; ++c) {
      std::filesystem::remove(file("log" + std::to_string(c)));
      pids.push_back(spawn([&, c] {
        writer(file("Geteilt.dbf"), file("log" + std::to_string(c)), file("stop"), c, static_cast<unsigned>(trial * 10 + c));
      }));
    }
    const int victim = static_cast<int>(rnd() % kWriters);
    sleepMs(20 + rnd() % 60);
    kill(pids[static_cast<size_t>(victim)], SIGKILL);
    waitpid(pids[static_cast<size_t>(victim)], nullptr, 0);
    markedAfterKill += marked() ? 1 : 0;
    sleepMs(30);  // the survivors go on: the first to take the index finds it marked
    std::ofstream(file("stop")) << "stop";
    for (int c = 0; c < kWriters; ++c) {
      if (c == victim) continue;
      int status = 0;
      waitpid(pids[static_cast<size_t>(c)], &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << c + 1;
    }
    const std::multiset<int> ids = verify(true);
    // every confirmed append is there, once
    for (int c = 1; c <= kWriters; ++c) {
      std::ifstream log(file("log" + std::to_string(c)));
      for (int id; log >> id;) EXPECT_EQ(ids.count(id), 1u) << "record " << id;
    }
    for (int id = 1; id <= 40; ++id) EXPECT_EQ(ids.count(id), 1u) << "record " << id;
    if (HasFailure()) break;
  }
  std::cout << "[ writers ] " << kTrials << " kills, index left marked by " << markedAfterKill << " of them\n";
}

TEST_F(Kill, APackKilledAtAnyMomentLeavesIndexesThatAgreeOrAreRebuilt) {
  constexpr int kRecords = 3000;
  makeTable(kRecords);
  const std::string dbf = readBytes("Geteilt.dbf"), cdx = readBytes("Geteilt.cdx");
  auto restore = [&] {
    DBSERVER::closeAll();
    std::filesystem::remove(file("Geteilt.dbf.pack~"));
    writeBytes("Geteilt.dbf", dbf);
    writeBytes("Geteilt.cdx", cdx);
  };
  auto packer = [&] {
    ScopedErrorHandler quiet([](const Failure&) { return FailureAnswer::Fail; });
    DBSERVER db(file("Geteilt.dbf"), false);
    db.PACK();
  };
  // how long a pack takes here, so that the kills spread over all of it
  auto started = std::chrono::steady_clock::now();
  pid_t probe = spawn(packer);
  waitpid(probe, nullptr, 0);
  const double packMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  int packed = 0, untouched = 0, markedAfterKill = 0;
  std::mt19937 rnd(25);
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    restore();
    pid_t pid = spawn(packer);
    sleepMs(std::uniform_real_distribution<double>(0.0, packMs * 1.1)(rnd));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    markedAfterKill += marked() ? 1 : 0;
    const std::multiset<int> ids = verify(trial % 2 == 0);
    // the old table or the packed one, never less: every record not marked deleted is there once
    for (int id = 1; id <= kRecords; ++id) {
      if (id % 3 != 0) EXPECT_EQ(ids.count(id), 1u) << "record " << id;
      else EXPECT_LE(ids.count(id), 1u) << "record " << id;
    }
    const size_t total = ids.size();
    EXPECT_TRUE(total == kRecords || total == kRecords - kRecords / 3) << total;
    (total == kRecords ? untouched : packed) += 1;
    if (HasFailure()) break;
  }
  std::cout << "[ pack ] " << kTrials << " kills over " << packMs << " ms: " << packed << " packed, " << untouched
            << " not yet, index left marked by " << markedAfterKill << "\n";
}

}  // namespace
}  // namespace mv::platform
