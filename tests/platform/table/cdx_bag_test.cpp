// Compound index files: key encodings, bulk builds, tag directory, seeks, upkeep against a model,
// shared use by two handles and two processes, and damaged files.
#include "platform/table/cdx_bag.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>

#include "cdx_test_util.h"
#include "platform/runtime/codepage.h"

namespace mv::platform {
namespace {

using cdxtest::tagSpec;
using cdxtest::walkAll;
using Entries = std::vector<std::pair<std::string, uint32_t>>;

class CdxBagTest : public cdxtest::CdxFolder {};

TEST(CdxKey, NumericKeysSortLikeTheirValues) {
  const std::vector<double> values = {-1e300, -12345.5, -1, -0.5, -1e-300, 0, 1e-300, 0.5, 1, 2, 12345.5, 1e300};
  for (size_t i = 0; i + 1 < values.size(); ++i)
    EXPECT_LT(cdxNumKey(values[i]), cdxNumKey(values[i + 1])) << values[i] << " < " << values[i + 1];
  for (double v : values) EXPECT_EQ(cdxNumValue(cdxNumKey(v)), v);
  EXPECT_EQ(cdxNumKey(-0.0), cdxNumKey(0.0));
  EXPECT_EQ(cdxNumKey(1.0), std::string("\xBF\xF0\0\0\0\0\0\0", 8));   // FoxPro's form of 1
  EXPECT_EQ(cdxNumKey(-1.0), std::string("\x40\x0F\xFF\xFF\xFF\xFF\xFF\xFF", 8));
  EXPECT_LT(cdxDateKey(Date::fromYmd(1999, 12, 31)), cdxDateKey(Date::fromYmd(2000, 1, 1)));
  EXPECT_EQ(cdxNumValue(cdxDateKey(Date::fromYmd(2000, 1, 1))), 2451545.0);
  EXPECT_EQ(cdxCharKey("Abc", 5), "Abc  ");
  EXPECT_EQ(cdxCharKey("Abcdef", 4), "Abcd");
}

// A tag of every key kind, built from keys in no particular order, reads back sorted.
TEST_F(CdxBagTest, BuildsTagsOfEveryKeyKindInOrder) {
  auto bag = CdxBag::create(file("kinds.cdx"), false);
  ASSERT_TRUE(bag) << bag.status().message();
  CdxKeyList names(10), numbers(8), dates(8);
  const std::vector<std::string> zuname = {"Müller", "Abel", "Zander", "Abel", "Öztürk", "", "Becker"};
  const std::vector<double> ids = {590, -3, 0, 12.5, 590, 1e6, -2.25};
  const std::vector<Date> days = {Date::fromYmd(2024, 8, 1), Date(), Date::fromYmd(1999, 1, 31),
                                  Date::fromYmd(2024, 7, 31), Date::fromYmd(2000, 2, 29),
                                  Date::fromYmd(2024, 8, 1), Date::fromYmd(1970, 1, 1)};
  for (uint32_t r = 1; r <= zuname.size(); ++r) {
    names.add(utf8ToCp1252(zuname[r - 1]), r);
    numbers.add(cdxNumKey(ids[r - 1]), r);
    dates.add(cdxDateKey(days[r - 1]), r);
  }
  ASSERT_TRUE((*bag)->createTag(tagSpec("ZUNAME", "zuname_s", 10), names));
  ASSERT_TRUE((*bag)->createTag(tagSpec("ID", "ID_BILD + ID_PROFIL", 8, CdxKeyType::Numeric), numbers));
  ASSERT_TRUE((*bag)->createTag(tagSpec("TAG", "GEBDAT", 8, CdxKeyType::Date), dates));

  struct Case {
    const char* tag;
    std::vector<uint32_t> recnos;
  };
  for (const Case& c : std::vector<Case>{{"ZUNAME", {6, 2, 4, 7, 1, 3, 5}},  // blank first; Ö, ü after ASCII
                                         {"ID", {2, 7, 3, 4, 1, 5, 6}},
                                         {"TAG", {2, 7, 3, 5, 4, 1, 6}}}) {
    std::vector<uint32_t> got;
    for (auto& [key, recno] : walkAll(**bag, c.tag)) got.push_back(recno);
    EXPECT_EQ(got, c.recnos) << c.tag;
    auto check = (*bag)->check(c.tag);
    ASSERT_TRUE(check) << check.status().message();
    EXPECT_EQ(check->keys, 7u);
  }
}

TEST_F(CdxBagTest, TagInfoReadsBackExactlyAndNamesMatchInAnyCase) {
  const std::string path = file("Schueler.CDX");
  {
    auto bag = CdxBag::create(path, false);
    ASSERT_TRUE(bag);
    CdxKeyList keys(158);
    keys.add("       1Muster", 1);
    CdxTagInfo spec = tagSpec("Klasse", "str(ID_Klasse,8,0)+zuname_s+vorname_s", 158);
    spec.forExpr = "Aktuell=.T..and. Von<=5 .and. Name='Größe'";
    spec.descending = true;
    ASSERT_TRUE((*bag)->createTag(spec, keys));
    CdxTagInfo uniq = tagSpec("barcode", " UPPER( Barcode ) ", 20);
    uniq.unique = true;
    ASSERT_TRUE((*bag)->createTag(uniq, CdxKeyList(20)));
  }
  auto bag = CdxBag::open(path, false);
  ASSERT_TRUE(bag) << bag.status().message();
  EXPECT_EQ(*(*bag)->tags(), (std::vector<std::string>{"BARCODE", "KLASSE"}));
  auto k = (*bag)->tagInfo("kLaSsE");
  ASSERT_TRUE(k) << k.status().message();
  EXPECT_EQ(k->keyExpr, "str(ID_Klasse,8,0)+zuname_s+vorname_s");
  EXPECT_EQ(k->forExpr, "Aktuell=.T..and. Von<=5 .and. Name='Größe'");
  EXPECT_EQ(k->keyLen, 158);
  EXPECT_TRUE(k->descending);
  EXPECT_FALSE(k->unique);
  auto b = (*bag)->tagInfo("BarCode");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->keyExpr, " UPPER( Barcode ) ");
  EXPECT_EQ(b->forExpr, "");
  EXPECT_TRUE(b->unique);
  EXPECT_FALSE(b->descending);
  EXPECT_FALSE((*bag)->tagInfo("KLASSE2"));
}

TEST_F(CdxBagTest, RejectsBadTagDefinitions) {
  auto bag = CdxBag::create(file("bad.cdx"), false);
  ASSERT_TRUE(bag);
  struct Case {
    CdxTagInfo spec;
    int listLen;
  };
  CdxTagInfo longFor = tagSpec("A", "x", 10);
  longFor.forExpr = std::string(600, 'y');
  for (const Case& c : std::vector<Case>{{tagSpec("", "x", 10), 10},
                                         {tagSpec("ELEVENCHARS", "x", 10), 10},
                                         {tagSpec("A B", "x", 10), 10},
                                         {tagSpec("A", "", 10), 10},
                                         {tagSpec("A", "x", 0), 0},
                                         {tagSpec("A", "x", 241), 241},
                                         {tagSpec("A", "x", 10), 12},
                                         {tagSpec("A", "x", 10, CdxKeyType::Numeric), 10},
                                         {longFor, 10}})
    EXPECT_FALSE((*bag)->createTag(c.spec, CdxKeyList(c.listLen))) << c.spec.name << " " << c.spec.keyLen;
  EXPECT_TRUE((*bag)->tags()->empty());
}

TEST_F(CdxBagTest, ReplacingATagKeepsTheOthersAndReusesFreedPages) {
  const std::string path = file("replace.cdx");
  auto bag = CdxBag::create(path, false);
  ASSERT_TRUE(bag);
  auto build = [&](const char* name, uint32_t count, char fill) {
    CdxKeyList keys(30);
    for (uint32_t r = 1; r <= count; ++r) keys.add(std::string(1, fill) + std::to_string(r * 7919 % count), r);
    return (*bag)->createTag(tagSpec(name, std::string("expr_") + fill, 30), keys);
  };
  ASSERT_TRUE(build("A", 2000, 'a'));
  ASSERT_TRUE(build("B", 500, 'b'));
  ASSERT_TRUE(build("A", 2000, 'x'));
  const auto sizeAfterFirstReplace = std::filesystem::file_size(path);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(build("A", 2000, 'y'));
  EXPECT_LE(std::filesystem::file_size(path), sizeAfterFirstReplace);
  EXPECT_EQ((*bag)->tagInfo("A")->keyExpr, "expr_y");
  EXPECT_EQ((*bag)->check("A")->keys, 2000u);
  EXPECT_EQ((*bag)->check("B")->keys, 500u);
  EXPECT_EQ(walkAll(**bag, "B").front().first.substr(0, 2), "b0");
  ASSERT_TRUE((*bag)->deleteTag("a"));
  EXPECT_EQ(*(*bag)->tags(), std::vector<std::string>{"B"});
  EXPECT_FALSE((*bag)->deleteTag("A"));
  auto reopened = CdxBag::open(path, false);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(*(*reopened)->tags(), std::vector<std::string>{"B"});
  EXPECT_EQ((*reopened)->check("B")->keys, 500u);
}

// Keys AB, ABC (x2), ABD, B on a 4-byte tag, ascending and descending.
TEST_F(CdxBagTest, SeeksExactByPrefixSoftAndLast) {
  auto bag = CdxBag::create(file("seek.cdx"), false);
  ASSERT_TRUE(bag);
  CdxKeyList keys(4);
  keys.add("ABC", 2);
  keys.add("AB", 1);
  keys.add("ABC", 3);
  keys.add("ABD", 4);
  keys.add("B", 5);
  ASSERT_TRUE((*bag)->createTag(tagSpec("UP", "k", 4), keys));
  CdxTagInfo down = tagSpec("DOWN", "k", 4);
  down.descending = true;
  ASSERT_TRUE((*bag)->createTag(down, keys));

  struct Case {
    const char* tag;
    const char* value;
    bool soft, last;
    bool found;
    uint32_t recno;  // 0: eof
  };
  const Case cases[] = {
      {"UP", "ABC ", false, false, true, 2},  {"UP", "ABC", false, true, true, 3},
      {"UP", "AB", false, false, true, 1},    {"UP", "AB", false, true, true, 4},
      {"UP", "AB  ", false, false, true, 1},  {"UP", "AA", false, false, false, 0},
      {"UP", "AA", true, false, false, 1},    {"UP", "ABE", true, false, false, 5},
      {"UP", "C", true, false, false, 0},     {"UP", "ABCD", true, true, false, 4},
      {"DOWN", "ABC", false, false, true, 3}, {"DOWN", "ABC", false, true, true, 2},
      {"DOWN", "AB", false, false, true, 4},  {"DOWN", "AB", false, true, true, 1},
      {"DOWN", "ABE", true, false, false, 4}, {"DOWN", "AA", true, false, false, 0},
      {"DOWN", "C", true, false, false, 5},   {"DOWN", "C", false, false, false, 0},
  };
  for (const Case& c : cases) {
    auto cur = (*bag)->cursor(c.tag);
    ASSERT_TRUE(cur);
    auto found = cur->seek(c.value, c.soft, c.last);
    ASSERT_TRUE(found) << found.status().message();
    SCOPED_TRACE(std::string(c.tag) + " '" + c.value + "' soft=" + std::to_string(c.soft) + " last=" + std::to_string(c.last));
    EXPECT_EQ(*found, c.found);
    EXPECT_EQ(cur->valid() ? cur->recno() : 0u, c.recno);
    EXPECT_EQ(cur->eof(), c.recno == 0);
  }
  // moving on from a seek, in both directions
  auto cur = (*bag)->cursor("DOWN");
  ASSERT_TRUE(cur->seek("ABC"));
  std::vector<uint32_t> seen;
  while (cur->valid()) {
    seen.push_back(cur->recno());
    ASSERT_TRUE(cur->next());
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{3, 2, 1}));
  EXPECT_TRUE(cur->eof());
  ASSERT_TRUE(cur->prev());
  EXPECT_EQ(cur->recno(), 1u);
  ASSERT_TRUE(cur->first());
  ASSERT_TRUE(cur->prev());
  EXPECT_TRUE(cur->bof());
}

