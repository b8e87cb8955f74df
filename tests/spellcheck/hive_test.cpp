// The ordered collections CHive and Affix: additions, look-ups by key and by position, the key-order
// walk, removal, the phonetic listing, in-place key changes, the growth of the tables and the faults
// (recorded or raised).
#include "spellcheck/engine/hive.h"

#include <gtest/gtest.h>

#include <regex>

#include "spellcheck/engine/text.h"

namespace mv::spellcheck {
namespace {

// Exercises the two ordered collections through small inputs whose slots, positions, tree shape
// and fault lists can be worked out by hand. Two helpers flatten a collection into plain vectors
// for comparison: one gathers its keys by walking it, the other copies its recorded faults. The
// two interact, because a walk that reaches its end leaves a fault of its own, so a fault check
// placed after a walk has to expect that entry. Fault lists accumulate over the life of a
// collection, and later checks in a test therefore repeat the earlier entries.
Variant pos(int32_t p) { return Variant::i4(p); }

// The keys of a full walk, FindFirst then FindNext until the walk reports its end.
std::vector<std::u16string> walk(OrderedCollection& c) {
  // The walk signals its end by leaving the key Empty, so the key serves as loop condition. The
  // guard of 1000 steps turns a walk that never ends into a wrong result instead of a hang.
  // Reaching the end records one kWalkEnd in the collection, or throws if RaiseError is set.
  std::vector<std::u16string> keys;
  Variant key;
  c.FindFirst(key);
  for (int guard = 0; !key.isEmpty() && guard < 1000; ++guard) {
    keys.push_back(key.text());
    c.FindNext(key);
  }
  return keys;
}

// One recorded fault as plain values, so that expected lists can be written as literals. The
// number is signed because these error numbers have their top bit set and are negative as int32_t.
struct Fault {
  int32_t number;
  std::u16string source;
  std::u16string description;
};

// Copies the record out in the order the faults occurred. Errors() is null before a collection is
// initialised and after Clear, which counts as no fault here. Fault indices start at 0, unlike
// entry positions, which start at 1.
std::vector<Fault> faults(const OrderedCollection& c) {
  std::vector<Fault> out;
  if (!c.Errors()) return out;
  for (int32_t i = 0; i < c.Errors()->Count(); ++i) {
    out.push_back({c.Errors()->ErrNumber(Variant::i4(i)), c.Errors()->Source(Variant::i4(i)),
                   c.Errors()->Description(Variant::i4(i))});
  }
  return out;
}

// Compares the whole record, not just what the last call added.
void expectFaults(const OrderedCollection& c, const std::vector<Fault>& want, const char* what) {
  const auto got = faults(c);
  // A differing size must stop here, since the loop below indexes want by the length of got. The
  // assertion leaves this helper but not the calling test, which goes on.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].number, want[i].number) << what << " #" << i;
    EXPECT_EQ(got[i].source, want[i].source) << what << " #" << i;
    EXPECT_EQ(got[i].description, want[i].description) << what << " #" << i;
  }
}

// The recorded source is the bare method name; the class name is put in front when the fault is
// raised, as in "CHive.GetIndex".
const Fault kInvalidIndexGetIndex{static_cast<int32_t>(0x80041389u), u"GetIndex", u"Invalid Index."};
const Fault kInvalidIndexRemove{static_cast<int32_t>(0x80041389u), u"Remove", u"Invalid Index."};
// Running off the end of a walk counts as a fault like the others, so even a complete and correct
// walk records it.
const Fault kWalkEnd{static_cast<int32_t>(0x8004138Au), u"GetNextNode", u"Key not Found in the Hive."};

TEST(HiveTest, FaultNumbersAreTheObjectErrorBasePlus5000PlusTheCode) {
  // 5000 + 1 is 0x1389, which gives the 0x80041389 used as a literal in the fault constants; codes
  // 2 and 8 give 0x8004138A and 0x80041390.
  EXPECT_EQ(kErrHiveInvalidIndex, static_cast<int32_t>(0x80040000u + 5000 + 1));
  EXPECT_EQ(kErrHiveKeyNotFound, static_cast<int32_t>(0x80040000u + 5000 + 2));
  EXPECT_EQ(kErrHiveDuplicateKey, static_cast<int32_t>(0x80040000u + 5000 + 8));
}

TEST(HiveTest, AddingAPresentKeyChangesNothingAndReportsNothing) {
  CHive h;
  h.Add(u"x", Variant(u"a"));
  h.Add(u"", Variant(u"b"));
  // The second Add of "a" answers Empty and drops its item: the first item "x" stays and the count
  // remains 2. Affix differs here and keeps both entries.
  EXPECT_TRUE(h.Add(u"y", Variant(u"a")).isEmpty());
  EXPECT_EQ(h.Count(), 2);
  EXPECT_EQ(h.Item(Variant(u"a")), Variant(u"x"));
  EXPECT_EQ(h.Item(Variant(u"b")), Variant(u"#")) << "an empty item reads as #";
  EXPECT_EQ(h.Itemkey(Variant(u"b")), Variant(u"b"));
  expectFaults(h, {}, "no fault");
}

TEST(HiveTest, KeysCompareCodeUnitByCodeUnit) {
  CHive h;
  for (const char16_t* k : {u"b", u"B", u"a", u"Haus", u"haus", u"Z", u"ä", u"Ä"}) h.Add(u"i", Variant(k));
  // Plain code unit order puts B (0x42), H and Z before a (0x61), and the umlauts Ä (0xC4) and ä
  // (0xE4) after the ASCII letters, not beside A and a as a German dictionary would.
  EXPECT_EQ(walk(h), (std::vector<std::u16string>{u"B", u"Haus", u"Z", u"a", u"b", u"haus", u"Ä", u"ä"}));
  EXPECT_EQ(h.Count(), 8) << "case makes keys distinct";
  h.setCompareMode(0);
  EXPECT_FALSE(h.Exist(Variant(u"HAUS"))) << "CompareMode is only stored";
  EXPECT_EQ(h.CompareMode(), 0);
}

TEST(HiveTest, LookupsOfMissingKeysAnswerNullAndRecordNothing) {
  CHive h;
  h.Add(u"x", Variant(u"a"));
  EXPECT_TRUE(h.Item(Variant(u"zz")).isNull());
  EXPECT_TRUE(h.Itemkey(Variant(u"zz")).isNull());
  EXPECT_FALSE(h.Exist(Variant(u"zz")));
  // Writing the item of a missing key does not create the entry, so the count stays at 1.
  h.setItem(Variant(u"zz"), Variant(u"q"));
  EXPECT_EQ(h.Count(), 1);
  expectFaults(h, {}, "missing keys are no fault");
}

TEST(HiveTest, PositionsOutOfRangeAreRecordedOrRaised) {
  struct Case {
    const char* name;
    Variant key;
  };
  // With two entries the valid positions are 1 and 2, so these lie just below, just above and far
  // outside that range, across the three integer kinds that are read as positions.
  const std::vector<Case> cases = {
      {"I4 0", Variant::i4(0)},  {"I4 Count+1", Variant::i4(3)}, {"I2 -1", Variant::i2(-1)},
      {"UI1 3", Variant::ui1(3)}, {"I4 large", Variant::i4(1 << 30)},
  };
  for (const auto& k : cases) {
    CHive h;
    h.Add(u"x", Variant(u"a"));
    h.Add(u"y", Variant(u"b"));
    EXPECT_TRUE(h.Item(k.key).isNull()) << k.name;
    expectFaults(h, {kInvalidIndexGetIndex}, k.name);
    try {
      h.Errors()->HelpContext();
      ADD_FAILURE() << "the recorded help context is empty, so it is no number";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), 13);
    }
    EXPECT_EQ(h.Errors()->HelpFile(), u"");

