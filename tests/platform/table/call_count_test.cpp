// What table operations cost in system calls (counted by the file handles, file_io.h), and that the
// cheap paths stay right: exclusive appends are gathered into large writes (before any read) and the
// count follows once per run; a
// shared skip or seek over pages already read makes at most one call and still sees another
// workstation's change at the next positioning, also a skip of several records or past hidden ones
// (one look at the index per positioning); a shared replace of a field in no key takes no index
// lock, also when another workstation added an order on that field meanwhile; a shared append writes
// the new record with its fields without reading it back, and a shared lock / replace / unlock cycle
// of a record within the count makes the four calls the lock scheme needs, still keeping what another
// workstation wrote before the lock; on an indexed table too, where the check for a tag another
// process added reads the index header from its mapping on a local file system (five calls where the
// header is read through the handle, as on SMB or NFS), and a tag another process adds meanwhile is
// kept current either way; an index cut to nothing under the mapping is reported, not a crash.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "order_test_util.h"
#include "platform/table/cdx_file.h"
#include "platform/table/file_io.h"

#ifdef __linux__
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace mv::platform {
namespace {

uint32_t le32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

class CallCount : public tabletest::TableFolder {
 protected:
  DbStruct shape() const {
    return {{"NR", 'N', 6, 0}, {"ZUNAME_S", 'C', 20, 0}, {"NOTE", 'C', 2, 0}, {"ORT", 'C', 20, 0}};
  }
  // n records, the order NAME on the surname in the production index; NOTE and ORT are in no key.
  void makeIndexed(int n, const std::string& name = "kosten.dbf") {
    ASSERT_TRUE(DBSERVER::DBCREATE(file(name), shape()));
    DBSERVER db(file(name), false);
    for (int i = 1; i <= n; ++i) {
      ASSERT_TRUE(db.APPEND());
      db.FIELDPUT("NR", i);
      db.FIELDPUT("ZUNAME_S", "Name" + std::to_string(1000 + i * 37 % n));
      db.FIELDPUT("ORT", "Ort" + std::to_string(i % 5));
    }
    ASSERT_TRUE(db.ORDCREATE("", "NAME", "ZUNAME_S"));
  }
};

TEST_F(CallCount, ExclusiveAppendsAreGatheredIntoLargeWritesAndTheCountFollowsPerRun) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("neu.dbf"), shape()));
  const size_t headerLength = 32 + 32 * 4 + 1, recordLength = 1 + 6 + 20 + 2 + 20;
  {
    DBSERVER db(file("neu.dbf"), false);
    ASSERT_TRUE(db.APPEND());
    ASSERT_TRUE(db.FIELDPUT("NR", 1));
    ASSERT_TRUE(db.FIELDPUT("ZUNAME_S", "Erste"));
    EXPECT_EQ(db.RECCOUNT(), 1);  // counted from the APPEND on
    uint64_t before = tableSystemCalls();
    ASSERT_TRUE(db.APPEND());  // leaves record 1: gathered, no call
    EXPECT_EQ(tableSystemCalls() - before, 0u);
    ASSERT_TRUE(db.FIELDPUT("NR", 2));
    ASSERT_TRUE(db.FIELDPUT("ORT", "Zweiter"));
    EXPECT_EQ(db.RECCOUNT(), 2);
    ASSERT_TRUE(db.GOTOP());  // leaves record 2, gathered too
    // nothing on disk yet, and the header counts no record: never more than are on disk
    std::string bytes = readBytes("neu.dbf");
    EXPECT_EQ(le32At(bytes, 4), 0u);
    EXPECT_EQ(bytes.size(), headerLength + 1);
    // a read of the table writes the gathered records first: one write with the end marker, then the read
    before = tableSystemCalls();
    EXPECT_EQ(db.fieldGetInt32(1), 1);
    EXPECT_EQ(tableSystemCalls() - before, 2u);
    bytes = readBytes("neu.dbf");
    EXPECT_EQ(le32At(bytes, 4), 0u);
    EXPECT_EQ(bytes.size(), headerLength + 2 * recordLength + 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x1A);
    ASSERT_TRUE(db.COMMIT());
    EXPECT_EQ(le32At(readBytes("neu.dbf"), 4), 2u);
    ASSERT_TRUE(db.APPEND());
    ASSERT_TRUE(db.FIELDPUT("NR", 3));
  }  // closing writes the last record and its count
  std::string bytes = readBytes("neu.dbf");
  EXPECT_EQ(le32At(bytes, 4), 3u);
  EXPECT_EQ(bytes.size(), headerLength + 3 * recordLength + 1);
  DBSERVER db(file("neu.dbf"), true);
  ASSERT_EQ(db.RECCOUNT(), 3);
  ASSERT_TRUE(db.GOTO(1));
  EXPECT_EQ(db.fieldGetInt32(1), 1);
  EXPECT_EQ(db.fieldGetString(2), "Erste               ");
  ASSERT_TRUE(db.GOTO(2));
  EXPECT_EQ(db.fieldGetInt32(1), 2);
  EXPECT_EQ(db.fieldGetString(4), "Zweiter             ");
  ASSERT_TRUE(db.GOTO(3));
  EXPECT_EQ(db.fieldGetInt32(1), 3);
}

