/*
 * Checks the dynamically typed value Usual and the interned Symbol: how two values compare, which
 * type letter and emptiness they report, and how arrays behave when copied. The comparison has two
 * forms, and both run over the same table of pairs.
 */
#include "platform/runtime/usual.h"

#include <gtest/gtest.h>

using namespace mv::platform;

// The default comparison looks at the left text only over the length of the right one, so swapping
// the operands can change the answer and an empty right side matches any text. Different kinds,
// such as "1" and 1, are unequal.
TEST(Usual, DefaultEqualityComparesLeftPrefixOverRightLength) {
  struct Case { Usual a, b; bool deflt, exact; };
  const Case cases[] = {
      {"Meier", "Mei", true, false},
      {"Mei", "Meier", false, false},
      {"Meier", "", true, false},
      {"", "", true, true},
      {"Meier ", "Meier", true, false},
      {3, 3.0, true, true},
      {int64_t{2}, 3, false, false},
      {true, true, true, true},
      {Usual(), Usual(), true, true},
      {"1", 1, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(defaultEquals(c.a, c.b), c.deflt) << c.a.asString() << " = " << c.b.asString();
    EXPECT_EQ(exactEquals(c.a, c.b), c.exact) << c.a.asString() << " == " << c.b.asString();
  }
}

TEST(Usual, KindsAndEmptiness) {
  EXPECT_EQ(VALTYPE(Usual("x")), "C");
  EXPECT_EQ(VALTYPE(Usual(1)), "N");
  EXPECT_EQ(VALTYPE(Usual(1.5)), "N");
  EXPECT_TRUE(Usual(1).isInteger());
  EXPECT_TRUE(Usual(1.5).isFloat());
  EXPECT_EQ(VALTYPE(Usual(Date())), "D");
  EXPECT_EQ(VALTYPE(Usual(false)), "L");
  EXPECT_EQ(VALTYPE(Usual()), "U");
  EXPECT_TRUE(EMPTY(Usual("   ")));
  EXPECT_FALSE(EMPTY(Usual(" a ")));
  EXPECT_TRUE(EMPTY(Usual(0.0)));
  EXPECT_TRUE(EMPTY(Usual(Date())));
  EXPECT_TRUE(EMPTY(Usual::makeArray()));
}

// Copying the value shares the elements, so a write through b shows in a and an append through a
// lengthens b. Indexes start at 1: reading past the end gives NIL, and a put at 0 returns false.
TEST(Usual, ArraysAreSharedByReference) {
  Usual a = Usual::makeArray({1, "zwei"});
  Usual b = a;
  b.arrayPut(1, "eins");
  EXPECT_EQ(a.arrayGet(1).asString(), "eins");
  EXPECT_TRUE(a.arrayGet(3).isNil());
  EXPECT_FALSE(a.arrayPut(0, 1));
  a.arrayAppend(Usual::makeArray({Usual(3)}));
  EXPECT_EQ(b.arrayLength(), 3u);
  EXPECT_EQ(b.arrayGet(3).arrayGet(1).asInteger(), 3);
}

TEST(Symbol, InternedWithoutRegardToCase) {
  EXPECT_EQ(Symbol("cDatPfad"), Symbol("CDATPFAD"));
  EXPECT_EQ(Symbol("cDatPfad").name(), "CDATPFAD");
  EXPECT_NE(Symbol("CDATPFAD"), Symbol("CINIPFAD"));
  EXPECT_TRUE(Symbol("").isNull());
}