    // The same look-up now throws. The fault recorded before the switch stays in the list, which
    // is why one entry is still expected at the end and not two.
    h.setRaiseError(true);
    try {
      h.Item(k.key);
      ADD_FAILURE() << k.name << " was not raised";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), static_cast<int32_t>(0x80041389u)) << k.name;
      EXPECT_EQ(e.source(), u"CHive.GetIndex") << k.name;
      EXPECT_EQ(e.description(), u"Invalid Index.") << k.name;
    }
    expectFaults(h, {kInvalidIndexGetIndex}, "a raised fault is not recorded");
  }
}

TEST(HiveTest, IntegerKindsArePositionsOtherValuesKeys) {
  CHive h;
  h.Add(u"first", Variant(u"k"));
  h.Add(u"one", Variant(u"1"));
  EXPECT_EQ(h.Item(Variant::i4(1)), Variant(u"first"));
  EXPECT_EQ(h.Item(Variant::i2(2)), Variant(u"one"));
  EXPECT_EQ(h.Item(Variant::ui1(1)), Variant(u"first"));
  // The double 1 is turned into the text "1" and finds the second entry, while the integer 1 above
  // means the first position.
  EXPECT_EQ(h.Item(Variant::r8(1)), Variant(u"one")) << "a float is a key: \"1\"";
  EXPECT_EQ(h.Item(Variant(u"1")), Variant(u"one"));
}

