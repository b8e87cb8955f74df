// German key order: the byte weights, orders built, kept, sought and scoped in it, the collation each
// tag carries in its header (and the one read from headers without it), and orders in another order
// than the setting being marked for the table check's rebuild.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/codepage.h"
#include "platform/table/cdx_key.h"
#include "platform/table/dbserver.h"
#include "tests/platform/table/order_test_util.h"
#include "tests/platform/table/table_test_util.h"

namespace mv::platform {
namespace {

using Recnos = std::vector<int64_t>;

TEST(GermanWeights, LettersOfEachCaseInTheGermanSequenceOtherBytesWhereTheCodePageHasThem) {
  const unsigned char* w = cdxWeights(CdxCollation::German);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(cdxWeights(CdxCollation::Machine), nullptr);
  // each pair: first < second (cp1252 bytes)
  const std::pair<const char*, const char*> less[] = {
      {"\x00", " "},   {" ", "0"},      {"9", "A"},      {"A", "\xC4"},   {"\xC4", "B"},   {"O", "\xD6"},
      {"\xD6", "P"},   {"S", "T"},      {"U", "\xDC"},   {"\xDC", "V"},   {"Z", "["},      {"`", "a"},
      {"a", "\xE4"},   {"\xE4", "b"},   {"o", "\xF6"},   {"\xF6", "p"},   {"s", "\xDF"},   {"\xDF", "t"},
      {"u", "\xFC"},   {"\xFC", "v"},   {"z", "{"},      {"{", "\xC0"},   {"\xC0", "\xE9"}, {"\xD6", "a"},
      {"\xDC", "a"},   {"~", "\x80"},   {"\xE9", "\xFF"},
  };
  for (const auto& [a, b] : less) {
    SCOPED_TRACE(std::string(a) + " < " + b);
    const auto x = static_cast<unsigned char>(a[0]), y = static_cast<unsigned char>(b[0]);
    EXPECT_LT(w[x], w[y]);
  }
  // a permutation: equal weights only for equal bytes
  std::vector<int> seen(256, 0);
  for (int b = 0; b < 256; ++b) ++seen[w[b]];
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 256);
  EXPECT_EQ(w[0], 0);
  EXPECT_EQ(w[uint8_t{'A'}], 65);
  EXPECT_EQ(w[uint8_t{'Z'}], 93);
  EXPECT_EQ(w[uint8_t{'a'}], 100);
  EXPECT_EQ(w[0xDF], 121);  // ß
  EXPECT_EQ(w[uint8_t{'z'}], 129);
}

// Surnames in record order; the German order is 4 5 15 6 13 2 14 7 9 8 11 3 12 1 10.
const char* const kNames[] = {"Zander", "Özdemir", "Übel",   "Adler", "Ärger", "Oberle", "Straub", "Strauß",
                              "Strauss", "ärmel",  "Ulrich", "Vogel", "Otto",  "Pohl",   "Bauer"};
const Recnos kGerman = {4, 5, 15, 6, 13, 2, 14, 7, 9, 8, 11, 3, 12, 1, 10};
const Recnos kBytes = {4, 15, 6, 13, 14, 7, 9, 8, 11, 12, 1, 5, 2, 3, 10};

class GermanOrder : public tabletest::TableFolder {
 protected:
  void SetUp() override {
    TableFolder::SetUp();
    setKeyCollation(CdxCollation::German);
    ASSERT_TRUE(DBSERVER::DBCREATE(file("Namen.dbf"), {{"ZUNAME_S", 'C', 20, 0}, {"NR", 'N', 4, 0}}));
  }
  void fill(DBSERVER& db, bool shared = false) {
    ASSERT_TRUE(db.open(file("Namen.dbf"), shared));
    for (const char* n : kNames) {
      ASSERT_TRUE(db.APPEND());
      ASSERT_TRUE(db.FIELDPUT("ZUNAME_S", n));
    }
    ASSERT_TRUE(db.COMMIT());
  }
  static void create(DBSERVER& db, const char* tag, bool descending = false) {
    OrderCondition c;
    c.descending = descending;
    db.ORDCONDSET(c);
    ASSERT_TRUE(db.ORDCREATE("", tag, "zuname_s")) << db.STATUS().message();
  }
  std::string cdx() const { return readBytes("Namen.cdx"); }
};

TEST_F(GermanOrder, BuildsKeepsSeeksAndScopesInGermanOrder) {
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "exclusive");
    DBSERVER db;
    fill(db, shared);
    // half built, half kept by upkeep: the order must agree either way
    create(db, "RUECK", true);
    create(db, "NAME");
    for (int r = 1; r <= 15; ++r) {
      ASSERT_TRUE(db.GOTO(r));
      ASSERT_TRUE(db.FIELDPUT("ZUNAME_S", std::string(kNames[r - 1]) + " "));  // same key: no change
    }
    ASSERT_TRUE(db.GOTO(5));
    ASSERT_TRUE(db.FIELDPUT("ZUNAME_S", "Xaver"));  // moves between Vogel and Zander
    ASSERT_TRUE(db.FIELDPUT("ZUNAME_S", "Ärger"));  // and back
    ASSERT_TRUE(db.COMMIT());
    EXPECT_EQ(ordertest::walk(db), kGerman);
    ASSERT_TRUE(db.SETORDER("RUECK"));
    EXPECT_EQ(ordertest::walk(db), Recnos(kGerman.rbegin(), kGerman.rend()));
    EXPECT_EQ(ordertest::checkAll(db), "");

