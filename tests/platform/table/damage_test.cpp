// Damaged files that once were trusted: tag headers whose key length, key or FOR expression do not fit
// together (one changed byte made APPEND write a 158-byte key into a 15-byte buffer and REINDEX overflow
// a heap buffer), a memo file whose next-free pointer lies beyond its end (one memo write grew the file
// to 1 GB) or whose memo length runs past it, and index files left in the middle of a change.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "platform/table/dbserver.h"
#include "tests/platform/table/order_test_util.h"
#include "tests/platform/table/table_test_util.h"

namespace mv::platform {
namespace {

void put16(std::string& b, size_t at, int v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

class Damage : public tabletest::TableFolder {
 protected:
  void SetUp() override {
    TableFolder::SetUp();
    ASSERT_TRUE(DBSERVER::DBCREATE(file("Schueler.dbf"), {{"ZUNAME_S", 'C', 20, 0},
                                                         {"VORNAME_S", 'C', 20, 0},
                                                         {"ID_KLASSE", 'N', 8, 0},
                                                         {"LOB", 'L', 1, 0},
                                                         {"TEXT", 'M', 10, 0}}));
    DBSERVER db(file("Schueler.dbf"), false);
    for (int i = 0; i < 30; ++i) {
      ASSERT_TRUE(db.APPEND());
      db.FIELDPUT("ZUNAME_S", "Name" + std::to_string(i * 7 % 30));
      db.FIELDPUT("VORNAME_S", "V");
      db.FIELDPUT("ID_KLASSE", i % 4);
      db.FIELDPUT("LOB", i % 2 == 0);
      db.FIELDPUT("TEXT", "Text " + std::to_string(i));
    }
    ASSERT_TRUE(db.ORDCREATE("", "NAME", "upper(zuname_s)+vorname_s"));  // 40-byte keys
    OrderCondition c;
    c.forExpr = "LOB";
    db.ORDCONDSET(c);
    ASSERT_TRUE(db.ORDCREATE("", "KLASSE", "str(ID_KLASSE,8,0)+zuname_s"));
  }
  // Offset of the header of the tag whose key text is expr.
  size_t tagHeader(const std::string& cdx, const std::string& expr) const {
    return cdx.find(expr + std::string(1, '\0')) - 512;
  }
};

TEST_F(Damage, TagHeadersWhoseKeyAndExpressionsDoNotFitAreDamageNeverWrittenPast) {
  struct Case {
    const char* what;
    void (*patch)(std::string& cdx, size_t name, size_t klasse);
  };
  const Case cases[] = {
      {"key length 15 for 40-byte keys", [](std::string& b, size_t n, size_t) { put16(b, n + 12, 15); }},
      {"key length 60 for 40-byte keys", [](std::string& b, size_t n, size_t) { put16(b, n + 12, 60); }},
      {"key length 15 on the FOR tag", [](std::string& b, size_t, size_t k) { put16(b, k + 12, 15); }},
      {"FOR flag without FOR text", [](std::string& b, size_t n, size_t) { b[n + 14] |= 0x08; }},
      {"FOR text without FOR flag", [](std::string& b, size_t, size_t k) { b[k + 14] &= ~0x08; }},
      {"key text not terminated", [](std::string& b, size_t n, size_t) { b.replace(n + 512, 512, 512, 'A'); }},
      {"FOR length shorter than its text", [](std::string& b, size_t, size_t k) { put16(b, k + 506, 2); }},
      {"FOR text that is no condition", [](std::string& b, size_t, size_t k) { b.replace(k + 512 + 28, 3, "ID_"); }},
  };
  const std::string intact = readBytes("Schueler.cdx");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string cdx = intact;
    c.patch(cdx, tagHeader(cdx, "upper(zuname_s)+vorname_s"), tagHeader(cdx, "str(ID_KLASSE,8,0)+zuname_s"));
    writeBytes("Schueler.cdx", cdx);
    for (bool shared : {false, true}) {
      tabletest::FailureRecorder failures;
      DBSERVER db(file("Schueler.dbf"), shared);
      ASSERT_TRUE(db.USED());
      // the index stays closed: its orders are missing, so the table check rebuilds it
      EXPECT_FALSE(db.ORDINFO("NAME"));
      EXPECT_FALSE(db.SETINDEX(file("Schueler.cdx")));
      EXPECT_EQ(db.STATUS().subCode(), kSubCorrupt);
      // writes, appends and reindexing never touch the damaged tags; in shared use no change passes
      // them by (another workstation may read them): appends and writes are refused until the check
      // has rebuilt the index
      EXPECT_EQ(db.APPEND().isOk(), !shared);
      if (shared) db.GOTO(1);
      ASSERT_TRUE(db.FIELDPUT("ZUNAME_S", "Neu"));
      EXPECT_EQ(db.COMMIT().isOk(), !shared);
      EXPECT_TRUE(db.REINDEX());
      EXPECT_EQ(readBytes("Schueler.cdx"), cdx);
    }
    // what the table check does: delete the index and create the orders anew
    DBSERVER::closeAll();
    ASSERT_TRUE(DBSERVER::deleteIndexFile(file("Schueler.cdx")));
    DBSERVER db(file("Schueler.dbf"), false);
    ASSERT_TRUE(db.ORDCREATE("", "NAME", "upper(zuname_s)+vorname_s"));
    EXPECT_EQ(ordertest::checkAll(db), "");
    db.CLOSE();
    writeBytes("Schueler.cdx", intact);
    // the appended records are not in the intact index: start each case from a fresh table
    ASSERT_TRUE(DBSERVER::DBCREATE(file("Schueler.dbf"), {{"ZUNAME_S", 'C', 20, 0},
                                                         {"VORNAME_S", 'C', 20, 0},
                                                         {"ID_KLASSE", 'N', 8, 0},
                                                         {"LOB", 'L', 1, 0},
                                                         {"TEXT", 'M', 10, 0}}));
    writeBytes("Schueler.cdx", std::string());
    std::filesystem::remove(file("Schueler.cdx"));
    SetUp();
  }
}

TEST_F(Damage, AMemoNextFreePointerBeyondTheEndIsReportedAndNoSpaceIsTaken) {
  DBSERVER::closeAll();
  std::string fpt = readBytes("Schueler.fpt");
  const size_t size = fpt.size();
  fpt[0] = 0x00;  // next free block 0x00FFFFFF (about 1 GB at 64-byte blocks)
  fpt[1] = static_cast<char>(0xFF);
  fpt[2] = static_cast<char>(0xFF);
  fpt[3] = static_cast<char>(0xFF);
  writeBytes("Schueler.fpt", fpt);
  for (bool shared : {false, true}) {
    tabletest::FailureRecorder failures;
    DBSERVER db(file("Schueler.dbf"), shared);
    ASSERT_TRUE(db.GOTO(3));
    EXPECT_EQ(db.FIELDGET("TEXT").asString(), "Text 2");  // reading does not follow the pointer
    ASSERT_TRUE(db.FIELDPUT("TEXT", std::string(500, 'x')));  // needs new space
    Status s = db.COMMIT();
    EXPECT_FALSE(s);
    EXPECT_EQ(s.subCode(), kSubCorrupt);
    ASSERT_FALSE(failures.seen.empty());
    EXPECT_NE(failures.seen.front().description.find("hinter dem Dateiende"), std::string::npos);
    db.CLOSE();
    EXPECT_EQ(std::filesystem::file_size(file("Schueler.fpt")), size);
    DBSERVER again(file("Schueler.dbf"), shared);
    ASSERT_TRUE(again.GOTO(3));
    EXPECT_EQ(again.FIELDGET("TEXT").asString(), "Text 2");
  }
}

TEST_F(Damage, AMemoLengthRunningPastTheEndIsReportedNotAllocated) {
  DBSERVER::closeAll();
  std::string fpt = readBytes("Schueler.fpt");
  const size_t at = fpt.find("Text 2");
  ASSERT_NE(at, std::string::npos);
  fpt.replace(at - 4, 4, std::string("\x30\x00\x00\x00", 4));  // 805 MB
  writeBytes("Schueler.fpt", fpt);
  tabletest::FailureRecorder failures;
  DBSERVER db(file("Schueler.dbf"), true);
  ASSERT_TRUE(db.GOTO(3));
  EXPECT_EQ(db.FIELDGET("TEXT").asString(), "");
  ASSERT_FALSE(failures.seen.empty());
  EXPECT_EQ(failures.seen.front().subCode, kSubCorrupt);
  ASSERT_TRUE(db.GOTO(4));
  EXPECT_EQ(db.FIELDGET("TEXT").asString(), "Text 3");
}

// An index file marked as being changed by a process that died is rebuilt before anyone reads it.
TEST_F(Damage, AnIndexLeftMarkedInTheMiddleOfAChangeIsRebuiltAtTheNextAccess) {
  auto newName = [](bool shared, bool marked) {
    return std::string("Neu") + (shared ? "s" : "e") + (marked ? "m" : "o");
  };
  auto UPPER = [](std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
  };
  for (bool shared : {false, true}) {
    for (bool marked : {true, false}) {
      SCOPED_TRACE(std::string(shared ? "shared" : "exclusive") + (marked ? ", marked" : ", not marked"));
      DBSERVER::closeAll();
      {
        // records changed without the index (its bag closed): the index no longer agrees
        DBSERVER db(file("Schueler.dbf"), false);
        ASSERT_TRUE(db.ORDBAGCLEAR(file("Schueler.cdx")));
        ASSERT_TRUE(db.GOTO(5));
        ASSERT_TRUE(db.FIELDPUT("ZUNAME_S", marked ? "Abel" : "Zorn"));
        ASSERT_TRUE(db.APPEND());
        ASSERT_TRUE(db.FIELDPUT("ZUNAME_S", newName(shared, marked)));
        ASSERT_TRUE(db.FIELDPUT("LOB", true));
      }
      std::string cdx = readBytes("Schueler.cdx");
      if (marked) cdx.replace(24, 4, "MVUP");
      writeBytes("Schueler.cdx", cdx);
      DBSERVER db(file("Schueler.dbf"), shared);
      const std::string check = ordertest::checkAll(db);
      ASSERT_TRUE(db.SETORDER("NAME"));
      if (marked) {
        EXPECT_EQ(check, "");
        EXPECT_TRUE(db.SEEK("ABEL") && db.FOUND());
        EXPECT_EQ(db.RECNO(), 5);
        EXPECT_TRUE(db.SEEK(UPPER(newName(shared, marked))) && db.FOUND());
        EXPECT_EQ(readBytes("Schueler.cdx").substr(24, 4), std::string(4, '\0'));
      } else {
        EXPECT_NE(check, "");  // without the mark nobody knows
        EXPECT_TRUE(db.SEEK(UPPER(newName(shared, marked))));
        EXPECT_FALSE(db.FOUND());
      }
      db.CLOSE();
      DBSERVER::deleteIndexFile(file("Schueler.cdx"));
      DBSERVER fresh(file("Schueler.dbf"), false);
      ASSERT_TRUE(fresh.ORDCREATE("", "NAME", "upper(zuname_s)+vorname_s"));
    }
  }
}

}  // namespace
}  // namespace mv::platform