TEST(HiveTest, AffixLooksEverythingUpAsKeyAndKeepsEqualKeys) {
  Affix a;
  a.Add(u"first", Variant(u"a"));
  a.Add(u"second", Variant(u"a"));
  a.Add(u"one", Variant(u"1"));
  EXPECT_EQ(a.Count(), 3);
  // This walk runs to its end and so leaves the single kWalkEnd expected three lines further down.
  EXPECT_EQ(walk(a), (std::vector<std::u16string>{u"1", u"a", u"a"}));
  EXPECT_EQ(a.Item(Variant::i4(1)), Variant(u"one")) << "Item(1) looks up the key \"1\"";
  EXPECT_TRUE(a.Item(Variant::i4(2)).isNull());
  expectFaults(a, {kWalkEnd}, "no position look-up, no fault; the walk's end");
  EXPECT_EQ(a.Key(2), Variant(u"a")) << "Key stays positional";
  // Equal keys in insertion order: the walk's items.
  Variant key;
  std::vector<Variant> items;
  // Both "a" entries come back with the same key, so the items are what shows that the walk moves
  // on to the second one instead of finding the first again.
  items.push_back(a.FindFirst(key));
  items.push_back(a.FindNext(key));
  items.push_back(a.FindNext(key));
  EXPECT_EQ(items, (std::vector<Variant>{Variant(u"one"), Variant(u"first"), Variant(u"second")}));
  a.setRaiseError(true);
  // The three reads above used up the three entries, so this step runs past the end.
  EXPECT_THROW(a.FindNext(key), AutomationError) << "the walk's end, raised";
}

TEST(HiveTest, AffixRaisesWithItsOwnClassName) {
  Affix a;
  a.setRaiseError(true);
  Variant key;
  try {
    // An empty collection has no first entry, so FindFirst already reports the end of the walk,
    // under the source GetNextNode.
    a.FindFirst(key);
    ADD_FAILURE();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.source(), u"Affix.GetNextNode");
    EXPECT_EQ(e.number(), static_cast<int32_t>(0x8004138Au));
    EXPECT_EQ(e.description(), u"Key not Found in the Hive.");
  }
}

TEST(HiveTest, RemoveReturnsTheFormerPositionAndClosesTheGap) {
  CHive h;
  h.Add(u"A", Variant(u"a"));
  h.Add(u"B", Variant(u"b"));
  h.Add(u"C", Variant(u"c"));
  // The entries sit at positions 1, 2 and 3. Removing "b" returns 2 and moves "c" from 3 to 2, so
  // positions a caller has kept beyond the removed one are stale afterwards.
  EXPECT_EQ(h.Remove(Variant(u"b")), 2);
  EXPECT_EQ(h.Count(), 2);
  EXPECT_EQ(h.Item(pos(2)), Variant(u"C"));
  EXPECT_EQ(h.Key(2), Variant(u"c"));
  expectFaults(h, {}, "clean removal");

  // Zero means nothing was removed; it cannot be mistaken for a position, as those start at 1.
  EXPECT_EQ(h.Remove(Variant(u"zz")), 0);
  EXPECT_EQ(h.Count(), 2);
  expectFaults(h, {kInvalidIndexRemove}, "missing key");

  EXPECT_EQ(h.Remove(pos(7)), 0);
  // The first entry is left over from the missing key above. The bad position then fails once in
  // the index look-up and once more in Remove itself.
  expectFaults(h, {kInvalidIndexRemove, kInvalidIndexGetIndex, kInvalidIndexRemove},
               "an out-of-range position is recorded twice");
  EXPECT_EQ(h.Remove(pos(1)), 1);
  EXPECT_EQ(h.Key(1), Variant(u"c"));
}