TEST_F(CdxBagTest, NumericSeekNeedsTheWholeKey) {
  auto bag = CdxBag::create(file("num.cdx"), false);
  CdxKeyList keys(8);
  for (uint32_t r = 1; r <= 50; ++r) keys.add(cdxNumKey(r * 1.5), r);
  ASSERT_TRUE((*bag)->createTag(tagSpec("N", "betrag", 8, CdxKeyType::Numeric), keys));
  auto cur = (*bag)->cursor("N");
  EXPECT_TRUE(*cur->seek(cdxNumKey(15.0)));
  EXPECT_EQ(cur->recno(), 10u);
  EXPECT_FALSE(*cur->seek(cdxNumKey(15.1), true));
  EXPECT_EQ(cur->recno(), 11u);
  EXPECT_FALSE(cur->seek(cdxNumKey(15.0).substr(0, 4)));
}

TEST_F(CdxBagTest, UniqueKeepsTheFirstRecordOfEachKey) {
  auto bag = CdxBag::create(file("uniq.cdx"), false);
  CdxKeyList keys(6);
  for (uint32_t r : {9u, 3u, 5u, 1u, 7u}) keys.add(r % 2 == 1 && r > 4 ? "DUP" : "K" + std::to_string(r), r);
  CdxTagInfo spec = tagSpec("U", "k", 6);
  spec.unique = true;
  ASSERT_TRUE((*bag)->createTag(spec, keys));
  EXPECT_EQ(walkAll(**bag, "U"), (Entries{{"DUP   ", 5}, {"K1    ", 1}, {"K3    ", 3}}));
  EXPECT_FALSE(*(*bag)->insertKey("U", "DUP   ", 2));
  EXPECT_TRUE(*(*bag)->insertKey("U", "K2    ", 2));
  EXPECT_FALSE(*(*bag)->removeKey("U", "DUP   ", 7));
  EXPECT_TRUE(*(*bag)->removeKey("U", "DUP   ", 5));
  EXPECT_TRUE(*(*bag)->insertKey("U", "DUP   ", 7));
  EXPECT_EQ(walkAll(**bag, "U"), (Entries{{"DUP   ", 7}, {"K1    ", 1}, {"K2    ", 2}, {"K3    ", 3}}));
  EXPECT_TRUE((*bag)->check("U"));
}

