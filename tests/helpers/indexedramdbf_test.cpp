// Tests of the indexed in-memory table: index order per key type, orders, seek, growth and rebuild.
#include "helpers/indexedramdbf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace mv {

using platform::Date;
using platform::Symbol;
using platform::Usual;

namespace {

const Symbol kKey{"KEY"}, kText{"TEXT"};

// One indexed LONG field KEY and one STRING field TEXT of 6 characters.
class Indexed : public ::testing::Test {
 protected:
  // CREATE takes each field's name, type and length and, as the fourth value, whether it gets an
  // index. TEXT leaves that out, so only field 1 has an index here, and the refusals of field 2 in
  // later tests rest on it. Field numbers count from 1.
  void SetUp() override { ASSERT_TRUE(t.CREATE({{kKey, RAMLONG, 0, true}, {kText, RAMSTRING, 6}}).isOk()); }
  // Appends first and writes the key afterwards, so each key passes through the rewrite path: the
  // new record's entry has to move to the place of its key. Record numbers follow the argument
  // order, so add({30, 10, 20}) on an empty table puts 30 in record 1 and 20 in record 3.
  void add(std::initializer_list<int32_t> keys) {
    for (int32_t k : keys) {
      t.APPEND();
      t.FIELDPUTLONG(1, k);
    }
  }
  // The records visited from GOTOP with SKIP(1) in the order in force.
  std::vector<uint32_t> walk() {
    std::vector<uint32_t> seen;
    // GOTOP and SKIP report whether they reached a record, so an empty table yields an empty list.
    // The walk ends on a failed skip and leaves the table in that state, which the caller may
    // check.
    for (bool ok = t.GOTOP(); ok; ok = t.SKIP(1)) seen.push_back(t.RECNO());
    return seen;
  }
  INDEXEDRAMDBF t;
};

TEST_F(Indexed, OrderFollowsTheKeys) {
  add({30, 10, 20});
  // The index lists record numbers, not keys: 10, 20 and 30 stand in records 2, 3 and 1.
  EXPECT_EQ(t.INDEXRECORDS(1), (std::vector<uint32_t>{2, 3, 1}));
  EXPECT_EQ(walk(), (std::vector<uint32_t>{1, 2, 3})) << "natural order before SETORDER";
  ASSERT_TRUE(t.SETORDER(1));
  // SETORDER goes to the first entry by itself; no GOTOP is needed to reach key 10 in record 2.
  EXPECT_EQ(t.RECNO(), 2u);
  EXPECT_EQ(walk(), (std::vector<uint32_t>{2, 3, 1}));
  EXPECT_TRUE(t.EOF()) << "the skip after the last entry fails with the end flag";
  EXPECT_EQ(t.RECNO(), 1u);
  EXPECT_TRUE(t.GOBOTTOM());
  EXPECT_EQ(t.RECNO(), 1u) << "the last entry's record, not the record count";
  // Two back from the third entry is the first one, record 2. One more step back fails, sets the
  // begin flag and leaves the cursor on that first entry.
  EXPECT_TRUE(t.SKIP(-2));
  EXPECT_EQ(t.RECNO(), 2u);
  EXPECT_FALSE(t.SKIP(-1));
  EXPECT_TRUE(t.BOF());
  // GOTO is physical and leaves the cursor: SKIP continues from the cursor.
  ASSERT_TRUE(t.GOTO(1));
  // Record 1 holds the last key, so a skip counted from the record would fail. The cursor still
  // stands on entry 1, and one further is entry 2, key 20 in record 3.
  EXPECT_TRUE(t.SKIP(1));
  EXPECT_EQ(t.RECNO(), 3u);
  // Back in natural order the table stands on record 1, although record 3 was current before.
  ASSERT_TRUE(t.SETORDER(0));
  EXPECT_EQ(t.RECNO(), 1u);
  EXPECT_EQ(walk(), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(Indexed, SetOrderRefusesFieldsWithoutIndex) {
  add({1, 2});
  // Field 2 exists but has no index, 3 lies beyond the two fields and -1 below the range. A
  // refused call must leave the natural order, number 0, in force.
  EXPECT_FALSE(t.SETORDER(2));
  EXPECT_FALSE(t.SETORDER(3));
  EXPECT_FALSE(t.SETORDER(-1));
  EXPECT_EQ(t.ORDER(), 0);
  EXPECT_FALSE(t.SEEK(2, Usual("x")));
}

TEST_F(Indexed, EmptyTableInAnOrder) {
  ASSERT_TRUE(t.SETORDER(1));
  // Choosing an order on an empty table succeeds and does not yet set the end flag; position 0
  // means before the first entry. Only the failed GOTOP sets both flags.
  EXPECT_FALSE(t.EOF());
  EXPECT_EQ(t.ORDERPOSITION(), 0u);
  EXPECT_FALSE(t.GOTOP());
  EXPECT_TRUE(t.EOF() && t.BOF());
  EXPECT_FALSE(t.GOBOTTOM());
  EXPECT_FALSE(t.SEEK(1, Usual(1)));
  // The append leaves the cursor in front of the first entry, so the SKIP(1) below lands on the
  // new entry instead of passing it.
  add({5});
  EXPECT_TRUE(t.SKIP(1)) << "from before the first entry to the first";
  EXPECT_EQ(t.RECNO(), 1u);
}

TEST_F(Indexed, SeekFindsOrLeavesTheCursorAtTheNextKey) {
  add({40, 10, 30, 10, 20});  // index: 10(2) 10(4) 20(5) 30(3) 40(1)
  ASSERT_TRUE(t.SETORDER(1));
  // position is the cursor's place in the index counted from 1, and 0 leaves it unchecked. On a
  // miss it is the place of the first greater key: 25 gives 4 (key 30), 5 gives 1, and 99 gives 6,
  // one past the five entries. Of the two entries with key 10, the seek takes the one with the
  // lower record number.
  struct Case { Usual key; bool hit; uint32_t recno; uint32_t position; };
  const Case cases[] = {
      {Usual(10), true, 2, 1},   {Usual(30), true, 3, 4}, {Usual(40.0), true, 1, 5},
      {Usual(25), false, 3, 4},  {Usual(5), false, 3, 1}, {Usual(99), false, 3, 6},
      {Usual("x"), false, 3, 0},  // not the stored form of a LONG: no entry has it
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(t.GOTO(3));
    t.SETORDER(1);
    // SETORDER may move the record, so record 3 is chosen again after it. Only then does the check
    // below show that a miss moves the cursor and leaves the current record alone.
    t.GOTO(3);
    EXPECT_EQ(t.SEEK(1, c.key), c.hit) << VALTYPE(c.key) << " " << c.key.asFloat();
    EXPECT_EQ(t.RECNO(), c.hit ? c.recno : 3u);
    if (c.position) {
      EXPECT_EQ(t.ORDERPOSITION(), c.position) << c.key.asFloat();
    }
  }
  ASSERT_FALSE(t.SEEK(1, Usual(25)));
  // SKIP(0) keeps the cursor where the failed seek put it and makes the record under it current.
  EXPECT_TRUE(t.SKIP(0));
  EXPECT_EQ(t.RECNO(), 3u) << "the cursor stands on the first greater key, 30";
  ASSERT_FALSE(t.SEEK(1, Usual(99)));
  EXPECT_TRUE(t.SKIP(-1));
  EXPECT_EQ(t.RECNO(), 1u) << "after the last entry, one back is the last";
  EXPECT_FALSE(t.SEEK(1, Usual(Date::fromYmd(2020, 1, 1)))) << "a date is no key of a LONG field";
}

TEST_F(Indexed, RewritingAKeyMovesItsEntry) {
  add({1, 2, 3, 4});
  ASSERT_TRUE(t.GOTO(1));
  // Record 1 goes from key 1 to 10 and then 11, record 4 from 4 to -5, which gives -5, 2, 3, 11 in
  // records 4, 2, 3, 1. Each write has to take out the entry of the key stored just before; a
  // leftover would show in the seek for 10 below.
  t.FIELDPUTLONG(1, 10);
  t.FIELDPUT(1, Usual(11));  // a second write of the same record
  t.GOTO(4);
  t.FIELDPUTLONG(1, -5);
  EXPECT_EQ(t.INDEXRECORDS(1), (std::vector<uint32_t>{4, 2, 3, 1}));
  ASSERT_TRUE(t.SEEK(1, Usual(11)));
  EXPECT_EQ(t.RECNO(), 1u);
  EXPECT_FALSE(t.SEEK(1, Usual(10)));
  t.FIELDPUTSTRING(2, "xx");  // a field without index changes nothing
  EXPECT_EQ(t.INDEXRECORDS(1).size(), 4u);
}

TEST_F(Indexed, OrderSurvivesBlockGrowth) {
  ASSERT_TRUE(t.SETORDER(1));
  for (int32_t i = 0; i < 2500; ++i) {
    // The order is already in force while the table grows, and each new key is smaller than those
    // before it, so its entry goes to the front.
    t.APPEND();
    t.FIELDPUTLONG(1, 2500 - i);  // descending: record 2500 holds the smallest key
  }
  EXPECT_EQ(t.RECCOUNT(), 2500u);
  std::vector<uint32_t> order = walk();
  ASSERT_EQ(order.size(), 2500u);
  // Place i, counted from 0, holds key i + 1 in record 2500 - i. Key 1001 is therefore at i = 1000
  // and in record 1500, as the seek below expects.
  for (size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], 2500u - i);
  ASSERT_TRUE(t.SEEK(1, Usual(1001)));
  EXPECT_EQ(t.RECNO(), 1500u);
  EXPECT_EQ(t.ORDERPOSITION(), 1001u);
}

TEST_F(Indexed, ZapEmptiesTheIndexesAndWritesRebuildThem) {
  add({3, 1, 2});
  ASSERT_TRUE(t.SETORDER(1));
  EXPECT_TRUE(t.ZAP());
  EXPECT_TRUE(t.INDEXRECORDS(1).empty());
  EXPECT_FALSE(t.GOTOP());
  // Record numbers start again at 1 after ZAP, and order 1 stays in force: the walk below follows
  // the keys without another SETORDER.
  add({9, 8});
  EXPECT_EQ(t.INDEXRECORDS(1), (std::vector<uint32_t>{2, 1}));
  EXPECT_EQ(walk(), (std::vector<uint32_t>{2, 1}));
}

// Each row: a field type and values appended in this order; the index must list them ascending.
TEST(IndexedKeys, EveryTypeSortsByItsValue) {
  // expected holds the record numbers by ascending value. Read as signed numbers of their width,
  // 200, 65000 and 4000000000 would be negative and sort first, so those rows show the unsigned
  // comparison. Equal values stay in record order, as with the two true values in records 1 and 3,
  // and the empty date sorts before the others.
  struct Case { int type; int length; std::vector<Usual> values; std::vector<uint32_t> expected; };
  const Case cases[] = {
      {RAMLONG, 0, {Usual(5), Usual(-7), Usual(0)}, {2, 3, 1}},
      {RAMSHORTINT, 0, {Usual(300), Usual(-300), Usual(1)}, {2, 3, 1}},
      {RAMWORD, 0, {Usual(65000), Usual(2), Usual(300)}, {2, 3, 1}},
      {RAMDWORD, 0, {Usual(4000000000.0), Usual(1), Usual(2147483648.0)}, {2, 3, 1}},
      {RAMREAL4, 0, {Usual(1.5), Usual(-2.25), Usual(0.0)}, {2, 3, 1}},
      {RAMREAL8, 0, {Usual(1e10), Usual(-1e-3), Usual(3.0)}, {2, 3, 1}},
      {RAMFLOAT, 0, {Usual(2.5), Usual(-100.0), Usual(2.25)}, {2, 3, 1}},
      {RAMDATE, 0, {Usual(Date::fromYmd(2024, 1, 1)), Usual(Date()), Usual(Date::fromYmd(1999, 12, 31))}, {2, 3, 1}},
      {RAMLOGIC, 0, {Usual(true), Usual(false), Usual(true)}, {2, 1, 3}},
      {RAMSTRING, 4, {Usual("Ähm"), Usual("Abc"), Usual("Zet")}, {2, 3, 1}},  // code page order: Z < Ä
      {RAMSTRING, 4, {Usual("ab"), Usual("a"), Usual("ab c")}, {2, 1, 3}},
      {RAMPSZ, 4, {Usual("ab"), Usual("a"), Usual("ab c")}, {2, 1, 3}},
      {RAMBYTE, 0, {Usual(200), Usual(3), Usual(100)}, {2, 3, 1}},
  };
  for (const Case& c : cases) {
    INDEXEDRAMDBF t;
    ASSERT_TRUE(t.CREATE({{Symbol("K"), c.type, c.length, true}}).isOk());
    for (const Usual& v : c.values) {
      t.APPEND();
      ASSERT_TRUE(t.FIELDPUT(1, v)) << "type " << c.type;
    }
    EXPECT_EQ(t.INDEXRECORDS(1), c.expected) << "type " << c.type;
    for (size_t i = 0; i < c.values.size(); ++i) {
      t.GOTO(static_cast<uint32_t>(i + 1));
      Usual stored = t.FIELDGET(1);
      t.GOTO(1);
      EXPECT_TRUE(t.SEEK(1, stored)) << "type " << c.type << " value " << i;
      // Compares the value and not the record number, because a duplicate is found at its first
      // record: the second true, in record 3, is found in record 1.
      Usual found = t.FIELDGET(1);
      EXPECT_TRUE(exactEquals(found, stored)) << "type " << c.type << " value " << i;
    }
  }
}

TEST(IndexedKeys, TextSeekComparesTheGivenLength) {
  INDEXEDRAMDBF t;
  ASSERT_TRUE(t.CREATE({{Symbol("NAME"), RAMSTRING, 10, true}, {Symbol("TAG"), RAMPSZ, 6, true}}).isOk());
  for (const char* name : {"Schmidt", "Meier", "Meyer", "Bauer"}) {
    t.APPEND();
    t.FIELDPUTSTRING(1, name);
    t.FIELDPUTPSZ(2, std::string(name).substr(0, 3));
  }
  // Length 0 compares the whole field, with the key padded by blanks; any other length compares
  // only that many leading characters. So Mey finds Meyer with length 3 but nothing with 0, and Me
  // with length 2 fits Meier and Meyer and yields the first in key order, record 2.
  struct Case { const char* key; int length; bool hit; uint32_t recno; };
  const Case cases[] = {
      {"Meier", 0, true, 2}, {"Mey", 3, true, 3},  {"Me", 2, true, 2},      {"Mey", 0, false, 0},
      {"Bauer     ", 0, true, 4}, {"Bauer extra long", 0, false, 0}, {"Z", 1, false, 0}, {"", 0, false, 0},
  };
  for (const Case& c : cases) {
    t.GOTO(1);
    EXPECT_EQ(t.SEEK(1, Usual(c.key), c.length), c.hit) << c.key << "/" << c.length;
    EXPECT_EQ(t.RECNO(), c.hit ? c.recno : 1u) << c.key;
  }
  EXPECT_TRUE(t.SEEK(2, Usual("Mey")));
  EXPECT_EQ(t.RECNO(), 3u);
  EXPECT_TRUE(t.SEEK(2, Usual("Sch   "))) << "a text key pads with blanks like the stored text";
  EXPECT_EQ(t.RECNO(), 1u);
}

TEST(IndexedKeys, AppendOrderIndexKeepsTheAppendSequence) {
  INDEXEDRAMDBF t;
  // The fifth value asks for an index in append order: a rewritten key stays at its place instead
  // of moving.
  ASSERT_TRUE(t.CREATE({{Symbol("K"), RAMLONG, 0, true, true}}).isOk());
  for (int32_t k : {3, 1, 2}) {
    t.APPEND();
    t.FIELDPUTLONG(1, k);
  }
  t.GOTO(1);
  t.FIELDPUTLONG(1, 9);
  EXPECT_EQ(t.INDEXRECORDS(1), (std::vector<uint32_t>{1, 2, 3}));
  ASSERT_TRUE(t.SETORDER(1));
  // The entries now hold 9, 1 and 2 in that sequence; a seek still goes by key and finds 2 in the
  // third.
  ASSERT_TRUE(t.SEEK(1, Usual(2)));
  EXPECT_EQ(t.RECNO(), 3u);
  EXPECT_EQ(t.ORDERPOSITION(), 3u);
}

// The cached class list as the school-year setup loads it and the choosers read it.
TEST(IndexedKeys, ClassListCache) {
  INDEXEDRAMDBF t;
  ASSERT_TRUE(t.CREATE({{Symbol("ID_KLASSE"), RAMFLOAT, 0, true},
                        {Symbol("KLASSE"), RAMSTRING, 14, true},
                        {Symbol("ES_KLASSE"), RAMSTRING, 14, true},
                        {Symbol("FOLGEKL"), RAMSTRING, 14}})
                  .isOk());
  EXPECT_EQ(t.RECORDLENGTH(), 54);
  const std::vector<std::pair<double, std::string>> classes = {
      {11, "5a"}, {12, "5b"}, {7, "10c"}, {30, "Förderklasse"}, {3, "1a"}};
  for (const auto& [id, name] : classes) {
    t.APPEND();
    t.FIELDPUTFLOAT(1, id);
    t.FIELDPUTSTRING(2, name);
    t.FIELDPUTSTRING(3, name + "*");
    t.FIELDPUTSTRING(4, "");
  }
  EXPECT_EQ(t.RECCOUNT(), classes.size());
  for (size_t k = 0; k < classes.size(); ++k) {
    EXPECT_TRUE(t.GO(static_cast<uint32_t>(k + 1)));
    EXPECT_EQ(t.FIELDGETFLOAT(1), classes[k].first);
    // Texts come back padded with blanks to the field length, so only the leading part is
    // compared.
    EXPECT_EQ(t.FIELDGETSTRING(2).substr(0, classes[k].second.size()), classes[k].second);
  }
  t.GOTOP();
  EXPECT_EQ(t.FIELDGETFLOAT(1), 11.0) << "the first class right after GOTOP";
  // Look-up by id in natural order, as the readers do it.
  std::string found;
  for (bool ok = t.GOTOP(); ok && !t.EOF(); ok = t.SKIP(1))
    if (t.FIELDGETFLOAT(1) == 30.0) found = t.FIELDGETSTRING(2);
  // Twelve characters and two blanks fill the field of 14; the umlaut counts as one character.
  EXPECT_EQ(found, "Förderklasse  ");
  // Names sort as text, not by school year: 10c comes before 1a because the character 0 is less
  // than a, and both come before 5a.
  EXPECT_EQ(t.INDEXRECORDS(2), (std::vector<uint32_t>{3, 5, 1, 2, 4})) << "by name, byte by byte";
  EXPECT_EQ(t.INDEXRECORDS(1), (std::vector<uint32_t>{5, 3, 1, 2, 4}));
}

// Random appends and rewrites against a model: the index must always equal the sorted records.
TEST(IndexedKeys, RandomWritesKeepOneSortedEntryPerRecord) {
  // The fixed seed gives the same sequence in each run, so the step number in a failure message
  // can be reproduced.
  std::mt19937 random(20240531);
  INDEXEDRAMDBF t;
  ASSERT_TRUE(t.CREATE({{Symbol("A"), RAMSHORTINT, 0, true}, {Symbol("B"), RAMSTRING, 3, true}}).isOk());
  std::vector<std::pair<int16_t, std::string>> model;
  for (int step = 0; step < 3000; ++step) {
    const int action = static_cast<int>(random() % 10);
    // The first step has to append, since the modulo by the model's size below must not divide by
    // zero.
    if (action < 4 || model.empty()) {
      t.APPEND();
      // A record nobody has written yet holds 0 and three zero bytes, not blanks, and it is
      // already in both indexes. The model must say the same, or the unwritten rows would sort
      // elsewhere.
      model.push_back({0, std::string(3, '\0')});
    } else {
      t.GOTO(static_cast<uint32_t>(random() % model.size() + 1));
    }
    auto& row = model[t.RECNO() - 1];
    if (random() % 2) {
      // Only 200 different keys, -100 to 99, are spread over far more records, so equal keys are
      // frequent.
      row.first = static_cast<int16_t>(static_cast<int>(random() % 200) - 100);
      t.FIELDPUTSHORTINT(1, row.first);
    }
    if (random() % 2) {
      // The two blanks fill the field of 3, so the model compares the same text as the table
      // stores.
      row.second = std::string(1, static_cast<char>('a' + random() % 5)) + "  ";
      t.FIELDPUTSTRING(2, row.second);
    }
    if (step % 500 == 499 || step == 2999) {
      std::vector<uint32_t> expectA(model.size()), expectB(model.size());
      for (uint32_t i = 0; i < model.size(); ++i) expectA[i] = expectB[i] = i + 1;
      // The list starts in ascending record order and the sort is stable, so equal keys stay in
      // record order, the rule the index keeps too.
      std::stable_sort(expectA.begin(), expectA.end(),
                       [&](uint32_t x, uint32_t y) { return model[x - 1].first < model[y - 1].first; });
      std::stable_sort(expectB.begin(), expectB.end(),
                       [&](uint32_t x, uint32_t y) { return model[x - 1].second < model[y - 1].second; });
      ASSERT_EQ(t.INDEXRECORDS(1), expectA) << "step " << step;
      ASSERT_EQ(t.INDEXRECORDS(2), expectB) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace mv
