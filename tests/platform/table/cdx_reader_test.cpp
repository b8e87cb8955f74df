// Our index files read in an independent reader: index_dump of Debian's libdbd-xbase-perl lists the
// keys of a tag with their record numbers; they must be ours, in our order.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cdx_test_util.h"
#include "platform/runtime/codepage.h"
#include "platform/table/dbserver.h"
#include "tests/support/outside_tool.h"

namespace mv::platform {
namespace {

using cdxtest::tagSpec;
using cdxtest::walkAll;

class CdxReaderTest : public cdxtest::CdxFolder {
 protected:
  void SetUp() override {
    CdxFolder::SetUp();
    MV_REQUIRE_TOOL(!mv::testing::programOnPath("index_dump").empty(), "index_dump (libdbd-xbase-perl)");
  }
  // index_dump's lines "key recno" for the tag.
  std::vector<std::pair<std::string, uint32_t>> dump(const std::string& path, const std::string& tag,
                                                      const char* type) {
    std::string cmd = "index_dump --type=" + std::string(type) + " '" + path + "' " + tag + " 2>&1";
    std::vector<std::pair<std::string, uint32_t>> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> line;
    while (fgets(line.data(), line.size(), p)) {
      std::string s(line.data());
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
      size_t sp = s.find_last_of(' ');
      if (sp == std::string::npos) {
        out.emplace_back(s, 0);
        continue;
      }
      out.emplace_back(s.substr(0, sp), static_cast<uint32_t>(std::strtoul(s.c_str() + sp + 1, nullptr, 10)));
    }
    pclose(p);
    return out;
  }
};

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST_F(CdxReaderTest, IndexDumpListsOurKeysInOrder) {
  const std::string path = file("reader.cdx");
  auto bag = CdxBag::create(path, false);
  ASSERT_TRUE(bag);
  // several leaves per tag, so the reader has to follow interior pages and sibling chains
  const uint32_t n = 1500;
  CdxKeyList names(30), numbers(8), dates(8), klasse(158);
  for (uint32_t r = 1; r <= n; ++r) {
    uint32_t v = r * 7919 % n;
    names.add("Name " + std::to_string(v % 400) + " " + std::to_string(v), r);
    numbers.add(cdxNumKey(static_cast<double>(v) * 1.25 - 300.0), r);
    dates.add(cdxDateKey(Date::fromYmd(2000, 1, 1).addDays(v * 3)), r);
    char* k = klasse.append(r);
    std::string head = std::to_string(v % 37);
    std::memcpy(k + 8 - head.size(), head.data(), head.size());
    std::string zu = "Zuname" + std::to_string(v);
    std::memcpy(k + 8, zu.data(), zu.size());
    std::memcpy(k + 83, "Vorname", 7);
  }
  ASSERT_TRUE((*bag)->createTag(tagSpec("NAME", "zuname_s", 30), names));
  ASSERT_TRUE((*bag)->createTag(tagSpec("BETRAG", "betrag", 8, CdxKeyType::Numeric), numbers));
  ASSERT_TRUE((*bag)->createTag(tagSpec("GEBDAT", "gebdat", 8, CdxKeyType::Date), dates));
  ASSERT_TRUE((*bag)->createTag(tagSpec("KLASSE", "str(ID_Klasse,8,0)+zuname_s+vorname_s", 158), klasse));
  for (uint32_t r = 1; r <= 200; ++r) ASSERT_TRUE((*bag)->insertKey("NAME", cdxCharKey("Neu " + std::to_string(r), 30), n + r));

  for (const char* tag : {"NAME", "KLASSE"}) {
    auto ours = walkAll(**bag, tag);
    auto theirs = dump(path, tag, "char");
    ASSERT_EQ(theirs.size(), ours.size()) << tag << ": " << (theirs.empty() ? "" : theirs[0].first);
    for (size_t i = 0; i < ours.size(); ++i) {
      ASSERT_EQ(rtrim(theirs[i].first), rtrim(ours[i].first)) << tag << " #" << i;
      ASSERT_EQ(theirs[i].second, ours[i].second) << tag << " #" << i;
    }
  }
  struct NumCase {
    const char* tag;
    const char* type;
  };
  EXPECT_EQ(cdxNumValue(walkAll(**bag, "GEBDAT").front().first), static_cast<double>(Date::fromYmd(2000, 1, 1).julian()));
  // Date keys are numeric keys of the Julian day; read as numbers (the reader's date form needs a
  // Perl module Debian does not ship) they must give the day numbers.
  for (const NumCase& c : {NumCase{"BETRAG", "num"}, NumCase{"GEBDAT", "num"}}) {
    auto ours = walkAll(**bag, c.tag);
    auto theirs = dump(path, c.tag, c.type);
    ASSERT_EQ(theirs.size(), ours.size()) << c.tag << ": " << (theirs.empty() ? "" : theirs[0].first);
    for (size_t i = 0; i < ours.size(); ++i) {
      ASSERT_EQ(theirs[i].second, ours[i].second) << c.tag << " #" << i;
      double value = cdxNumValue(ours[i].first);
      ASSERT_NEAR(std::strtod(theirs[i].first.c_str(), nullptr), value, 1e-9) << c.tag << " #" << i;
    }
  }
}

// Orders built and kept up through the table server read the same in the independent reader.
TEST_F(CdxReaderTest, IndexDumpReadsOrdersKeptByTheServer) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("leser.dbf"), {{"NAME", 'C', 20, 0}, {"BETRAG", 'N', 8, 2}, {"TAG", 'D', 8, 0}}));
  DBSERVER db(file("leser.dbf"), false);
  for (int r = 1; r <= 900; ++r) {
    ASSERT_TRUE(db.APPEND());
    db.FIELDPUT("NAME", "Name " + std::to_string(r * 7919 % 613));
    db.FIELDPUT("BETRAG", (r * 31 % 997) * 0.25 - 50.0);
    db.FIELDPUT("TAG", Date::fromYmd(2001, 1, 1).addDays(r * 13 % 4000));
    if (r == 450) {  // half the records come by upkeep
      ASSERT_TRUE(db.ORDCREATE("", "NAME", "upper(NAME)"));
      ASSERT_TRUE(db.ORDCREATE("", "BETRAG", "BETRAG"));
      ASSERT_TRUE(db.ORDCREATE("", "TAG", "TAG"));
    }
  }
  for (int r = 1; r <= 900; r += 11) {
    ASSERT_TRUE(db.GOTO(r));
    db.FIELDPUT("NAME", "Anders " + std::to_string(r));
    db.FIELDPUT("BETRAG", -r);
  }
  ASSERT_TRUE(db.COMMIT());
  const std::string path = db.orders()->bagPaths().front();
  auto bag = CdxBag::open(path, false);
  ASSERT_TRUE(bag);
  struct Case {
    const char* tag;
    const char* type;
  };
  for (const Case& c : {Case{"NAME", "char"}, Case{"BETRAG", "num"}, Case{"TAG", "num"}}) {
    SCOPED_TRACE(c.tag);
    EXPECT_TRUE(db.checkOrder(c.tag));
    auto ours = walkAll(**bag, c.tag);
    auto theirs = dump(path, c.tag, c.type);
    ASSERT_EQ(theirs.size(), 900u) << (theirs.empty() ? "" : theirs[0].first);
    ASSERT_EQ(ours.size(), 900u);
    for (size_t i = 0; i < ours.size(); ++i) {
      ASSERT_EQ(theirs[i].second, ours[i].second) << i;
      if (std::string(c.type) == "char") {
        ASSERT_EQ(rtrim(theirs[i].first), rtrim(ours[i].first)) << i;
      } else {
        ASSERT_NEAR(std::strtod(theirs[i].first.c_str(), nullptr), cdxNumValue(ours[i].first), 1e-9) << i;
      }
    }
  }
}

}  // namespace
}  // namespace mv::platform
