// What other xBase engines see of our files: tag headers laid out as the DBFCDX engines write them
// (FOR expression at its position, both pools counted with their NUL, the collation name), the
// table header's production-index flag, the FOR condition as Debian's index_dump library
// (XBase::Index) reads it, every value in python3-dbfread, and the whole-file lock of an exclusive open.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/table/dbserver.h"
#include "tests/platform/table/table_test_util.h"
#include "tests/support/outside_tool.h"

namespace mv::platform {
namespace {

uint16_t le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

class Interop : public tabletest::TableFolder {
 protected:
  void SetUp() override {
    TableFolder::SetUp();
    setKeyCollation(CdxCollation::German);
    ASSERT_TRUE(DBSERVER::DBCREATE(file("Klasse.dbf"), {{"ZUNAME_S", 'C', 20, 0},
                                                        {"ID_KLASSE", 'N', 8, 0},
                                                        {"SCHNITT", 'N', 5, 2},
                                                        {"GEB", 'D', 8, 0},
                                                        {"LOB", 'L', 1, 0},
                                                        {"TEXT", 'M', 10, 0}}));
    DBSERVER db(file("Klasse.dbf"), false);
    const char* names[] = {"Özdemir", "Adler", "Übel", "Zander", "Ärger"};
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(db.APPEND());
      db.FIELDPUT("ZUNAME_S", names[i]);
      db.FIELDPUT("ID_KLASSE", 5 + i);
      db.FIELDPUT("SCHNITT", 1.25 * (i + 1));
      db.FIELDPUT("GEB", Date::fromYmd(2010, 1 + i, 9));
      db.FIELDPUT("LOB", i % 2 == 0);
      db.FIELDPUT("TEXT", std::string("Bemerkung ") + names[i]);
    }
    ASSERT_TRUE(db.ORDCREATE("", "NAME", "zuname_s"));
    OrderCondition c;
    c.forExpr = "LOB";
    db.ORDCONDSET(c);
    ASSERT_TRUE(db.ORDCREATE("", "GELOBT", "zuname_s"));
  }
};

TEST_F(Interop, TagHeadersAndTheTableHeaderAreLaidOutAsTheFormatHasThem) {
  const std::string cdx = readBytes("Klasse.cdx");
  // the file header (tag directory): two empty expressions, each counted with its NUL
  EXPECT_EQ(le16(cdx, 504), 1);
  EXPECT_EQ(le16(cdx, 506), 1);
  EXPECT_EQ(le16(cdx, 508), 0);
  EXPECT_EQ(le16(cdx, 510), 1);
  EXPECT_EQ(cdx.substr(24, 4), std::string(4, '\0'));  // no change in progress
  // the FOR tag: key "zuname_s" at 0 (9 bytes with NUL), FOR "LOB" at 9 (4 bytes)
  const size_t at = cdx.find(std::string("zuname_s\0LOB", 12)) - 512;
  ASSERT_EQ(at % 512, 0u);
  EXPECT_EQ(cdx[at + 14] & 0x08, 0x08);  // FOR option
  EXPECT_EQ(le16(cdx, at + 504), 9);
  EXPECT_EQ(le16(cdx, at + 506), 4);
  EXPECT_EQ(le16(cdx, at + 508), 0);
  EXPECT_EQ(le16(cdx, at + 510), 9);
  EXPECT_EQ(cdx.substr(at + 512 + le16(cdx, at + 504), 4), std::string("LOB\0", 4));
  EXPECT_EQ(cdx.substr(at + 494, 8), std::string("GERMAN\0\0", 8));
  EXPECT_EQ(readBytes("Klasse.dbf")[28], 1);  // production index present
  DBSERVER::closeAll();
  ASSERT_TRUE(DBSERVER::deleteIndexFile(file("Klasse.cdx")));
  { DBSERVER db(file("Klasse.dbf")); }
  EXPECT_EQ(readBytes("Klasse.dbf")[28], 0);
}

TEST_F(Interop, IndexDumpReadsTheForConditionAndOnlyTheRecordsItAdmits) {
  DBSERVER::closeAll();
  MV_REQUIRE_TOOL(mv::testing::commandSucceeds("command -v index_dump"), "index_dump (libdbd-xbase-perl)");
  bool ok = false;
  // index_dump prints no header fields; its library gives them
  const std::string expr = mv::testing::commandOutput(
      "perl -MXBase::Index -e 'my $i = XBase::Index->new($ARGV[0], tag => $ARGV[1], "
      "type => \"char\") or die XBase::Index->errstr; print \"$i->{key_string}|"
      "$i->{for_string}\\n\"' '" + file("Klasse.cdx") + "' GELOBT 2>&1",
      &ok);
  ASSERT_TRUE(ok) << expr;
  EXPECT_EQ(expr, "zuname_s|LOB\n");
  const std::string keys = mv::testing::commandOutput("index_dump --type=char '" + file("Klasse.cdx") + "' GELOBT 2>&1", &ok);
  ASSERT_TRUE(ok) << keys;
  // records 1, 3, 5 carry LOB; in German order Ärger, Özdemir, Übel
  EXPECT_EQ(keys, "\xC4rger 5\n\xD6zdemir 1\n\xDC" "bel 3\n");
}

TEST_F(Interop, DbfreadReadsEveryValueOfATableWithItsProductionIndex) {
  DBSERVER::closeAll();
  MV_REQUIRE_TOOL(mv::testing::commandSucceeds("/usr/bin/python3 -c 'import dbfread'"), "python3-dbfread");
  bool ok = false;
  const std::string out =
      mv::testing::commandOutput("/usr/bin/python3 -c 'import sys, dbfread\n"
                                 "for r in dbfread.DBF(sys.argv[1], encoding=\"cp1252\"): print(\"|\".join(str(v).rstrip() for v in r.values()))' '" +
                                     file("Klasse.dbf") + "' 2>&1",
                                 &ok);
  ASSERT_TRUE(ok) << out;
  EXPECT_EQ(out,
            "Özdemir|5|1.25|2010-01-09|True|Bemerkung Özdemir\n"
            "Adler|6|2.5|2010-02-09|False|Bemerkung Adler\n"
            "Übel|7|3.75|2010-03-09|True|Bemerkung Übel\n"
            "Zander|8|5.0|2010-04-09|False|Bemerkung Zander\n"
            "Ärger|9|6.25|2010-05-09|True|Bemerkung Ärger\n");
}

// The whole-file lock another engine takes (flock) and ours exclude each other as exclusive use requires.
TEST_F(Interop, ExclusiveUseTakesAndHonoursTheWholeFileLockOfOtherEngines) {
  DBSERVER::closeAll();
  const std::string path = file("Klasse.dbf");
  struct Other {
    int fd;
    explicit Other(const std::string& p) : fd(::open(p.c_str(), O_RDWR)) {}
    ~Other() { ::close(fd); }
    bool lock(int how) const { return ::flock(fd, how | LOCK_NB) == 0; }
  };
  tabletest::FailureRecorder quiet;
  {
    DBSERVER db(path, false);
    ASSERT_TRUE(db.USED());
    Other other(path);
    EXPECT_FALSE(other.lock(LOCK_SH));  // the other engine sees our exclusive use
  }
  {
    Other other(path);
    ASSERT_TRUE(other.lock(LOCK_EX));  // the other engine holds the table exclusively
    DBSERVER db(path, true);
    EXPECT_FALSE(db.USED());
    EXPECT_EQ(db.STATUS().osCode(), kOsSharingViolation);
  }
  {
    Other other(path);
    ASSERT_TRUE(other.lock(LOCK_SH));  // the other engine has the table open shared
    DBSERVER exclusive(path, false);
    EXPECT_FALSE(exclusive.USED());
    EXPECT_EQ(exclusive.STATUS().osCode(), kOsSharingViolation);
    DBSERVER shared(path, true);
    EXPECT_TRUE(shared.USED());
    Other third(path);
    EXPECT_TRUE(third.lock(LOCK_SH));
    EXPECT_FALSE(third.lock(LOCK_EX));  // our shared use keeps the other engine out of exclusive use
  }
}

}  // namespace
}  // namespace mv::platform