    struct Case {
      const char* order;
      const char* key;
      bool soft, last;
      int64_t recno;  // 16 = EOF
      bool found;
    };
    const Case cases[] = {
        {"NAME", "Ö", false, false, 2, true},
        {"NAME", "Straub", false, false, 7, true},
        {"NAME", "Strau", false, false, 7, true},  // prefix: the first
        {"NAME", "Strau", false, true, 8, true},   // last of the prefix: Strauß
        {"NAME", "Ox", true, false, 2, false},     // soft: Ö comes right after O
        {"NAME", "Uz", true, false, 3, false},     // Ü after every U
        {"NAME", "Zz", true, false, 10, false},    // small letters after every capital
        {"NAME", "ä", false, false, 10, true},
        {"NAME", "Q", false, false, 16, false},
        {"RUECK", "Strau", false, false, 8, true},  // descending: first in order is Strauß
        {"RUECK", "Strau", false, true, 7, true},
        {"RUECK", "Ox", true, false, 13, false},   // soft, descending: the next smaller key
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.order) + " " + c.key + (c.soft ? " soft" : "") + (c.last ? " last" : ""));
      ASSERT_TRUE(db.SETORDER(c.order));
      EXPECT_TRUE(db.SEEK(std::string(c.key), c.soft, c.last));
      EXPECT_EQ(db.RECNO(), c.recno);
      EXPECT_EQ(db.FOUND(), c.found);
    }

    struct Scope {
      const char* order;
      const char* top;
      const char* bottom;
      Recnos expected;
    };
    const Scope scopes[] = {
        {"NAME", "Ä", "P", {5, 15, 6, 13, 2, 14}},
        {"NAME", "S", "Ü", {7, 9, 8, 11, 3}},
        {"RUECK", "Ü", "S", {3, 11, 8, 9, 7}},
    };
    for (const Scope& s : scopes) {
      SCOPED_TRACE(std::string(s.order) + " " + s.top + ".." + s.bottom);
      ASSERT_TRUE(db.SETORDER(s.order));
      ASSERT_TRUE(db.ORDSCOPE(0, std::string(s.top)));
      ASSERT_TRUE(db.ORDSCOPE(1, std::string(s.bottom)));
      EXPECT_EQ(ordertest::walk(db), s.expected);
      EXPECT_EQ(ordertest::walkBack(db), Recnos(s.expected.rbegin(), s.expected.rend()));
      ASSERT_TRUE(db.CLEARSCOPE());
    }
    db.CLOSE();
    std::filesystem::remove(file("Namen.cdx"));
    ASSERT_TRUE(db.open(file("Namen.dbf"), false));
    ASSERT_TRUE(db.ZAP());
    db.CLOSE();
  }
}