TEST_F(CallCount, SharedAppendWritesTheNewRecordWithItsFieldsWithoutReadingItBack) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("neu.dbf"), shape()));
  const size_t headerLength = 32 + 32 * 4 + 1, recordLength = 1 + 6 + 20 + 2 + 20;
  DBSERVER a(file("neu.dbf"), true), b(file("neu.dbf"), true);
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    uint64_t calls = tableSystemCalls(), locks = tableLockCalls();
    // the header lock, the count, the new record's lock, the blank record, the count, the header freed
    ASSERT_TRUE(a.APPEND());
    EXPECT_EQ(tableSystemCalls() - calls, n == 1 ? 6u : 7u);  // the second gives the first's lock back
    EXPECT_EQ(tableLockCalls() - locks, n == 1 ? 3u : 4u);
    ASSERT_TRUE(a.FIELDPUT("NR", n));
    ASSERT_TRUE(a.FIELDPUT("ZUNAME_S", "Name" + std::to_string(n)));
    calls = tableSystemCalls();
    ASSERT_TRUE(a.GOTO(n));  // writes the record: one write, nothing read
    EXPECT_EQ(tableSystemCalls() - calls, 1u);
    // another workstation cannot write the record a holds, and sees a's fields
    ASSERT_TRUE(b.GOTO(n));
    EXPECT_FALSE(b.RLOCK());
    EXPECT_EQ(b.fieldGetInt32(1), n);
    EXPECT_EQ(b.fieldGetString(2), "Name" + std::to_string(n) + std::string(n < 10 ? 15 : 14, ' '));
  }
  ASSERT_TRUE(a.UNLOCK());
  const std::string bytes = readBytes("neu.dbf");
  EXPECT_EQ(le32At(bytes, 4), 2u);
  EXPECT_EQ(bytes.size(), headerLength + 2 * recordLength + 1);
  EXPECT_EQ(bytes.substr(headerLength, recordLength),
            std::string(" ") + "     1" + "Name1" + std::string(15, ' ') + std::string(2, ' ') + std::string(20, ' '));
}