TEST(HiveTest, RemovingANodeWithTwoChildrenKeepsTheSuccessorEverywhere) {
  CHive h;
  // "d" becomes an inner node with two children; its successor "e" moves into d's slot.
  const std::vector<std::pair<const char16_t*, const char16_t*>> entries = {
      {u"d", u"P"}, {u"b", u"Q"}, {u"f", u"R"}, {u"a", u"S"}, {u"c", u"T"}, {u"e", u"U"}, {u"g", u"V"}};
  for (const auto& [k, m] : entries) h.Add(std::u16string(u"item-") + k, Variant(k), m);
  std::string why;
  ASSERT_TRUE(h.checkInvariants(&why)) << why;
  // "d" was added first and so held position 1. The position returned is that of the removed
  // entry, not of the successor that takes over its slot.
  EXPECT_EQ(h.Remove(Variant(u"d")), 1);
  ASSERT_TRUE(h.checkInvariants(&why)) << why;
  EXPECT_EQ(h.Item(Variant(u"e")), Variant(u"item-e"));
  EXPECT_EQ(h.Key(5), Variant(u"e")) << "e keeps its position (6th before, 5th now)";
  EXPECT_EQ(h.Item(pos(5)), Variant(u"item-e"));
  // The phonetic key has to move along with key and item. If it stayed behind, "U" would no longer
  // lead to "e", or "P" would still list an entry.
  EXPECT_EQ(h.mItem(Variant(u"U")), Variant(u"e"));
  EXPECT_EQ(h.mItem(Variant(u"P")), Variant(u"")) << "the removed entry's phonetic key is gone";
  EXPECT_EQ(walk(h), (std::vector<std::u16string>{u"a", u"b", u"c", u"e", u"f", u"g"}));
}