// Random inserts and removals against a std::set, on keys long enough to split and merge pages often;
// the walk and the consistency check must agree with the model throughout.
TEST_F(CdxBagTest, UpkeepMatchesAModel) {
  struct Case {
    int keyLen;
    CdxKeyType type;
    bool descending;
  };
  for (const Case& c : {Case{40, CdxKeyType::Character, false}, Case{200, CdxKeyType::Character, true},
                        Case{8, CdxKeyType::Numeric, false}}) {
    SCOPED_TRACE(c.keyLen);
    const std::string path = file("model" + std::to_string(c.keyLen) + ".cdx");
    auto bag = CdxBag::create(path, false);
    CdxTagInfo spec = tagSpec("T", "k", c.keyLen, c.type);
    spec.descending = c.descending;
    ASSERT_TRUE((*bag)->createTag(spec, CdxKeyList(c.keyLen)));
    std::mt19937 rng(c.keyLen);
    std::set<std::pair<std::string, uint32_t>> model;
    auto makeKey = [&](uint32_t v) {
      return c.type == CdxKeyType::Numeric ? cdxNumKey(static_cast<double>(v % 97) - 40.0)
                                           : cdxCharKey("K" + std::to_string(v % 113), c.keyLen);
    };
    for (int round = 0; round < 3000; ++round) {
      uint32_t recno = rng() % 1500 + 1;
      std::string key = makeKey(rng());
      bool removing = !model.empty() && rng() % 3 == 0;
      if (removing) {
        auto it = std::next(model.begin(), static_cast<long>(rng() % model.size()));
        auto done = (*bag)->removeKey("T", it->first, it->second);
        ASSERT_TRUE(done && *done);
        model.erase(it);
      } else {
        auto done = (*bag)->insertKey("T", key, recno);
        ASSERT_TRUE(done);
        EXPECT_EQ(*done, model.insert({key, recno}).second);
      }
      if (round % 500 == 499) {
        auto check = (*bag)->check("T");
        ASSERT_TRUE(check) << check.status().message();
        EXPECT_EQ(check->keys, model.size());
      }
    }
    Entries expected(model.begin(), model.end());
    if (c.descending) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(walkAll(**bag, "T"), expected);
    // and the same after reopening, then emptied completely
    auto reopened = CdxBag::open(path, false, [&](const std::string&, const std::string&) { return c.type; });
    ASSERT_TRUE(reopened);
    EXPECT_EQ(walkAll(**reopened, "T"), expected);
    for (auto& [key, recno] : model) ASSERT_TRUE(*(*reopened)->removeKey("T", key, recno));
    EXPECT_TRUE(walkAll(**reopened, "T").empty());
    EXPECT_EQ((*reopened)->check("T")->keys, 0u);
  }
}