TEST_F(CallCount, SharedLockReplaceUnlockMakesFourCallsAndKeepsWhatOthersWroteBefore) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("tausch.dbf"), shape()));
  {
    DBSERVER db(file("tausch.dbf"), false);
    for (int i = 1; i <= 3; ++i) {
      ASSERT_TRUE(db.APPEND());
      ASSERT_TRUE(db.FIELDPUT("NR", i));
    }
  }
  DBSERVER a(file("tausch.dbf"), true), b(file("tausch.dbf"), true);
  ASSERT_TRUE(a.GOTO(2));
  const uint64_t calls = tableSystemCalls(), locks = tableLockCalls();
  // the lock, the record read, the record written, the lock given back (record 2 lies within the
  // count, which only grows while the table is shared: not read again)
  ASSERT_TRUE(a.RLOCK());
  ASSERT_TRUE(a.FIELDPUT("NOTE", "1"));
  ASSERT_TRUE(a.UNLOCK());
  EXPECT_EQ(tableSystemCalls() - calls, 4u);
  EXPECT_EQ(tableLockCalls() - locks, 2u);

  const struct {
    bool lockAgain;  // a takes the lock again after b wrote; otherwise a writes with the lock of the write
  } cases[] = {{true}, {false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lockAgain);
    ASSERT_TRUE(a.GOTO(2));
    ASSERT_TRUE(a.RLOCK());
    EXPECT_EQ(a.fieldGetString(3), c.lockAgain ? "1 " : "3 ");  // read under a's lock
    ASSERT_TRUE(a.UNLOCK());
    // b changes the town while a holds no lock
    ASSERT_TRUE(b.GOTO(2));
    ASSERT_TRUE(b.RLOCK());
    ASSERT_TRUE(b.FIELDPUT("ORT", c.lockAgain ? "Bonn" : "Ulm"));
    ASSERT_TRUE(b.UNLOCK());
    if (c.lockAgain) {
      ASSERT_TRUE(a.RLOCK());
    }
    ASSERT_TRUE(a.FIELDPUT("NOTE", c.lockAgain ? "3" : "4"));
    ASSERT_TRUE(a.UNLOCK());
    ASSERT_TRUE(b.GOTO(2));
    EXPECT_EQ(b.fieldGetString(4), std::string(c.lockAgain ? "Bonn" : "Ulm") + std::string(c.lockAgain ? 16 : 17, ' '));
    EXPECT_EQ(b.fieldGetString(3), c.lockAgain ? "3 " : "4 ");
  }
}

TEST_F(CallCount, ExclusiveAppendReachesTheOrdersWhenTheRecordIsLeft) {
  makeIndexed(10);
  DBSERVER db(file("kosten.dbf"), false);
  ASSERT_TRUE(db.SETORDER("NAME"));
  ASSERT_TRUE(db.APPEND());
  ASSERT_TRUE(db.FIELDPUT("ZUNAME_S", "Aaron"));
  ASSERT_TRUE(db.SEEK("Aaron"));  // the seek writes the record first
  EXPECT_TRUE(db.FOUND());
  EXPECT_EQ(db.RECNO(), 11);
  ASSERT_TRUE(db.APPEND());
  ASSERT_TRUE(db.DELETE());  // a deleted new record is indexed like any other
  ASSERT_TRUE(db.GOTOP());
  EXPECT_EQ(db.RECNO(), 12);  // blank surname first
  auto check = db.checkOrder("NAME");
  ASSERT_TRUE(check) << check.status().message();
  EXPECT_EQ(check->keys, 12u);
}