// Texts of every length around the short ones kept in place (none, 7 and 8 code units, long ones with
// umlauts) come back whole through every reader, after the successor of a removed node moved and after
// items were overwritten with longer, shorter and non-text values.
TEST(HiveTest, TextsOfEveryLengthSurviveRemovalAndOverwrites) {
  CHive h;
  struct Entry {
    std::u16string key, item, metaph;
  };
  // "Zeugnis" and "ABCDEFG" have 7 code units, "Zeugniss", "ABCDEFGH" and "SKNSSKNS" have 8, so
  // keys, items and phonetic keys fall on both sides of that boundary. The empty item and the
  // empty phonetic key cover length zero.
  const std::vector<Entry> entries = {
      {u"Klassenbuchführung", u"", u"KLSNPXFRNK"},
      {u"Abitur", u"EPS", u"APTR"},
      {u"Zeugnis", u"ABCDEFG", u"SKNS"},
      {u"Zeugniss", u"ABCDEFGH", u"SKNSSKNS"},
      {u"Arbeitsgemeinschaftsleitungen", u"N", u""},
      {u"Z", u"Übungsaufgabenflags", u"S"},
      {u"Lehrerkonferenz", u"F", u"LRRKNFRNS"},
  };
  for (const Entry& e : entries) h.Add(e.item, Variant(e.key), e.metaph);
  std::string why;
  ASSERT_TRUE(h.checkInvariants(&why)) << why;
  for (const Entry& e : entries) {
    EXPECT_EQ(h.Itemkey(Variant(e.key)), Variant(e.key)) << toUtf8(e.key);
    EXPECT_EQ(h.Item(Variant(e.key)), Variant(e.item.empty() ? u"#" : e.item)) << toUtf8(e.key);
  }
  EXPECT_EQ(h.mItem(Variant(u"SKNSSKNS")), Variant(u"Zeugniss"));
  // Nothing has been removed yet, so slot 5 still holds the entry added fifth.
  EXPECT_EQ(h.xmItem(pos(5)), Variant(u"Arbeitsgemeinschaftsleitungen"));

  // "Klassenbuchführung" (the root at first) has two children; its successor moves into its slot.
  EXPECT_EQ(h.Remove(Variant(u"Klassenbuchführung")), 1);
  ASSERT_TRUE(h.checkInvariants(&why)) << why;
  // In key order "Lehrerkonferenz" follows "Klassenbuchführung", so it is the successor that
  // moved. Its item and phonetic key must arrive whole, and those of the removed entry must be
  // gone.
  EXPECT_EQ(h.Item(Variant(u"Lehrerkonferenz")), Variant(u"F"));
  EXPECT_EQ(h.mItem(Variant(u"LRRKNFRNS")), Variant(u"Lehrerkonferenz"));
  EXPECT_EQ(h.mItem(Variant(u"KLSNPXFRNK")), Variant(u""));
  EXPECT_EQ(walk(h), (std::vector<std::u16string>{u"Abitur", u"Arbeitsgemeinschaftsleitungen", u"Lehrerkonferenz",
                                                  u"Z", u"Zeugnis", u"Zeugniss"}));

  h.setItem(Variant(u"Abitur"), Variant(u"ein viel längerer Eintrag als zuvor"));
  h.setItem(Variant(u"Z"), Variant(u"k"));
  h.setItem(Variant(u"Zeugnis"), Variant::i4(7));
  h.setItem(Variant(u"Zeugniss"), Variant::null());
  EXPECT_EQ(h.Item(Variant(u"Abitur")), Variant(u"ein viel längerer Eintrag als zuvor"));
  EXPECT_EQ(h.Item(Variant(u"Z")), Variant(u"k"));
  EXPECT_EQ(h.Item(Variant(u"Zeugnis")), Variant::i4(7));
  EXPECT_TRUE(h.Item(Variant(u"Zeugniss")).isNull()) << "a stored Null reads as Null";
  // Seven entries less the removed one: overwriting an item adds and drops nothing.
  EXPECT_EQ(h.Count(), 6);
  Variant key;
  EXPECT_EQ(h.FindFirst(key), Variant(u"ein viel längerer Eintrag als zuvor"));
  EXPECT_EQ(key, Variant(u"Abitur"));
}

TEST(HiveTest, PhoneticListingInSlotOrder) {
  CHive h;
  h.Add(u"i", Variant(u"k3"), u"P");
  h.Add(u"i", Variant(u"k1"), u"Q");
  h.Add(u"i", Variant(u"k2"), u"P");
  // The keys went into slots 1, 2 and 3 in the order k3, k1, k2. Slots 1 and 3 carry "P" and are
  // joined with a comma in that order; key order would give "k2,k3". Without a match the answer is
  // an empty text, not Null.
  EXPECT_EQ(h.mItem(Variant(u"P")), Variant(u"k3,k2")) << "slot order, not key order";
  EXPECT_EQ(h.mItem(Variant(u"X")), Variant(u""));
  CHive spec;
  spec.Add(u"i", Variant(u"k1"), u"P");
  spec.Add(u"i", Variant(u"k2"), u"Q");
  spec.Add(u"i", Variant(u"k3"), u"P");
  EXPECT_EQ(spec.mItem(Variant(u"P")), Variant(u"k1,k3"));
}

TEST(HiveTest, KeysOverwrittenInPlaceKeepSlotAndPosition) {
  CHive h;
  h.Add(u"wort", Variant(u"w"));
  h.Add(u"zweites", Variant(u"z"));
  // The first argument finds the entry by its key, the second replaces that key in its slot. From
  // here the entry is read by slot or position, as the text "w" no longer stands there.
  h.setmItem(Variant(u"w"), Variant::i4(17));
  EXPECT_EQ(h.xmItem(Variant::i4(1)), Variant::i4(17)) << "score stored by slot";
  EXPECT_EQ(h.Item(pos(1)), Variant(u"wort"));
  h.setmItem(Variant(u"z"), Variant(std::make_shared<CErrorCollection>()));
  EXPECT_EQ(h.Key(2), Variant(u"z")) << "an object reference is not stored as a key";
  EXPECT_EQ(h.Count(), 2);
}