TEST_F(CdxBagTest, CursorFindsItsPlaceAfterChanges) {
  auto bag = CdxBag::create(file("moves.cdx"), false);
  CdxKeyList keys(4);
  for (uint32_t r = 1; r <= 9; ++r) keys.add("K" + std::to_string(r), r);
  ASSERT_TRUE((*bag)->createTag(tagSpec("T", "k", 4), keys));
  auto cur = (*bag)->cursor("T");
  ASSERT_TRUE(cur->seek("K5"));
  ASSERT_TRUE(*(*bag)->removeKey("T", "K5  ", 5));  // the current entry goes away
  ASSERT_TRUE(cur->next());
  EXPECT_EQ(cur->recno(), 6u);
  ASSERT_TRUE(*(*bag)->removeKey("T", "K6  ", 6));
  ASSERT_TRUE(cur->prev());
  EXPECT_EQ(cur->recno(), 4u);
  ASSERT_TRUE(*(*bag)->insertKey("T", "K4A ", 10));
  ASSERT_TRUE(cur->next());
  EXPECT_EQ(cur->recno(), 10u);
}

TEST_F(CdxBagTest, HundredThousandKeys) {
  const std::string path = file("big.cdx");
  auto bag = CdxBag::create(path, false);
  CdxKeyList keys(158);
  keys.reserve(100000);
  std::mt19937 rng(7);
  for (uint32_t r = 1; r <= 100000; ++r) {
    char* k = keys.append(r);
    std::string head = std::to_string(rng() % 4000);
    std::memcpy(k + 8 - head.size(), head.data(), head.size());
    std::string name = "Name" + std::to_string(rng() % 30000);
    std::memcpy(k + 8, name.data(), name.size());
  }
  ASSERT_TRUE((*bag)->createTag(tagSpec("KLASSE", "str(ID_Klasse,8,0)+zuname_s+vorname_s", 158), keys));
  auto check = (*bag)->check("KLASSE");
  ASSERT_TRUE(check) << check.status().message();
  EXPECT_EQ(check->keys, 100000u);
  EXPECT_GT(check->depth, 2);
  auto all = walkAll(**bag, "KLASSE");
  ASSERT_EQ(all.size(), 100000u);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  auto reopened = CdxBag::open(path, true);
  ASSERT_TRUE(reopened);
  auto cur = (*reopened)->cursor("KLASSE");
  for (size_t i = 0; i < all.size(); i += 997) {
    ASSERT_TRUE(*cur->seek(all[i].first));
    EXPECT_EQ(cur->key(), all[i].first);
  }
}