TEST_F(CallCount, SharedSkipsAndSeeksOverReadPagesMakeOneCallAndSeeOtherWrites) {
  makeIndexed(300);
  DBSERVER a(file("kosten.dbf"), true), b(file("kosten.dbf"), true);
  ASSERT_TRUE(a.SETORDER("NAME"));
  ASSERT_EQ(ordertest::walk(a).size(), 300u);  // every page read once
  for (bool natural : {false, true}) {
    SCOPED_TRACE(natural ? "natural order" : "order NAME");
    ASSERT_TRUE(natural ? a.SETORDER("") : a.SETORDER("NAME"));
    ASSERT_TRUE(a.GOTOP());
    const uint64_t before = tableSystemCalls();
    int skips = 0;
    while (skips < 299 && a.SKIP(1) && !a.EOF()) ++skips;
    EXPECT_EQ(skips, 299);
    EXPECT_LE(tableSystemCalls() - before, 299u);
  }
  ASSERT_TRUE(a.SETORDER("NAME"));
  ASSERT_TRUE(a.SEEK("Name1005"));
  const uint64_t before = tableSystemCalls();
  ASSERT_TRUE(a.SEEK("Name1200"));
  EXPECT_TRUE(a.FOUND());
  EXPECT_LE(tableSystemCalls() - before, 1u);

  // another workstation's append and change are seen at the next positioning
  ASSERT_TRUE(b.APPEND());
  ASSERT_TRUE(b.FIELDPUT("ZUNAME_S", "Name1200a"));
  ASSERT_TRUE(b.UNLOCK());
  ASSERT_TRUE(a.SKIP(1));
  EXPECT_EQ(a.RECNO(), 301);
  EXPECT_EQ(a.fieldGetString(2), "Name1200a           ");
  ASSERT_TRUE(b.GOTO(301));
  ASSERT_TRUE(b.RLOCK());
  ASSERT_TRUE(b.FIELDPUT("ZUNAME_S", "Aaa"));
  ASSERT_TRUE(b.UNLOCK());
  ASSERT_TRUE(a.GOTOP());
  EXPECT_EQ(a.RECNO(), 301);
  ASSERT_TRUE(a.SETORDER(""));
  ASSERT_TRUE(a.GOBOTTOM());
  EXPECT_EQ(a.RECNO(), 301);
  ASSERT_TRUE(a.SKIP(1));
  EXPECT_TRUE(a.EOF());
  EXPECT_EQ(a.RECNO(), 302);
}

// The surnames of makeIndexed(300) are Name1000 .. Name1299; Name10k belongs to record 73·k mod 300
// (record 300 for Name1000).
TEST_F(CallCount, SharedPositioningLooksAtTheIndexOncePastHiddenRecords) {
  makeIndexed(300);
  {
    DBSERVER db(file("kosten.dbf"), false);
    ASSERT_TRUE(db.SETORDER("NAME"));
    for (const char* name : {"Name1001", "Name1002", "Name1003", "Name1004"}) {
      ASSERT_TRUE(db.SEEK(name));
      ASSERT_TRUE(db.FOUND()) << name;
      ASSERT_TRUE(db.DELETE());
    }
  }
  DBSERVER a(file("kosten.dbf"), true), b(file("kosten.dbf"), true);
  ASSERT_TRUE(a.SETORDER("NAME"));
  ASSERT_EQ(ordertest::walk(a).size(), 300u);  // every page read once
  ASSERT_TRUE(a.GOTOP());
  uint64_t before = tableSystemCalls();
  ASSERT_TRUE(a.SKIP(5));
  EXPECT_EQ(a.RECNO(), 65);  // Name1005
  EXPECT_EQ(tableSystemCalls() - before, 1u);  // five steps, one look at the index

  setDeletedHidden(true);
  ASSERT_TRUE(a.GOTOP());
  EXPECT_EQ(a.RECNO(), 300);
  EXPECT_FALSE(a.DELETED());
  before = tableSystemCalls();
  ASSERT_TRUE(a.SKIP(1));
  EXPECT_EQ(a.RECNO(), 65);
  // one look at the index and the five records read to see which are deleted
  EXPECT_EQ(tableSystemCalls() - before, 6u);
  before = tableSystemCalls();
  ASSERT_TRUE(a.SKIP(-1));
  EXPECT_EQ(a.RECNO(), 300);
  EXPECT_EQ(tableSystemCalls() - before, 6u);

  // another workstation's change of a key is seen at the next positioning
  ASSERT_TRUE(b.GOTO(138));  // Name1006
  ASSERT_TRUE(b.RLOCK());
  ASSERT_TRUE(b.FIELDPUT("ZUNAME_S", "Name1000a"));
  ASSERT_TRUE(b.UNLOCK());
  ASSERT_TRUE(a.SKIP(1));
  EXPECT_EQ(a.RECNO(), 138);
  ASSERT_TRUE(a.SKIP(1));
  EXPECT_EQ(a.RECNO(), 65);
  ASSERT_TRUE(a.SKIP(-1));
  EXPECT_EQ(a.RECNO(), 138);
  ASSERT_TRUE(a.SEEK("Name1001", true));  // soft: past the deleted ones
  EXPECT_EQ(a.RECNO(), 65);
  EXPECT_FALSE(a.FOUND());
}