TEST(HiveTest, KeyAssignmentCases) {
  // Each case assigns value to the key at position index in a collection holding "a" and "b"; key1
  // is what position 1 must read afterwards. A refused assignment leaves the old key in place.
  struct Case {
    const char* name;
    int32_t index;
    Variant value;
    bool allowDuplicate;
    std::vector<Fault> faults;
    Variant key1;
  };
  const Fault duplicate{static_cast<int32_t>(0x80041390u), u"Key[Assign]", u"Duplicate Key."};
  const Fault outside{static_cast<int32_t>(0x80041389u), u"Key[Assign]", u"Invalid Index."};
  const std::vector<Case> cases = {
      {"new key", 1, Variant(u"neu"), false, {}, Variant(u"neu")},
      {"existing key refused", 1, Variant(u"b"), false, {duplicate}, Variant(u"a")},
      {"existing key allowed", 1, Variant(u"b"), true, {}, Variant(u"b")},
      {"own key is present too", 1, Variant(u"a"), false, {duplicate}, Variant(u"a")},
      {"position 0", 0, Variant(u"neu"), false, {outside}, Variant(u"a")},
      {"position 3", 3, Variant(u"neu"), false, {outside}, Variant(u"a")},
  };
  for (const auto& k : cases) {
    CHive h;
    h.Add(u"x", Variant(u"a"));
    h.Add(u"y", Variant(u"b"));
    h.setAllowDuplicate(k.allowDuplicate);
    h.setKey(k.index, k.value);
    expectFaults(h, k.faults, k.name);
    EXPECT_EQ(h.Key(1), k.key1) << k.name;
  }
  CHive h;
  // Reading a position of a collection nothing was added to answers Empty and still leaves a
  // record, under its own source "Key[Read]".
  EXPECT_TRUE(h.Key(1).isEmpty());
  expectFaults(h, {{static_cast<int32_t>(0x80041389u), u"Key[Read]", u"Invalid Index."}}, "Key read");
}

TEST(HiveTest, SlotsEqualPositionsWhileOnlyAdded) {
  CHive h;
  // 37 and 250 share no factor, so the 250 keys 1000 to 1249 each occur once but out of order:
  // 1000, 1037, 1074 and so on. Equal slots and positions can thus not come from adding in key
  // order.
  for (int i = 0; i < 250; ++i) h.Add(u"i", Variant(decimalText(1000 + (i * 37) % 250)));
  for (int32_t p = 1; p <= h.Count(); ++p) {
    ASSERT_EQ(h.xmItem(Variant::i4(p)), h.Key(p)) << p;
  }
  EXPECT_TRUE(h.xmItem(Variant::i4(0)).isEmpty()) << "the sentinel";
  // 250 entries have grown the node table once, from upper bound 100 to 1100. -1 and 1101 are the
  // nearest indices outside it and raise error 9; 1100 is its last slot.
  for (int32_t bad : {-1, 1101}) {
    try {
      h.xmItem(Variant::i4(bad));
      ADD_FAILURE() << bad;
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), 9);
    }
  }
  EXPECT_TRUE(h.xmItem(Variant::i4(1100)).isEmpty()) << "a never-used slot inside the table";
}

TEST(HiveTest, WalkCases) {
  CHive empty;
  // The key starts with a value to show that a failed FindFirst overwrites it with Empty instead
  // of leaving it alone.
  Variant key(u"given");
  EXPECT_TRUE(empty.FindFirst(key).isEmpty());
  EXPECT_TRUE(key.isEmpty());
  expectFaults(empty, {kWalkEnd}, "empty collection");

  CHive h;
  for (const char16_t* k : {u"m", u"c", u"x", u"a", u"e"}) h.Add(std::u16string(u"i") + k, Variant(k));
  Variant got;
  EXPECT_EQ(h.FindFirst(got), Variant(u"ia"));
  EXPECT_EQ(got, Variant(u"a"));
  h.FindNext(got);
  EXPECT_EQ(got, Variant(u"c"));
  // A new walk after an unfinished one starts again at the smallest key.
  EXPECT_EQ(walk(h), (std::vector<std::u16string>{u"a", u"c", u"e", u"m", u"x"}));
  expectFaults(h, {kWalkEnd}, "one end after five steps");
  // The key passed in still reads "c" from the unfinished walk, yet the end is reported again: the
  // place in the walk is kept by the collection and not derived from the key.
  h.FindNext(got);
  expectFaults(h, {kWalkEnd, kWalkEnd}, "and again");
}