// The collation name a tag header holds, and what a header without one is read as.
TEST_F(GermanOrder, TagsCarryTheirCollationAndHeadersWithoutOneReadByTheirWriter) {
  setKeyCollation(CdxCollation::Machine);
  {
    DBSERVER db;
    fill(db);
    create(db, "NAME");
    EXPECT_EQ(ordertest::walk(db), kBytes);
  }
  std::string bytes = cdx();
  const size_t header = bytes.find("zuname_s") - 512;
  EXPECT_EQ(bytes.substr(header + 494, 8), std::string("MACHINE\0", 8));
  struct Case {
    const char* what;
    std::string name;    // 8 bytes at 494
    int forPos;          // at 504; the key pool is 9 bytes, the FOR pool 1
    CdxCollation read;
    bool rebuild;        // with the German setting
  };
  const Case cases[] = {
      {"our byte order", std::string("MACHINE\0", 8), 9, CdxCollation::Machine, true},
      {"our German order", std::string("GERMAN\0\0", 8), 9, CdxCollation::German, false},
      {"older file of ours", std::string(8, '\0'), 10, CdxCollation::Machine, true},
      {"other DBFCDX engine", std::string(8, '\0'), 9, CdxCollation::German, false},
      {"FoxPro GENERAL", std::string("GENERAL\0", 8), 9, CdxCollation::German, true},
  };
  setKeyCollation(CdxCollation::German);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string patched = bytes;
    patched.replace(header + 494, 8, c.name);
    patched[header + 504] = static_cast<char>(c.forPos);
    writeBytes("Namen.cdx", patched);
    DBSERVER db(file("Namen.dbf"), false);
    auto info = db.ORDINFO("NAME");
    ASSERT_TRUE(info) << info.status().message();
    EXPECT_EQ(info->collation, c.read);
    EXPECT_EQ(info->needsRebuild(), c.rebuild);
    ASSERT_TRUE(db.SETORDER("NAME"));
    // the keys are in byte order; read in German order they are out of order, which the walk says
    EXPECT_EQ(static_cast<bool>(db.checkOrder("NAME")), c.read == CdxCollation::Machine);
    ASSERT_TRUE(db.REINDEX());  // rebuilt in the setting's order
    info = db.ORDINFO("NAME");
    EXPECT_EQ(info->collation, CdxCollation::German);
    EXPECT_FALSE(info->needsRebuild());
    EXPECT_EQ(ordertest::walk(db), kGerman);
    EXPECT_TRUE(db.checkOrder("NAME"));
  }
}

// A German index of another DBFCDX engine (no collation name, its pool layout) walks, seeks and is kept
// in German order; read in byte order its sibling walk would stop at the first umlaut and call it damaged.
TEST_F(GermanOrder, AnIndexOfAnotherEngineWithoutCollationNameIsReadAndKeptInGermanOrder) {
  {
    DBSERVER db;
    fill(db);
    create(db, "NAME");
  }
  std::string bytes = cdx();
  const size_t header = bytes.find("zuname_s") - 512;
  bytes.replace(header + 494, 8, std::string(8, '\0'));
  writeBytes("Namen.cdx", bytes);
  DBSERVER db(file("Namen.dbf"), true);
  ASSERT_TRUE(db.SETORDER("NAME"));
  auto info = db.ORDINFO("NAME");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->collation, CdxCollation::German);
  EXPECT_FALSE(info->needsRebuild());
  EXPECT_EQ(ordertest::walk(db), kGerman);
  ASSERT_TRUE(db.APPEND());
  ASSERT_TRUE(db.FIELDPUT("ZUNAME_S", "Öhler"));
  ASSERT_TRUE(db.COMMIT());
  EXPECT_TRUE(db.SEEK(std::string("Öh")) && db.FOUND());
  EXPECT_EQ(db.RECNO(), 16);
  EXPECT_TRUE(db.checkOrder("NAME"));
}

}  // namespace
}  // namespace mv::platform