TEST_F(CallCount, SharedReplaceOfAFieldInNoKeyTakesNoIndexLock) {
  makeIndexed(50);
  DBSERVER a(file("kosten.dbf"), true), b(file("kosten.dbf"), true);
  ASSERT_TRUE(a.SETORDER("NAME"));
  ASSERT_TRUE(a.GOTO(7));
  ASSERT_TRUE(a.RLOCK());
  ASSERT_TRUE(a.FIELDPUT("NOTE", "2"));
  uint64_t locks = tableLockCalls();
  ASSERT_TRUE(a.SKIP(0));  // writes the record
  EXPECT_EQ(tableLockCalls() - locks, 0u);
  ASSERT_TRUE(a.FIELDPUT("ZUNAME_S", "Zimmer"));  // a key field takes the index lock
  locks = tableLockCalls();
  ASSERT_TRUE(a.SKIP(0));
  EXPECT_GE(tableLockCalls() - locks, 2u);
  ASSERT_TRUE(a.UNLOCK());

  // b adds an order on ORT, which a does not know yet: a's change of ORT still reaches it
  ASSERT_TRUE(b.ORDCREATE("", "ORT", "ORT+str(NR,6)"));
  ASSERT_TRUE(a.GOTO(9));
  ASSERT_TRUE(a.FIELDPUT("ORT", "Aachen"));
  ASSERT_TRUE(a.GOTO(10));
  ASSERT_TRUE(a.FIELDPUT("NOTE", "1"));  // no order has NOTE: nothing to bring in
  ASSERT_TRUE(a.GOTOP());
  ASSERT_TRUE(b.SETORDER("ORT"));
  ASSERT_TRUE(b.GOTOP());
  EXPECT_EQ(b.RECNO(), 9);
  EXPECT_EQ(b.fieldGetString(4), "Aachen              ");
  for (const char* order : {"NAME", "ORT"}) {
    auto check = b.checkOrder(order);
    EXPECT_TRUE(check) << order << ": " << check.status().message();
  }
  ASSERT_TRUE(a.GOTO(7));
  EXPECT_EQ(a.fieldGetString(3), "2 ");
}

#ifdef __linux__

// Whether the tests' folder lies on a file system that every process reads through one page cache
// (ext2/3/4, xfs, btrfs, tmpfs, f2fs, overlayfs), where the index header is read from its mapping.
bool folderOnLocalFileSystem(const std::string& path) {
  struct statfs fs;
  if (statfs(path.c_str(), &fs) != 0) return false;
  for (unsigned long magic : {0xEF53UL, 0x58465342UL, 0x9123683EUL, 0x01021994UL, 0xF2F52010UL, 0x794C7630UL})
    if (static_cast<unsigned long>(fs.f_type) == magic) return true;
  return false;
}

struct HeadMapping {
  explicit HeadMapping(bool allowed) { setIndexHeadMapping(allowed); }
  ~HeadMapping() { setIndexHeadMapping(true); }
};

// The two ways of the check after a write: the header mapped (where the file system allows) or read
// through the handle, as on SMB or NFS; each on a table of its own.
const struct {
  bool mapping;
  const char* table;
} kHeaderPaths[] = {{true, "lokal.dbf"}, {false, "fern.dbf"}};

// One shared lock / replace / unlock cycle of the field NOTE (in no key) of record recno.
void replaceNote(DBSERVER& db, int recno, const char* note) {
  ASSERT_TRUE(db.GOTO(recno));
  ASSERT_TRUE(db.RLOCK());
  ASSERT_TRUE(db.FIELDPUT("NOTE", note));
  ASSERT_TRUE(db.UNLOCK());
}