TEST(HiveTest, TablesGrowAtTheirBounds) {
  CHive h;
  EXPECT_EQ(h.nodeTableUpperBound(), -1) << "created: no node table";
  // The adds are running totals, so rows must ascend. Rows come in pairs around a bound: 100
  // entries still fit, the 101st grows the tables. Nodes gain 1000 each time (100, 1100, 2100),
  // while the pool grows by the factor 1.5 with halves rounded to the even number: 225 gives 337.5
  // and then 338, 507 gives 760.5 and then 760.
  const struct {
    int32_t adds;
    int32_t nodeUpper;
    int32_t positionUpper;
    int32_t pool;
  } steps[] = {
      {1, 100, 101, 100},     {100, 100, 101, 100},   {101, 1100, 1102, 150},  {150, 1100, 1102, 150},
      {151, 1100, 1102, 225}, {226, 1100, 1102, 338}, {339, 1100, 1102, 507},  {508, 1100, 1102, 760},
      {761, 1100, 1102, 1140}, {1100, 1100, 1102, 1140}, {1101, 2100, 2102, 1140}, {1141, 2100, 2102, 1710},
  };
  int32_t added = 0;
  for (const auto& s : steps) {
    while (added < s.adds) {
      h.Add(u"i", Variant(u"k" + decimalText(added)));
      ++added;
    }
    EXPECT_EQ(h.nodeTableUpperBound(), s.nodeUpper) << s.adds;
    EXPECT_EQ(h.positionTableUpperBound(), s.positionUpper) << s.adds;
    EXPECT_EQ(h.poolSize(), s.pool) << s.adds;
  }
  // The position table was enlarged at the 101st entry, and its new part has to map like the old
  // one.
  EXPECT_EQ(h.slotAt(101), 101);

  Affix a;
  // Affix enlarges its node table by the factor 1.5 instead of by 1000: 100, 150, 225, 338. One
  // repeated key is enough to fill it, because equal keys are kept.
  const struct {
    int32_t adds;
    int32_t nodeUpper;
    int32_t positionUpper;
  } affixSteps[] = {{100, 100, 101}, {101, 150, 152}, {151, 225, 227}, {226, 338, 340}};
  added = 0;
  for (const auto& s : affixSteps) {
    while (added < s.adds) {
      a.Add(u"i", Variant(u"k"));
      ++added;
    }
    EXPECT_EQ(a.nodeTableUpperBound(), s.nodeUpper) << s.adds;
    EXPECT_EQ(a.positionTableUpperBound(), s.positionUpper) << s.adds;
  }
}

TEST(HiveTest, FreedSlotsAreReusedLastFreedFirst) {
  CHive h;
  for (const char16_t* k : {u"a", u"b", u"c", u"d"}) h.Add(u"i", Variant(k));
  // "b" (the root, slot 2) has two children: its successor "c" moves into slot 2 and slot 3 is freed;
  // then "d" frees slot 4.
  h.Remove(Variant(u"b"));
  h.Remove(Variant(u"d"));
  EXPECT_EQ(h.xmItem(Variant::i4(2)), Variant(u"c"));
  h.Add(u"i", Variant(u"e"), u"E");
  // Positions follow the order of adding while slots come from the free ones. After the removals
  // two entries remain, so "e" takes position 3 but slot 4, the one freed last, and "f" then gets
  // position 4 in slot 3.
  EXPECT_EQ(h.slotAt(3), 4);
  h.Add(u"i", Variant(u"f"), u"F");
  EXPECT_EQ(h.slotAt(4), 3);
  EXPECT_EQ(h.xmItem(Variant::i4(3)), Variant(u"f"));
}