// Leaves store only what a key does not share with its neighbour and leave out trailing blanks: pupils
// of one class with one surname cost a few bytes each, and every page decodes back to the full keys.
TEST_F(CdxBagTest, LeavesCompressSharedPrefixesAndTrailingBlanks) {
  struct Case {
    const char* what;
    std::function<std::string(uint32_t)> vorname;  // the varying part, after 8 + 75 equal bytes
    uint32_t maxPages;                              // pages of the tree for 2000 keys
  };
  const Case cases[] = {
      {"first names of 4 to 5 characters", [](uint32_t r) { return "V" + std::to_string(r % 9000); }, 80},
      {"equal keys", [](uint32_t) { return std::string("Anna"); }, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bag = CdxBag::create(file("dicht.cdx"), false);
    ASSERT_TRUE(bag);
    CdxKeyList keys(158);
    for (uint32_t r = 1; r <= 2000; ++r) {
      std::string key = utf8ToCp1252("    4711Müller");
      key.resize(83, ' ');
      keys.add(key + c.vorname(r), r);
    }
    ASSERT_TRUE((*bag)->createTag(tagSpec("KLASSE", "str(ID_Klasse,8,0)+zuname_s+vorname_s", 158), keys));
    auto check = (*bag)->check("KLASSE");
    ASSERT_TRUE(check) << check.status().message();
    // 2000 keys of 158 bytes would take 667 leaves uncompressed
    EXPECT_LE(check->pages, c.maxPages);
    auto all = walkAll(**bag, "KLASSE");
    ASSERT_EQ(all.size(), 2000u);
    std::string expected = utf8ToCp1252("    4711Müller");
    expected.resize(83, ' ');
    EXPECT_EQ(all.front().first.substr(0, 83), expected);
  }
}

// Two handles of one file in shared mode: a change through one is seen through the other at once.
TEST_F(CdxBagTest, SharedHandlesSeeEachOthersChanges) {
  const std::string path = file("shared.cdx");
  auto a = CdxBag::create(path, true);
  ASSERT_TRUE((*a)->createTag(tagSpec("T", "k", 8), CdxKeyList(8)));
  auto b = CdxBag::open(path, true);
  ASSERT_TRUE(b);
  auto cur = (*b)->cursor("T");
  ASSERT_TRUE(cur);
  ASSERT_TRUE(cur->first());
  EXPECT_TRUE(cur->eof());
  for (uint32_t r = 1; r <= 300; ++r) ASSERT_TRUE((*a)->insertKey("T", cdxCharKey(std::to_string(r * 37 % 301), 8), r));
  EXPECT_EQ(walkAll(**b, "T").size(), 300u);
  ASSERT_TRUE((*b)->createTag(tagSpec("NEU", "k2", 8), CdxKeyList(8)));
  EXPECT_EQ(*(*a)->tags(), (std::vector<std::string>{"NEU", "T"}));
  ASSERT_TRUE((*b)->deleteTag("T"));
  EXPECT_FALSE((*a)->tagInfo("T"));
  EXPECT_FALSE(cur->first());  // the cursor's tag is gone
}

TEST_F(CdxBagTest, TwoProcessesWritingOneIndex) {
  const std::string path = file("two.cdx");
  {
    auto bag = CdxBag::create(path, true);
    ASSERT_TRUE((*bag)->createTag(tagSpec("T", "k", 12), CdxKeyList(12)));
  }
  auto writer = [&](uint32_t base) {
    auto bag = CdxBag::open(path, true);
    if (!bag) return false;
    for (uint32_t i = 0; i < 400; ++i) {
      uint32_t r = base + i;
      if (!(*bag)->insertKey("T", cdxCharKey("P" + std::to_string(r * 7 % 1000), 12), r)) return false;
      if (i % 3 == 0 && !(*bag)->removeKey("T", cdxCharKey("P" + std::to_string(r * 7 % 1000), 12), r)) return false;
    }
    return true;
  };
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(writer(1) ? 0 : 1);
  bool mine = writer(10001);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(mine);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto bag = CdxBag::open(path, false);
  auto check = (*bag)->check("T");
  ASSERT_TRUE(check) << check.status().message();
  EXPECT_EQ(check->keys, 2u * (400 - 134));
}

// ---------------------------------------------------------------------------------------------------
// Damaged files

class CdxDamageTest : public CdxBagTest {
 protected:
  // A file with one tag of 3000 keys (a tree of several levels); returns its path.
  std::string makeFile() {
    const std::string path = file("damaged.cdx");
    auto bag = CdxBag::create(path, false);
    CdxKeyList keys(20);
    for (uint32_t r = 1; r <= 3000; ++r) keys.add("Key" + std::to_string(r), r);
    EXPECT_TRUE((*bag)->createTag(tagSpec("T", "k", 20), keys));
    return path;
  }
  static std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static uint32_t get32(const std::string& b, size_t at) {
    return cdxGet32(reinterpret_cast<const unsigned char*>(b.data() + at));
  }
  static void put32(std::string& b, size_t at, uint32_t v) { cdxPut32(reinterpret_cast<unsigned char*>(&b[at]), v); }
  static void put32be(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
  }
  // Opens, walks, checks and seeks; true when any step reported a failure (none may crash or hang).
  static bool reportsDamage(const std::string& path) {
    auto bag = CdxBag::open(path, false);
    if (!bag) return true;
    bool failed = !(*bag)->check("T");
    auto all = walkAll(**bag, "T");
    failed = failed || (!all.empty() && all[0].first.rfind("FEHLER", 0) == 0);
    auto cur = (*bag)->cursor("T");
    failed = failed || !cur || !cur->seek("Key2999") || !cur->last();
    return failed;
  }
};

TEST_F(CdxDamageTest, DamagedFilesAreReported) {
  const std::string good = readAll(makeFile());
  const std::string path = file("damaged.cdx");
  ASSERT_FALSE(reportsDamage(path));
  // the tag header sits after the directory's root page; find it through the directory leaf
  const uint32_t dirRoot = get32(good, 0);
  const unsigned char* leaf = reinterpret_cast<const unsigned char*>(good.data() + dirRoot);
  const uint32_t tagHeader = cdxGet32(leaf + 24) & cdxGet32(leaf + 14);
  const uint32_t root = get32(good, tagHeader);
  const uint32_t firstChild = [&] {
    const int keyLen = 20;
    return static_cast<uint32_t>(static_cast<unsigned char>(good[root + 12 + keyLen + 4]) << 24 |
                                 static_cast<unsigned char>(good[root + 12 + keyLen + 5]) << 16 |
                                 static_cast<unsigned char>(good[root + 12 + keyLen + 6]) << 8 |
                                 static_cast<unsigned char>(good[root + 12 + keyLen + 7]));
  }();
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  const std::vector<Case> cases = {
      {"truncated to the header", [](std::string& b) { b.resize(700); }},
      {"truncated in the tree", [](std::string& b) { b.resize(b.size() - 4096); }},
      {"root beyond the end", [&](std::string& b) { put32(b, tagHeader, 0x7FFFFE00u); }},
      {"root not on a page", [&](std::string& b) { put32(b, tagHeader, root + 3); }},
      {"tag header beyond the end", [&](std::string& b) { put32(b, dirRoot + 24, 0x00FFFE00u); }},
      {"child points to the root (loop)", [&](std::string& b) { put32be(b, root + 12 + 20 + 4, root); }},
      {"sibling loop", [&](std::string& b) { put32(b, firstChild + 8, firstChild); }},
      {"leaf count too large", [&](std::string& b) { b[firstChild + 2] = '\xFF'; b[firstChild + 3] = '\x7F'; }},
      {"bad page kind", [&](std::string& b) { b[firstChild] = 9; }},
      {"key length zero", [&](std::string& b) { b[tagHeader + 12] = 0; b[tagHeader + 13] = 0; }},
      {"garbage page", [&](std::string& b) { std::fill(b.begin() + firstChild, b.begin() + firstChild + 512, '\xA5'); }},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    writeAll(path, bytes);
    EXPECT_TRUE(reportsDamage(path)) << c.what;
  }
}

}  // namespace
}  // namespace mv::platform
