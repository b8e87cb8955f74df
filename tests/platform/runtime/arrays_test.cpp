// The exact-comparison setting and the array scan and sort that follow the language's rules.
#include "platform/runtime/arrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv::platform {
namespace {

// Restores the setting a test changes.
class ExactSetting {
 public:
  // SETEXACT returns the setting it replaces, and the destructor puts that back at the end of the
  // scope, even when an assertion leaves the test early.
  explicit ExactSetting(bool on) : former_(SETEXACT(on)) {}
  ~ExactSetting() { SETEXACT(former_); }

 private:
  bool former_;
};

// The scans count positions from 1: "Mai" is 2, the padded "Ma  " 3, the integer 5 is 4, the float
// 5 and the empty string 6.
UsualArray words() { return {Usual("Müller"), Usual("Mai"), Usual("Ma  "), Usual(5), Usual(5.0), Usual("")}; }

TEST(ArraysTest, ScanFollowsTheExactSetting) {
  struct Case {
    bool exact;
    Usual value;
    size_t start;
    size_t want;
  };
  // With the setting off, an element matches when it begins with the searched text, so "Ma" stops
  // at "Mai" (2). With it on, trailing blanks do not count, so "Ma" and "Ma    " both find 3.
  // Start 0 acts like 1; a start behind the end gives 0.
  const std::vector<Case> cases = {
      {false, "Mai", 1, 2},  {false, "Ma", 1, 2},   {false, "M", 1, 1},     {false, "", 1, 1},
      {false, "Ma", 3, 3},   {false, "x", 1, 0},    {false, 5, 1, 4},       {false, 5.0, 5, 5},
      {false, "Ma", 0, 2},   {false, "Ma", 9, 0},   {true, "Ma", 1, 3},     {true, "Ma    ", 1, 3},
      {true, "M", 1, 0},     {true, "", 1, 6},      {true, "Müller", 1, 1}, {true, 5, 1, 4},
  };
  const UsualArray a = words();
  for (const Case& c : cases) {
    ExactSetting exact(c.exact);
    EXPECT_EQ(ASCAN(a, c.value, c.start), c.want) << "exact " << c.exact << " " << VALTYPE(c.value) << " "
                                                  << c.value.asString() << " from " << c.start;
  }
  ExactSetting off(false);
  // Unlike the exact ASCAN above, trailing blanks count here, whatever the setting.
  EXPECT_EQ(ASCANEXACT(a, Usual("Ma")), 0u);
  EXPECT_EQ(ASCANEXACT(a, Usual("Ma  ")), 3u);
  // Element 4 fits the predicate too, but the scan begins at 5.
  EXPECT_EQ(ASCAN(a, [](const Usual& e) { return e.isNumber() && e.asFloat() > 4; }, 5), 5u);
  EXPECT_EQ(ASCAN(UsualArray{}, Usual("")), 0u);
}

TEST(ArraysTest, SortGroupsKindsAndOrdersValuesAndKeepsTheHead) {
  UsualArray a = {Usual("z"), Usual("b"), Usual(3), Usual(), Usual(1.5), Usual("a"), Usual(true), Usual(false),
                  Usual(Date::fromYmd(2024, 1, 2)), Usual(-2)};
  // The order of kinds is nil, strings, numbers, dates, logic; integers and floats sort together
  // by value.
  ASORT(a, 2);
  ASSERT_EQ(a.size(), 10u);
  EXPECT_EQ(a[0].asString(), "z") << "elements before the start stay";
  EXPECT_TRUE(a[1].isNil());
  EXPECT_EQ(a[2].asString(), "a");
  EXPECT_EQ(a[3].asString(), "b");
  EXPECT_EQ(a[4].asInteger(), -2);
  EXPECT_EQ(a[5].asFloat(), 1.5);
  EXPECT_EQ(a[6].asInteger(), 3);
  EXPECT_TRUE(a[7].isDate());
  EXPECT_FALSE(a[8].asLogic());
  EXPECT_TRUE(a[9].asLogic());
  UsualArray one = {Usual("x")};
  ASORT(one, 5);
  EXPECT_EQ(one[0].asString(), "x");
}

}  // namespace
}  // namespace mv::platform
