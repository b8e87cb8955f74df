// The array container: cursor moves at both ends, inserting and deleting around the cursor, the shared
// contents array, the search under the exact-comparison setting, sorting and the size limit.
#include "utility/qorarray.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/table/failure.h"

namespace mv {
namespace {

using platform::Usual;

// The contents as one text, elements separated by blanks (NIL as "-").
std::string joined(const QORARRAY& a) {
  std::string s;
  for (const Usual& u : *a.CONTENTS()) {
    // The blank goes before each element but the first, so the text has none at its end.
    if (!s.empty()) s += ' ';
    s += u.isNil() ? "-" : u.asString();
  }
  return s;
}

// A container of the letters, cursor on position at (0: as ADD leaves it, on 1).
void fill(QORARRAY& a, const std::string& letters, int64_t at = 0) {
  // ASSERT_TRUE may stand only in a function without a result, and a failure here ends fill, not
  // the test that called it.
  for (char c : letters) ASSERT_TRUE(a.ADD(Usual(std::string(1, c))).isOk());
  if (at > 0) {
    ASSERT_TRUE(a.GOTO(at));
  }
}

// What a container must look like after an operation. The flags are kept apart from the position
// because they can be set while the cursor stands on an element: SKIP(-1) on the first leaves
// position 1 with bof true.
struct State {
  size_t pos;
  bool bof;
  bool eof;
  const char* current;  // "" for NIL
  const char* contents;
};

// Compares everything visible of the container at once, so a case also fails when an operation
// changes something it should leave alone. The name tells in the output which case it was.
void expectState(QORARRAY& a, const State& want, const std::string& name) {
  EXPECT_EQ(a.POS(), want.pos) << name;
  EXPECT_EQ(a.BOF(), want.bof) << name;
  EXPECT_EQ(a.EOF(), want.eof) << name;
  const Usual current = a.CURRENT();
  EXPECT_EQ(current.isNil() ? std::string() : current.asString(), want.current) << name;
  EXPECT_EQ(joined(a), want.contents) << name;
  // The container's own count must agree with the length of the shared array; the two are separate
  // and can drift apart when the array is changed from outside.
  EXPECT_EQ(a.SIZE(), a.CONTENTS()->size()) << name;
}

TEST(QorArrayTest, EmptyContainer) {
  QORARRAY a;
  // A new container stands on position 0, before any element, with both flags set.
  expectState(a, {0, true, true, "", ""}, "new");
  EXPECT_TRUE(a.EMPTY());
  EXPECT_FALSE(a.GOTOP());
  EXPECT_FALSE(a.GOBOTTOM());
  EXPECT_TRUE(a.DELETECURRENT().isNil());
  EXPECT_TRUE(a.GET(1).isNil());
  // Searches answer positions counted from 1, so 0 means not found.
  EXPECT_EQ(a.SEEK(Usual("")), 0u);
  // A second container that nothing has touched, so the state after the failed SKIP comes from
  // that call alone.
  QORARRAY b;
  EXPECT_FALSE(b.SKIP(1));
  expectState(b, {0, true, true, "", ""}, "skip 1 on empty");
  ASSERT_TRUE(b.ADD(Usual("a")).isOk());
  // The first ADD moves the cursor from 0 to 1 and clears both flags; later ones leave it there.
  expectState(b, {1, false, false, "a", "a"}, "first ADD");
  ASSERT_TRUE(b.ADD(Usual("b")).isOk());
  // APPEND adds a NIL element, shown as "-" in the joined text.
  ASSERT_TRUE(b.APPEND().isOk());
  expectState(b, {1, false, false, "a", "a b -"}, "further ADDs leave the cursor");
  EXPECT_TRUE(b.CLEAR());
  expectState(b, {0, true, true, "", ""}, "CLEAR");
  QORARRAY c;
  ASSERT_TRUE(c.INS(Usual("x")).isOk());
  // Unlike the first ADD, this INS sets the position to 1 but leaves both flags as they were in
  // the empty container.
  expectState(c, {1, true, true, "x", "x"}, "INS at the cursor of an empty container inserts at 1");
}

TEST(QorArrayTest, CursorAndEditingCases) {
  // One operation on a container filled with the letters, the cursor on at; act does the work and
  // gives the result to compare, want is the state afterwards.
  struct Case {
    const char* name;
    const char* letters;
    int64_t at;
    std::function<Usual(QORARRAY&)> act;
    const char* result;  // "" for NIL, "T"/"F" for logic results
    State want;
  };
  // Turns a logic result into text, so that every case can be compared in the same way.
  auto logic = [](bool b) { return Usual(b ? "T" : "F"); };
  // The cursor is an index, not tied to an element. With "abcde" and the cursor on 3 (c), DEL(1)
  // leaves index 3, which now shows d. "skip past both ends then back" goes 3, stays 3 with the
  // end flag, stops on 1 with the begin flag, then reaches 2 with both cleared. PUT, SET, ITEM and
  // REPLACE with a valid position move the cursor there, while a position of 0 or beyond the size
  // makes PUT use the current element. SORT(2) on "dbca" leaves d in place and orders the rest to
  // "d a b c".
  const std::vector<Case> cases = {
      {"skip -1 on the first", "abc", 1, [&](QORARRAY& a) { return logic(a.SKIP(-1)); }, "F",
       {1, true, false, "a", "a b c"}},
      {"skip 1 on the last", "abc", 3, [&](QORARRAY& a) { return logic(a.SKIP(1)); }, "F",
       {3, false, true, "c", "a b c"}},
      {"skip past both ends then back", "abc", 3,
       [&](QORARRAY& a) { a.SKIP(5); a.SKIP(-9); return logic(a.SKIP(1)); }, "T", {2, false, false, "b", "a b c"}},
      {"skip to below 0 stops on 1", "abc", 2, [&](QORARRAY& a) { return logic(a.SKIP(-7)); }, "F",
       {1, true, false, "a", "a b c"}},
      {"skip 0", "abc", 2, [&](QORARRAY& a) { return logic(a.SKIP(0)); }, "T", {2, false, false, "b", "a b c"}},
      {"GOTOP clears only the end flag", "abc", 1,
       [&](QORARRAY& a) { a.SKIP(-1); a.GOBOTTOM(); a.SKIP(1); return logic(a.GOTOP()); }, "T",
       {1, true, false, "a", "a b c"}},
      {"GOTO beyond the size", "abc", 2, [&](QORARRAY& a) { return logic(a.GOTO(4)); }, "F",
       {2, false, false, "b", "a b c"}},
      {"GOTO 0 stays and clears the end flag", "abc", 3,
       [&](QORARRAY& a) { a.SKIP(1); return logic(a.GOTO(0)); }, "T", {3, false, false, "c", "a b c"}},
      {"INS past the end appends", "abc", 2, [](QORARRAY& a) { a.INS(Usual("x"), 99); return Usual(); }, "",
       {2, false, false, "b", "a b c x"}},
      {"INS at the cursor shows the new element", "abc", 2, [](QORARRAY& a) { a.INS(Usual("x")); return Usual(); },
       "", {2, false, false, "x", "a x b c"}},
      {"INS below 1 inserts at 1", "abc", 3, [](QORARRAY& a) { a.INSERT(Usual("x"), -4); return Usual(); }, "",
       {3, false, false, "b", "x a b c"}},
      {"DEL before the cursor keeps its index", "abcde", 3, [](QORARRAY& a) { return a.DEL(1); }, "a",
       {3, false, false, "d", "b c d e"}},
      {"DEL of the last element with the cursor there", "abc", 3, [](QORARRAY& a) { return a.DELETE(3); }, "c",
       {2, false, false, "b", "a b"}},
      {"DEL beyond the size", "abc", 2, [](QORARRAY& a) { return a.DEL(4); }, "", {2, false, false, "b", "a b c"}},
      {"DELETECURRENT of the last", "abc", 3, [](QORARRAY& a) { return a.DELETECURRENT(); }, "c",
       {2, false, false, "b", "a b"}},
      {"DELETECURRENT of the only element", "a", 1, [](QORARRAY& a) { return a.DELETECURRENT(); }, "a",
       {0, false, true, "", ""}},
      {"PUT beyond the size overwrites the current", "abc", 2, [](QORARRAY& a) { return a.PUT(4, Usual("x")); },
       "x", {2, false, false, "x", "a x c"}},
      {"PUT 0 and SET", "abc", 1, [](QORARRAY& a) { a.PUT(0, Usual("x")); return a.SET(Usual("y"), 3); }, "y",
       {3, false, false, "y", "x b y"}},
      {"ITEM assign and access", "abc", 1, [](QORARRAY& a) { a.ITEM(Usual("x"), 2); return a.ITEM(3); }, "c",
       {3, false, false, "c", "a x c"}},
      {"REPLACE answers the former element", "abc", 1, [](QORARRAY& a) { return a.REPLACE(Usual("x"), 2); }, "b",
       {2, false, false, "x", "a x c"}},
      {"REPLACE and GET beyond the size change nothing", "abc", 2,
       [](QORARRAY& a) { return Usual(a.REPLACE(Usual("x"), 4).asString() + a.GET(4).asString()); }, "",
       {2, false, false, "b", "a b c"}},
      {"CURRENT assign answers the former", "abc", 2, [](QORARRAY& a) { return a.CURRENT(Usual("x")); }, "b",
       {2, false, false, "x", "a x c"}},
      {"SORT keeps the cursor index", "dbca", 2, [](QORARRAY& a) { a.SORT(); return Usual(); }, "",
       {2, false, false, "b", "a b c d"}},
      {"SORT from a start", "dbca", 4, [](QORARRAY& a) { a.SORT(2); return Usual(); }, "",
       {4, false, false, "c", "d a b c"}},
  };
  for (const Case& c : cases) {
    // A fresh container for each case, so no case depends on the flags or the cursor left by the
    // one before.
    QORARRAY a;
    fill(a, c.letters, c.at);
    const Usual got = c.act(a);
    EXPECT_EQ(got.isNil() ? std::string() : got.asString(), c.result) << c.name;
    expectState(a, c.want, c.name);
  }
}

TEST(QorArrayTest, SearchFollowsTheExactSettingAndLeavesTheCursor) {
  QORARRAY a;
  fill(a, "", 0);
  for (const char* s : {"Schulz", "Schule", "Schul", "Mai"}) a.ADD(Usual(s));
  a.GOTO(4);
  // The comparison setting is shared by the whole process; the former value is kept and put back
  // at the end of the test.
  const bool former = platform::SETEXACT(false);
  // Without exact comparison an element matches when it begins with the text sought, so "Schulz"
  // at 1 answers for "Schul"; from position 2 on it is "Schule".
  EXPECT_EQ(a.SEEK(Usual("Schul")), 1u);
  EXPECT_EQ(a.SCAN(Usual("Schul"), 2), 2u);
  EXPECT_EQ(a.SCAN(Usual("Schul"), 0), 1u) << "a start below 1 scans from 1";
  EXPECT_EQ(a.SCAN(Usual("Schul"), 5), 0u);
  // SCANEXACT compares strictly whatever the setting is, so it passes over 1 and 2 and finds 3.
  EXPECT_EQ(a.SCANEXACT(Usual("Schul")), 3u);
  EXPECT_EQ(a.SEEK([](const Usual& e) { return e.asString().size() == 3; }), 4u);
  platform::SETEXACT(true);
  EXPECT_EQ(a.SEEK(Usual("Schul")), 3u);
  // Exact comparison still ignores trailing blanks: "Mai   " finds "Mai" with SEEK, but not with
  // SCANEXACT.
  EXPECT_EQ(a.SEEK(Usual("Mai   ")), 4u);
  EXPECT_EQ(a.SCANEXACT(Usual("Mai   ")), 0u);
  platform::SETEXACT(former);
  // None of the searches moved the cursor from where GOTO(4) put it.
  EXPECT_EQ(a.POS(), 4u);
  EXPECT_FALSE(a.EOF());
}

TEST(QorArrayTest, ContentsAreSharedWithTheCaller) {
  Usual mine = Usual::makeArray({Usual("a"), Usual("b")});
  QORARRAY a(mine);
  EXPECT_EQ(a.SIZE(), 2u);
  EXPECT_EQ(a.POS(), 1u);
  EXPECT_TRUE(a.BOF()) << "the begin flag stays from the empty state";
  EXPECT_FALSE(a.EOF());
  a.PUT(2, Usual("x"));
  a.ADD(Usual("c"));
  // The container works on the caller's array itself, so its PUT and ADD show up here, the length
  // grown from 2 to 3.
  EXPECT_EQ(mine.arrayLength(), 3u);
  EXPECT_EQ(mine.arrayGet(2).asString(), "x");

  QORARRAY b;
  Usual other = Usual::makeArray({Usual("q")});
  const Usual former = b.FILLUSING(other);
  EXPECT_EQ(former.arrayLength(), 0u);
  b.INS(Usual("p"), 1);
  EXPECT_EQ(other.arrayGet(1).asString(), "p") << "FILLUSING keeps the caller's array";
  // Compares the arrays themselves, not their elements: an argument that is no array leaves the
  // contents in place and answers them.
  EXPECT_EQ(b.FILLUSING(Usual(7)).asArray(), other.asArray()) << "no array: nothing changes";
  EXPECT_EQ(b.SIZE(), 2u);

  QORARRAY c;
  c.CONTENTS(a);
  EXPECT_EQ(c.CONTENTS(), a.CONTENTS());
  c.CONTENTS(Usual::makeArray());
  // The position stays on 1 although the array is now empty, so reading the current element must
  // check the bounds and give NIL.
  EXPECT_EQ(c.POS(), 1u);
  EXPECT_EQ(c.SIZE(), 0u);
  EXPECT_TRUE(c.CURRENT().isNil());
  c.CONTENTS(Usual("no array"));
  EXPECT_EQ(c.SIZE(), 0u);
}

TEST(QorArrayTest, AStaleSizeNeverReachesOutsideTheArray) {
  Usual mine = Usual::makeArray({Usual("a"), Usual("b"), Usual("c")});
  QORARRAY a(mine);
  a.GOTO(3);
  mine.asArray()->resize(1);  // the caller shrinks the shared array behind the container's back
  EXPECT_EQ(a.SIZE(), 3u);
  // The cursor is still on 3 while the array has one element: reading and assigning both answer
  // NIL and write nowhere.
  EXPECT_TRUE(a.CURRENT().isNil());
  EXPECT_TRUE(a.CURRENT(Usual("x")).isNil());
  EXPECT_TRUE(a.GET(2).isNil());
  EXPECT_TRUE(a.DELETECURRENT().isNil());
  // The deletion counts down from the container's own size, 3 to 2, and brings the array to the
  // same length, so both agree again.
  EXPECT_EQ(a.SIZE(), 2u);
  EXPECT_EQ(a.CONTENTS()->size(), 2u);
  EXPECT_EQ(a.SCAN(Usual("a"), 1), 1u);
}

TEST(QorArrayTest, MoreThan65535ElementsRaiseNumericOverflow) {
  std::vector<std::string> raised;
  // Collects the failures and answers Fail, so the refused calls come back with a result that is
  // not ok. The list is declared first because the handler refers to it and must go before it.
  platform::ScopedErrorHandler handler([&](const platform::Failure& f) {
    raised.push_back(f.operation + ": " + f.description);
    return platform::FailureAnswer::Fail;
  });
  // Exactly the limit is still accepted without a failure; only the next element is too many.
  Usual big = Usual::makeArray(QORARRAY::kMaxElements);
  QORARRAY a(big);
  EXPECT_EQ(a.SIZE(), 65535u);
  EXPECT_TRUE(raised.empty());
  EXPECT_FALSE(a.ADD(Usual("x")).isOk());
  EXPECT_FALSE(a.INS(Usual("x"), 1).isOk());
  EXPECT_EQ(a.SIZE(), 65535u);
  EXPECT_EQ(big.arrayLength(), 65535u);
  // Appending to the array directly goes past the container's check and makes 65536 elements.
  big.arrayAppend(Usual("one more"));
  QORARRAY b;
  b.ADD(Usual("kept"));
  EXPECT_FALSE(b.CONTENTS(big).isOk());
  // FILLUSING refuses the oversized array too and answers the contents it kept, the single element
  // "kept".
  EXPECT_EQ(b.FILLUSING(big).asArray(), b.CONTENTS());
  EXPECT_EQ(b.SIZE(), 1u);
  // One failure each from ADD, INS, CONTENTS and FILLUSING, in the order of the calls.
  ASSERT_EQ(raised.size(), 4u);
  EXPECT_EQ(raised[0], "ADD: Numerischer Überlauf: eine Liste fasst höchstens 65535 Elemente");
  EXPECT_EQ(raised[1].substr(0, 4), "INS:");
  EXPECT_EQ(raised[2].substr(0, 9), "CONTENTS:");
}

}  // namespace
}  // namespace mv