TEST(HiveTest, InitClearAndLifecycle) {
  CHive h;
  EXPECT_EQ(h.Errors(), nullptr);
  h.Add(u"x", Variant(u"a"));
  ASSERT_NE(h.Errors(), nullptr) << "created by initialisation";
  h.Item(pos(5));
  // Clear also lets go of the error collection, and with it the fault just recorded. The next Add
  // initialises the collection again.
  EXPECT_EQ(h.Clear(), 0);
  EXPECT_EQ(h.Count(), 0);
  EXPECT_EQ(h.Errors(), nullptr);
  EXPECT_TRUE(h.Item(Variant(u"x")).isNull());
  h.Add(u"y", Variant(u"b"));
  EXPECT_EQ(h.Item(Variant(u"b")), Variant(u"y"));

  h.Init(10, 2.0f);
  EXPECT_EQ(h.Count(), 0);
  EXPECT_EQ(h.nodeTableUpperBound(), 10);
  EXPECT_EQ(h.positionTableUpperBound(), 11);
  // The eleventh entry exceeds the size of 10: the pool doubles to 20, while the node table gains
  // its fixed 1000 and ends at 1010, whatever the factor.
  for (int i = 0; i < 11; ++i) h.Add(u"i", Variant(u"k" + decimalText(i)));
  EXPECT_EQ(h.poolSize(), 20) << "growth factor 2";
  EXPECT_EQ(h.nodeTableUpperBound(), 1010);

  // A shared error collection gathers the faults of several collections.
  auto shared = std::make_shared<CErrorCollection>();
  CHive one;
  CHive two;
  one.Add(u"x", Variant(u"a"));
  two.Add(u"x", Variant(u"a"));
  one.setErrors(shared);
  two.setErrors(shared);
  one.Remove(Variant(u"zz"));
  two.Item(pos(9));
  EXPECT_EQ(shared->Count(), 2);
  // Index 1 is the second fault, the one from collection two; the failed Remove of collection one
  // came first and has index 0.
  EXPECT_EQ(shared->Source(Variant::i4(1)), u"GetIndex");
}

TEST(HiveTest, InitRefusesSizesAndFactorsThatCannotGrow) {
  // The size must be positive and the factor at least 1. Init has to check both before it discards
  // anything, since the entry added beforehand must survive the refusal with error 5.
  const struct {
    int32_t size;
    float factor;
  } bad[] = {{0, 1.5f}, {-5, 1.5f}, {10, 0.5f}, {10, -1.0f}};
  for (const auto& b : bad) {
    CHive h;
    h.Add(u"x", Variant(u"a"));
    try {
      h.Init(b.size, b.factor);
      ADD_FAILURE() << b.size << " " << b.factor;
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), 5);
    }
    EXPECT_EQ(h.Count(), 1) << "nothing changed";
  }
  CHive slow;
  // One entry times a factor of 1 stays one entry, so growth by the factor alone would never make
  // room for the second; the five additions show that the pool grows regardless.
  slow.Init(1, 1.0f);
  for (int i = 0; i < 5; ++i) slow.Add(u"i", Variant(u"k" + decimalText(i)));
  EXPECT_EQ(slow.Count(), 5) << "a factor of 1 still makes room";
}

TEST(HiveTest, ItemWriteStoresObjectsByReference) {
  CHive h;
  h.Add(u"x", Variant(u"a"));
  auto errors = std::make_shared<CErrorCollection>();
  h.setItem(Variant(u"a"), Variant(errors));
  const Variant back = h.Item(Variant(u"a"));
  ASSERT_TRUE(back.isObject());
  // Comparing the pointers shows that the item is the same object and not a copy, so changes made
  // through either reference are seen by both.
  EXPECT_EQ(back.object().get(), errors.get());
  h.setItem(pos(1), Variant::r8(2.5));
  EXPECT_EQ(h.Item(pos(1)), Variant::r8(2.5));
}

TEST(HiveTest, GuidKeysAreBracedUpperCaseHex) {
  CHive h;
  const std::u16string a = h.CreateGUIDKey();
  const std::u16string b = h.CreateGUIDKey();
  // The fixed 4 and the digit from 8, 9, A or B are the version and variant marks of a random
  // GUID. 32 digits, 4 hyphens and 2 braces make the 38 characters checked below.
  const std::regex form(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})");
  EXPECT_TRUE(std::regex_match(toUtf8(a), form)) << toUtf8(a);
  EXPECT_EQ(a.size(), 38u);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace mv::spellcheck