TEST_F(CallCount, SharedWriteKeepsATagAnotherProcessAddedCurrentWithTheHeaderMappedOrRead) {
  const bool local = folderOnLocalFileSystem(dir_.string());
  for (const auto& c : kHeaderPaths) {
    SCOPED_TRACE(c.table);
    HeadMapping mapping(c.mapping);
    makeIndexed(50, c.table);
    DBSERVER a(file(c.table), true);
    ASSERT_TRUE(a.SETORDER("NAME"));
    replaceNote(a, 7, "1");  // the first check maps the header
    uint64_t calls = tableSystemCalls();
    replaceNote(a, 8, "2");
    // lock, record read, record write, unlock; the header read after the write where not mapped
    EXPECT_EQ(tableSystemCalls() - calls, c.mapping && local ? 4u : 5u);

    // another process adds an order on ORT while a holds the table shared and knows only NAME
    pid_t child = fork();
    if (child == 0) {
      DBSERVER b(file(c.table), true);
      _exit(b.USED() && b.ORDCREATE("", "ORT", "ORT+str(NR,6)") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    ASSERT_TRUE(a.GOTO(9));
    ASSERT_TRUE(a.RLOCK());
    ASSERT_TRUE(a.FIELDPUT("ORT", "Aachen"));
    ASSERT_TRUE(a.UNLOCK());
    replaceNote(a, 10, "3");  // no order names NOTE: the ORT order stays as it is
    calls = tableSystemCalls();
    replaceNote(a, 11, "4");  // the new tag known now: back to the cheap cycle
    EXPECT_EQ(tableSystemCalls() - calls, c.mapping && local ? 4u : 5u);

    DBSERVER check(file(c.table), true);
    ASSERT_TRUE(check.SETORDER("ORT"));
    ASSERT_TRUE(check.GOTOP());
    EXPECT_EQ(check.RECNO(), 9);
    EXPECT_EQ(check.fieldGetString(4), "Aachen              ");
    for (const char* order : {"NAME", "ORT"}) {
      auto result = check.checkOrder(order);
      EXPECT_TRUE(result) << order << ": " << result.status().message();
    }
  }
}

TEST_F(CallCount, AnIndexCutToNothingUnderASharedWriterIsReportedWithTheHeaderMappedOrRead) {
  for (const auto& c : kHeaderPaths) {
    SCOPED_TRACE(c.table);
    HeadMapping mapping(c.mapping);
    makeIndexed(20, c.table);
    DBSERVER a(file(c.table), true);
    replaceNote(a, 3, "1");  // the header mapped where it can be
    // another program empties the index file (same inode): the page under the mapping is gone
    const std::string index = file(std::string(c.table).substr(0, std::string(c.table).size() - 4) + ".cdx");
    ASSERT_EQ(::truncate(index.c_str(), 0), 0);
    tabletest::FailureRecorder failures;
    ASSERT_TRUE(a.GOTO(4));
    ASSERT_TRUE(a.RLOCK());
    ASSERT_TRUE(a.FIELDPUT("NOTE", "2"));
    EXPECT_FALSE(a.UNLOCK());  // the record is written, the index reported as unreadable
    ASSERT_FALSE(failures.seen.empty());
    EXPECT_NE(failures.seen.front().description.find(".cdx"), std::string::npos) << failures.seen.front().description;
    const std::string bytes = readBytes(c.table);
    const size_t headerLength = 32 + 4 * 32 + 1, recordLength = 1 + 6 + 20 + 2 + 20;
    EXPECT_EQ(bytes.substr(headerLength + 3 * recordLength + 27, 2), "2 ");
  }
}

TEST_F(CallCount, ASignalOfTheBusErrorNotFromTheIndexMappingStillEndsTheProcess) {
  makeIndexed(10);
  pid_t child = fork();
  if (child == 0) {
    DBSERVER a(file("kosten.dbf"), true);
    a.GOTO(2);
    a.RLOCK();
    a.FIELDPUT("NOTE", "1");
    a.UNLOCK();  // the header mapped: the handler for a cut file is in place
    if (FILE* quiet = std::freopen("/dev/null", "w", stderr)) (void)quiet;  // the sanitizer's report, if any
    ::raise(SIGBUS);
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

#endif

}  // namespace
}  // namespace mv::platform
