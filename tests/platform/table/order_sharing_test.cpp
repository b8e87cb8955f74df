// Orders between workstations and on damaged files: two servers and two processes writing one indexed
// table, an index of 100,000 records, and index files that are truncated, point outside themselves,
// loop, carry garbage or belong to another table.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <random>

#include "order_test_util.h"
#include "platform/table/cdx_node.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace mv::platform {
namespace {

using ordertest::checkAll;
using ordertest::walk;
using tabletest::FailureRecorder;

class OrderSharing : public tabletest::TableFolder {
 protected:
  DbStruct shape() const {
    return {{"WER", 'N', 1, 0}, {"NR", 'N', 6, 0}, {"ID_KLASSE", 'N', 8, 0}, {"ZUNAME_S", 'C', 20, 0},
            {"GELOESCHT", 'L', 1, 0}};
  }
  // The table with the orders NAME (character), KLASSE (numeric), AKTIV (FOR) and EINZIG (unique) in
  // its production index, holding n records.
  void makeIndexed(int n) {
    ASSERT_TRUE(DBSERVER::DBCREATE(file("gemein.dbf"), shape()));
    DBSERVER db(file("gemein.dbf"), false);
    for (int i = 1; i <= n; ++i) {
      ASSERT_TRUE(db.APPEND());
      db.FIELDPUT("NR", i);
      db.FIELDPUT("ID_KLASSE", i % 7);
      db.FIELDPUT("ZUNAME_S", "Name" + std::to_string(i * 37 % 101));
    }
    ASSERT_TRUE(db.ORDCREATE("", "NAME", "upper(ZUNAME_S)+str(NR,6)"));
    ASSERT_TRUE(db.ORDCREATE("", "KLASSE", "ID_KLASSE+NR/1000000"));
    db.ORDCONDSET({"!GELOESCHT", {}, 0, false});
    ASSERT_TRUE(db.ORDCREATE("", "AKTIV", "ZUNAME_S"));
    ASSERT_TRUE(db.ORDCREATE("", "EINZIG", "ID_KLASSE", true));
  }
};

TEST_F(OrderSharing, AnotherServersChangeIsSeenAtTheNextRead) {
  makeIndexed(20);
  DBSERVER a(file("gemein.dbf"), true), b(file("GEMEIN.DBF"), true);
  ASSERT_TRUE(a.USED() && b.USED());
  ASSERT_TRUE(a.SETORDER("NAME"));
  ASSERT_TRUE(b.SETORDER("name"));
  ASSERT_TRUE(a.SEEK("NEUMANN"));
  EXPECT_FALSE(a.FOUND());
  ASSERT_TRUE(b.APPEND());
  ASSERT_TRUE(b.FIELDPUT("ZUNAME_S", "Neumann"));
  ASSERT_TRUE(b.UNLOCK());
  ASSERT_TRUE(a.SEEK("NEUMANN"));
  EXPECT_TRUE(a.FOUND());
  EXPECT_EQ(a.RECNO(), 21);
  // a renames it while b stands on it: b's next skip follows the record's new place
  ASSERT_TRUE(b.SEEK("NEUMANN"));
  ASSERT_TRUE(a.RLOCK());
  ASSERT_TRUE(a.FIELDPUT("ZUNAME_S", "Aaa"));
  ASSERT_TRUE(a.UNLOCK());
  ASSERT_TRUE(b.SEEK("NEUMANN"));
  EXPECT_FALSE(b.FOUND());
  ASSERT_TRUE(b.GOTOP());
  EXPECT_EQ(b.RECNO(), 21);
  // an order another workstation adds to the open index is kept current here as well
  ASSERT_TRUE(a.ORDCREATE("", "NR", "NR"));
  ASSERT_TRUE(b.APPEND());
  ASSERT_TRUE(b.FIELDPUT("NR", 999));
  ASSERT_TRUE(b.UNLOCK());
  ASSERT_TRUE(a.SETORDER("NR"));
  ASSERT_TRUE(a.GOBOTTOM());
  EXPECT_EQ(a.RECNO(), 22);
  EXPECT_EQ(checkAll(a), "");
}

#ifndef _WIN32

// Two processes append, rename, move and delete records of one table at once while its orders are
// open; afterwards every order agrees with the table.
TEST_F(OrderSharing, TwoProcessesWritingOneIndexedTable) {
  makeIndexed(50);
  constexpr int kRounds = 120;
  auto worker = [&](int who) -> int {
    DBSERVER db(file("gemein.dbf"), true);
    if (!db.USED() || db.ORDCOUNT() != 4) return 10;
    std::mt19937 rnd(static_cast<unsigned>(who * 7919));
    for (int i = 1; i <= kRounds; ++i) {
      Status s;
      for (int tries = 0; tries < 1000 && !(s = db.APPEND()).isOk(); ++tries) usleep(100);
      if (!s) return 11;
      db.FIELDPUT("WER", who);
      db.FIELDPUT("NR", i);
      db.FIELDPUT("ZUNAME_S", "P" + std::to_string(who) + "_" + std::to_string(rnd() % 50));
      db.FIELDPUT("ID_KLASSE", static_cast<int>(rnd() % 9));
      if (!db.UNLOCK()) return 12;
      uint32_t target = 1 + rnd() % static_cast<uint32_t>(db.LASTREC());
      bool locked = false;
      for (int tries = 0; tries < 10000 && !(locked = db.RLOCK(target, true)); ++tries) usleep(50);
      if (!locked) return 13;
      db.GOTO(target);
      db.FIELDPUT("ZUNAME_S", "U" + std::to_string(rnd() % 80));
      db.FIELDPUT("ID_KLASSE", static_cast<int>(rnd() % 9));
      if (i % 5 == 0) db.FIELDPUT("GELOESCHT", true);
      if (i % 7 == 0) db.DELETE();
      if (!db.UNLOCK()) return 14;
      // reads through the orders while the other process writes
      if (!db.SETORDER(i % 2 ? "NAME" : "KLASSE")) return 15;
      db.SEEK(i % 2 ? Usual("U") : Usual(static_cast<int64_t>(i % 9)), true);
      db.SKIP(3);
    }
    return 0;
  };
  ScopedErrorHandler quiet([](const Failure&) { return FailureAnswer::Fail; });
  pid_t pids[2];
  for (int who = 1; who <= 2; ++who) {
    pids[who - 1] = fork();
    if (pids[who - 1] == 0) _exit(worker(who));
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  DBSERVER db(file("gemein.dbf"), false);
  ASSERT_EQ(db.RECCOUNT(), 50 + 2 * kRounds);
  EXPECT_EQ(checkAll(db), "");
  ASSERT_TRUE(db.SETORDER("NAME"));
  EXPECT_EQ(walk(db).size(), static_cast<size_t>(50 + 2 * kRounds));
}

#endif

// A table of 100,000 records written straight into the file, then indexed and changed.
TEST_F(OrderSharing, HundredThousandRecords) {
  constexpr uint32_t kRecords = 100000;
  const DbStruct rows{{"ID_KLASSE", 'N', 8, 0}, {"ZUNAME_S", 'C', 75, 0}, {"VORNAME_S", 'C', 75, 0}};
  ASSERT_TRUE(DBSERVER::DBCREATE(file("gross.dbf"), rows));
  {
    std::string bytes = readBytes("gross.dbf");
    ASSERT_EQ(bytes.back(), '\x1A');
    bytes.pop_back();
    std::mt19937 rnd(5);
    for (uint32_t r = 1; r <= kRecords; ++r) {
      char rec[1 + 8 + 75 + 75];
      std::memset(rec, ' ', sizeof rec);
      std::string k = std::to_string(rnd() % 300 + 1);
      std::memcpy(rec + 1 + 8 - k.size(), k.data(), k.size());
      std::string zu = "Zu" + std::to_string(rnd() % 2000), vor = "Vor" + std::to_string(rnd() % 500);
      std::memcpy(rec + 9, zu.data(), zu.size());
      std::memcpy(rec + 84, vor.data(), vor.size());
      bytes.append(rec, sizeof rec);
    }
    bytes.push_back('\x1A');
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(kRecords >> (8 * i));
    writeBytes("gross.dbf", bytes);
  }
  DBSERVER db(file("gross.dbf"), false);
  ASSERT_EQ(db.RECCOUNT(), kRecords);
  // the callback every 100 records, as the structure check passes it: called 1000 times
  int calls = 0;
  db.ORDCONDSET({"", [&] { return ++calls > 0; }, 100, false});
  ASSERT_TRUE(db.ORDCREATE("", "KLNAME", "str(ID_Klasse,8,0)+zuname_s+vorname_s"));
  EXPECT_EQ(calls, 1000);
  auto check = db.checkOrder();
  ASSERT_TRUE(check) << check.status().message();
  EXPECT_EQ(check->keys, kRecords);
  // every record once, keys rising
  std::string last;
  size_t seen = 0;
  for (db.GOTOP(); !db.EOF(); db.SKIP(1), ++seen) {
    std::string klasse = std::to_string(db.FIELDGET(1).asInteger());
    std::string key = std::string(8 - klasse.size(), ' ') + klasse + db.fieldGetString(2) + db.fieldGetString(3);
    ASSERT_LE(last, key);
    last = key;
  }
  EXPECT_EQ(seen, kRecords);
  ASSERT_TRUE(db.SEEK("     150Zu1"));
  EXPECT_TRUE(db.FOUND());
  EXPECT_EQ(db.FIELDGET("ID_KLASSE").asInteger(), 150);
  EXPECT_EQ(db.FIELDGET("ZUNAME_S").asString().substr(0, 3), "Zu1");
  for (int64_t r = 1; r <= 2000; r += 7) {
    ASSERT_TRUE(db.GOTO(r));
    ASSERT_TRUE(db.FIELDPUT("ZUNAME_S", "Neu" + std::to_string(r)));
  }
  ASSERT_TRUE(db.COMMIT());
  check = db.checkOrder();
  ASSERT_TRUE(check) << check.status().message();
  // a cancel half way through leaves the order as it was
  calls = 0;
  db.ORDCONDSET({"ID_KLASSE > 10", [&] { return ++calls < 500; }, 100, false});
  FailureRecorder failures;
  EXPECT_FALSE(db.ORDCREATE("", "KLNAME", "ZUNAME_S"));
  EXPECT_EQ(calls, 500);
  EXPECT_EQ(db.ORDINFO("KLNAME")->keyExpr, "str(ID_Klasse,8,0)+zuname_s+vorname_s");
  EXPECT_TRUE(db.checkOrder("KLNAME"));
}

// ---- damaged index files ----

class DamagedIndex : public OrderSharing {
 protected:
  // The production index of a table of 300 records with one character order; returns the offsets of
  // its leaf pages in file order.
  std::vector<uint32_t> makeLeaves() {
    makeIndexedSmall();
    std::string bytes = readBytes("gemein.cdx");
    std::vector<uint32_t> leaves;
    for (uint32_t p = 2560; p + kCdxPageSize <= bytes.size(); p += kCdxPageSize)
      if (cdxGet16(reinterpret_cast<const unsigned char*>(bytes.data()) + p) == 2) leaves.push_back(p);
    return leaves;
  }
  void makeIndexedSmall() {
    ASSERT_TRUE(DBSERVER::DBCREATE(file("gemein.dbf"), shape()));
    DBSERVER db(file("gemein.dbf"), false);
    for (int i = 1; i <= 300; ++i) {
      ASSERT_TRUE(db.APPEND());
      db.FIELDPUT("NR", i);
      db.FIELDPUT("ZUNAME_S", "Name" + std::to_string(i * 37 % 301));
    }
    ASSERT_TRUE(db.ORDCREATE("", "NAME", "ZUNAME_S+str(NR,6)"));
  }
  void patch32(const std::string& name, uint32_t at, uint32_t value) {
    std::string bytes = readBytes(name);
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<uint32_t>(i)] = static_cast<char>(value >> (8 * i));
    writeBytes(name, bytes);
  }
  // Opens the table, selects NAME (when its index opened) and walks it; the walk must end.
  void walkDamaged(bool expectOpen) {
    DBSERVER db(file("gemein.dbf"), false);
    ASSERT_TRUE(db.USED());
    EXPECT_EQ(db.ORDCOUNT() == 1, expectOpen);
    if (!expectOpen) return;
    ASSERT_TRUE(db.SETORDER("NAME"));
    EXPECT_FALSE(db.checkOrder());
    EXPECT_LE(walk(db).size(), 300u);
    db.GOBOTTOM();
    for (int i = 0; i < 400 && !db.BOF(); ++i) db.SKIP(-1);
    db.SEEK("Name2", true);
  }
};

TEST_F(DamagedIndex, TruncatedOrForeignFilesDoNotOpenAndAreReported) {
  makeIndexedSmall();
  const std::string whole = readBytes("gemein.cdx");
  // cut in the directory or in the tag header: the index does not open
  for (size_t keep : {size_t{0}, size_t{100}, size_t{1500}, size_t{2000}}) {
    SCOPED_TRACE(keep);
    writeBytes("gemein.cdx", whole.substr(0, keep));
    FailureRecorder failures;
    DBSERVER db(file("gemein.dbf"), false);
    ASSERT_TRUE(db.USED());  // the table opens; its unreadable index stays closed, unreported
    EXPECT_TRUE(failures.seen.empty());
    EXPECT_EQ(db.ORDCOUNT(), 0);
    EXPECT_FALSE(db.SETORDER("NAME"));
    EXPECT_FALSE(db.SETINDEX("gemein"));  // named explicitly, the damage is reported
    ASSERT_FALSE(failures.seen.empty());
    EXPECT_EQ(failures.seen.back().subCode, kSubCorrupt);
  }
  // cut in the tree pages: the order opens, its walk fails
  writeBytes("gemein.cdx", whole.substr(0, 3000));
  {
    ScopedErrorHandler quiet([](const Failure&) { return FailureAnswer::Fail; });
    walkDamaged(true);
  }
  // the structure check's way out: delete and build again
  ASSERT_TRUE(DBSERVER::deleteIndexFile(file("gemein")));
  DBSERVER db(file("gemein.dbf"), false);
  ASSERT_TRUE(db.ORDCREATE("", "NAME", "ZUNAME_S+str(NR,6)"));
  EXPECT_EQ(checkAll(db), "");

  // an index of another table: its key names a field this table lacks
  ASSERT_TRUE(DBSERVER::DBCREATE(file("andere.dbf"), {{"ANDERS", 'C', 10, 0}}));
  {
    DBSERVER other(file("andere.dbf"), false);
    ASSERT_TRUE(other.ORDCREATE(file("fremd"), "ANDERS", "ANDERS"));
  }
  FailureRecorder failures;
  EXPECT_FALSE(db.SETINDEX("fremd"));
  ASSERT_EQ(failures.seen.size(), 1u);
  EXPECT_EQ(failures.seen[0].subCode, kSubCorrupt);
  EXPECT_NE(failures.seen[0].description.find("passt nicht zur Tabelle"), std::string::npos);
}

TEST_F(DamagedIndex, BadPointersAndLoopsAreReportedNotFollowed) {
  struct Case {
    const char* what;
    int leaf;         // which leaf to patch (index into the leaves)
    int offset;       // 4: left sibling, 8: right sibling
    int pointTo;      // -1: beyond the end of the file, -2: unaligned, else that leaf
  };
  const Case cases[] = {
      {"right pointer beyond the end", 0, 8, -1},
      {"right pointer unaligned", 1, 8, -2},
      {"right pointer back to the first leaf (loop)", 2, 8, 0},
      {"right pointer to itself (loop)", 1, 8, 1},
      {"left pointer forward (loop backwards)", 2, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file("gemein.dbf"));
    std::filesystem::remove(file("gemein.cdx"));
    std::vector<uint32_t> leaves = makeLeaves();
    ASSERT_GE(leaves.size(), 4u);
    uint32_t target = c.pointTo == -1 ? 0x7FFFFE00u : c.pointTo == -2 ? leaves[0] + 3 : leaves[static_cast<size_t>(c.pointTo)];
    patch32("gemein.cdx", leaves[static_cast<size_t>(c.leaf)] + static_cast<uint32_t>(c.offset), target);
    ScopedErrorHandler quiet([](const Failure&) { return FailureAnswer::Fail; });
    walkDamaged(true);
  }
}

TEST_F(DamagedIndex, GarbagePagesNeverCrash) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::filesystem::remove(file("gemein.dbf"));
    std::filesystem::remove(file("gemein.cdx"));
    std::vector<uint32_t> leaves = makeLeaves();
    std::string bytes = readBytes("gemein.cdx");
    std::mt19937 rnd(seed);
    // garbage in a leaf (keeping its attribute word, so it is read as one) or anywhere past the directory
    uint32_t page = seed % 2 ? leaves[rnd() % leaves.size()] : 1024 + 512 * static_cast<uint32_t>(rnd() % ((bytes.size() - 1024) / 512));
    for (uint32_t i = seed % 2 ? 2 : 0; i < kCdxPageSize; ++i)
      if (rnd() % 3 == 0) bytes[page + i] = static_cast<char>(rnd());
    writeBytes("gemein.cdx", bytes);
    ScopedErrorHandler quiet([](const Failure&) { return FailureAnswer::Fail; });
    DBSERVER db(file("gemein.dbf"), false);
    ASSERT_TRUE(db.USED());
    if (db.ORDCOUNT() == 0) continue;  // the directory itself was hit: not opened
    db.SETORDER("NAME");
    db.checkOrder();
    EXPECT_LE(walk(db).size(), 300u);
    db.SEEK("Name1", true);
    db.GOTO(5);
    db.FIELDPUT("ZUNAME_S", "Anders");
    db.COMMIT();
  }
}

}  // namespace
}  // namespace mv::platform
