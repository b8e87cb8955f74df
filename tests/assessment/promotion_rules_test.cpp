// The promotion rules: every worked example as a row of the rule's table, then each rule against a
// second, plain transcription of its text over random grade lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "assessment/promotion_rules.h"

namespace mv {
namespace {

// One worked example. The rows are filled by position, so the order of the fields must stay. An
// expected 0 means promoted, -99 means there was no core grade, and a positive number names the
// reason.
struct Row {
  GradeList core;
  GradeList other;
  int level;             // GS: class level; RS: unused
  const char* letter;    // RS: the pupil's level letter
  int expected;
  const char* why;
};

std::string describe(const Row& r) {
  std::string s = "{";
  for (double v : r.core) s += std::to_string(v) + " ";
  s += "} | {";
  for (double v : r.other) s += std::to_string(v) + " ";
  return s + "} " + r.why;
}

// Level 2 looks at the raw grade for a 6 and levels 3 and 4 at the rounded one, so 5.6 passes at
// level 2 and is a 6 at level 3. At level 3 the grades 4, 4 and 5 average 13 / 3 = 4.33, just
// above the limit of 4.3.
TEST(PromotionRules, PrimarySchool) {
  const Row rows[] = {
      {{}, {1, 2, 3}, 3, "", -99, "no core grade"},
      {{6, 2}, {}, 2, "", 1, "level 2: a core 6"},
      {{5, 5}, {}, 2, "", 2, "level 2: two core 5s"},
      {{5, 4}, {}, 2, "", 0, "level 2: one 5"},
      {{5.6, 2}, {}, 2, "", 0, "level 2: 5.6 is no 6 exactly"},
      {{5.6, 2}, {}, 3, "", 1, "level 3: 5.6 rounds to 6"},
      {{2, 2}, {6}, 2, "", 0, "level 2: a 6 of another subject is not counted"},
      {{7, 2}, {}, 2, "", 1, "level 2: a value above 6 counts as a 6"},
      {{6, 6}, {}, 1, "", 0, "level 1 has no rule"},
      {{6, 6}, {}, 5, "", 0, "level 5 has no rule"},
      {{4, 5}, {}, 4, "", 3, "level 4: average 4.5 above 4.3"},
      {{4, 4}, {}, 4, "", 0, "level 4: average 4.0"},
      {{4, 4, 5}, {}, 3, "", 3, "level 3: average 4.33"},
      {{4.4, 4.4, 4.4}, {}, 3, "", 0, "level 3: rounded to 4, average 4"},
      {{5, 5}, {}, 3, "", 2, "level 3: two 5s before the average"},
  };
  for (const Row& r : rows) EXPECT_EQ(VERSETZUNG_GS(r.core, r.other, r.level), r.expected) << describe(r);
}

// Both lists count together here. With core 6 and 1 and another 5, the 1 is used up by the 6,
// nothing is left for the 5, and the result is 2.
TEST(PromotionRules, Werkrealschule) {
  const Row rows[] = {
      {{}, {6, 6, 5}, 0, "", -99, "no core grade"},
      {{6, 3}, {3}, 0, "", 0, "one 6 and no 5: no compensation asked"},
      {{6, 1}, {6, 2, 2}, 0, "", 0, "two 6s: the 1 and the pair of 2s"},
      {{6, 1}, {5}, 0, "", 2, "one 6, one 5, one 1, no 2: the 1 goes to the 6"},
      {{5, 5}, {5, 3}, 0, "", 2, "three 5s without good grades"},
      {{5, 5}, {5, 1, 2, 2}, 0, "", 0, "three 5s against a 1 and two 2s"},
      {{6, 6}, {3}, 0, "", 1, "two 6s without compensation"},
      {{5, 3}, {5}, 0, "", 0, "no 6 and two 5s"},
  };
  for (const Row& r : rows) EXPECT_EQ(VERSETZUNG_WRS(r.core, r.other), r.expected) << describe(r);
}

// The codes follow the order of the checks, so a row for a later code has to pass the earlier
// ones. Core 2 and 3 with another 6 average 11 / 3 = 3.67 and hold no core 6, which is how they
// reach code 6.
TEST(PromotionRules, Gymnasium) {
  const Row rows[] = {
      {{}, {6, 6, 6}, 0, "", -99, "no core grade, before the averages"},
      {{4, 4}, {4, 4}, 0, "", 0, "an overall average of exactly 4.0 passes"},
      {{4, 4}, {5, 4.6}, 0, "", 1, "overall average 4.5"},
      {{5, 4}, {1, 1, 1}, 0, "", 2, "core average 4.5"},
      {{6, 1, 1}, {1}, 0, "", 3, "a core 6"},
      {{5, 1, 1}, {5, 5, 1, 1, 1}, 0, "", 4, "three 5s, averages pass"},
      {{5, 3, 3}, {1, 1}, 0, "", 5, "only core 1s and 2s compensate core 5s"},
      {{2, 3}, {6}, 0, "", 6, "one 2 and no 1 cannot cover a 6"},
      {{2, 1}, {6, 5, 3}, 0, "", 0, "the 1 covers the 6, the 2 the 5"},
      {{5, 5, 2, 1}, {3}, 0, "", 0, "two core 5s: one 2 and one 1"},
      {{5, 5, 1, 1}, {3}, 0, "", 0, "two core 5s: two 1s"},
      {{5, 5, 2, 3}, {1}, 0, "", 5, "two core 5s: only one core grade to use"},
      {{2, 2}, {5, 3, 3}, 0, "", 0, "a 5 of another subject against a spare 2"},
      {{3, 3}, {5, 3, 3}, 0, "", 0, "a 5 of another subject against two 3s"},
      {{4, 4}, {5, 3, 4}, 0, "", 7, "a 5 of another subject, one 3 only"},
  };
  for (const Row& r : rows) EXPECT_EQ(VERSETZUNG_GYM(r.core, r.other), r.expected) << describe(r);
}

// The letter G pools both lists. M, E and a blank letter give the middle level, where core 5s need
// good core grades.
TEST(PromotionRules, Realschule) {
  const Row rows[] = {
      {{}, {1, 1}, 0, "G", -99, "no core grade (basic level)"},
      {{}, {1, 1}, 0, "M", -99, "no core grade (middle level)"},
      // basic level: the grades of both lists together
      {{6}, {2, 2}, 0, "G", 0, "two 2s cover the 6"},
      {{6}, {6, 1}, 0, "G", 0, "one 6 left, no 5"},
      {{6}, {6}, 0, "G", 8, "two 6s"},
      {{5}, {5, 5}, 0, "G", 9, "three 5s"},
      {{5}, {5}, 0, "G", 0, "two 5s"},
      {{6}, {5, 2}, 0, "G", 0, "the 2 covers the 5, one 6 left"},
      {{6}, {6, 5, 2}, 0, "G", 8, "two 6s left"},
      {{6}, {6, 6}, 0, " G ", 8, "the letter is compared trimmed"},
      // middle level
      {{5, 3}, {3}, 0, "M", 0, "a single bad grade"},
      {{2, 2}, {5, 5, 5, 5, 1, 1, 1, 1}, 0, "M", 4, "four bad grades"},
      {{5, 5, 3, 3, 3}, {2, 2}, 0, "M", 5, "other 2s do not compensate core 5s"},
      {{5, 5, 3, 3, 3}, {2, 2}, 0, "E", 5, "letter E: middle level"},
      {{5, 5, 3, 3, 3}, {2, 2}, 0, "", 5, "blank letter: middle level"},
      {{5, 5, 3, 3, 3}, {2, 2}, 0, "G", 0, "the same grades at the basic level"},
      {{4, 5}, {1, 1}, 0, "M", 2, "core average 4.5"},
      {{4, 4}, {5, 4.6}, 0, "M", 1, "overall average 4.5"},
      {{6, 2, 1}, {2}, 0, "M", 3, "a core 6"},
      {{5, 2}, {5, 3, 3}, 0, "M", 0, "core 5 by the 2, other 5 by two 3s"},
      {{2, 2}, {6, 5, 3}, 0, "M", 7, "the 2s go to the 6, one 3 cannot cover the 5"},
      {{2, 3}, {6, 5}, 0, "M", 6, "a 6 of another subject without compensation"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(VERSETZUNG_RS(r.core, r.other, r.letter), r.expected) << describe(r) << " letter " << r.letter;
}

// Unlike in the other rule sets, an empty core list gives 0 here and not -99.
TEST(PromotionRules, SpecialSchoolPromotesEveryone) {
  EXPECT_EQ(VERSETZUNG_SO({}, {}, 3), 0);
  EXPECT_EQ(VERSETZUNG_SO({6, 6}, {6}, 2), 0);
  EXPECT_EQ(VERSETZUNG_SO({}, {5}, 1), 0);
}

// There is a cap at 6 but none at 1: 0.4 becomes 0.
TEST(PromotionRules, RoundingIsHalfUpAndCappedAtSix) {
  EXPECT_EQ(roundedGrade(2.5), 3);
  EXPECT_EQ(roundedGrade(2.49), 2);
  EXPECT_EQ(roundedGrade(0.4), 0);
  EXPECT_EQ(roundedGrade(6.4), 6);
  EXPECT_EQ(roundedGrade(8), 6);
}

// ---- a second transcription of the rules, written from their text in another shape ----

int r(double v) {
  // Adding 0.5 before the floor rounds halves up: 4.5 gives 5 and 4.49 gives 4.
  const int x = static_cast<int>(std::floor(v + 0.5));
  return x > 6 ? 6 : x;
}
int cnt(const GradeList& l, int grade) {
  return static_cast<int>(std::count_if(l.begin(), l.end(), [grade](double v) { return r(v) == grade; }));
}
// The average of the rounded grades, not of the raw ones. The list is taken by value because the
// second one is appended to it. The callers return -99 for an empty core list first; otherwise
// this would divide zero by zero.
double avg(GradeList l, const GradeList& more = {}) {
  l.insert(l.end(), more.begin(), more.end());
  double s = 0;
  for (double v : l) s += r(v);
  return s / static_cast<double>(l.size());
}
// Tests the raw value: 5.6 is no six here although cnt() counts it as one, and 7 is.
bool hasSix(const GradeList& l) {
  return std::any_of(l.begin(), l.end(), [](double v) { return v >= 6; });
}
// Sixes against ones, then pairs of twos.
bool sixes(int n, int& ones, int& twos) {
  while (n > 0 && ones > 0) --n, --ones;
  // What is left in n are the sixes the 1s could not cover. With two sixes, one 1 and two 2s, the
  // 1 takes the first six and the pair of 2s the second. The counters are references, so the fives
  // afterwards find what remains.
  if (n == 0) return true;
  if (twos >= 2 * n) return twos -= 2 * n, true;
  return false;
}
// A 1 or a 2 covers one five; each five beyond that takes two 3s.
bool fives(int n, int ones, int twos, int threes) { return n <= ones + twos || threes >= 2 * (n - ones - twos); }

int plainGS(const GradeList& k, int level) {
  if (k.empty()) return -99;
  if (level == 2) return hasSix(k) ? 1 : cnt(k, 5) >= 2 ? 2 : 0;
  // The order decides the code: two 5s average 5.0 but give 2, not 3.
  if (level == 3 || level == 4) return cnt(k, 6) >= 1 ? 1 : cnt(k, 5) >= 2 ? 2 : avg(k) > 4.3 ? 3 : 0;
  return 0;
}
int plainWRS(const GradeList& k, const GradeList& n) {
  if (k.empty()) return -99;
  const int six = cnt(k, 6) + cnt(n, 6), five = cnt(k, 5) + cnt(n, 5);
  int one = cnt(k, 1) + cnt(n, 1), two = cnt(k, 2) + cnt(n, 2);
  if (six <= 1 && five == 0) return 0;
  if (six == 0 && five <= 2) return 0;
  if (six && !sixes(six, one, two)) return 1;
  if (five && one + two < five) return 2;
  return 0;
}
// Shared end of the GYM and the middle-level RS rules: k1 and k2 are the core 1s and 2s left after
// the core fives. The sixes come first, so with core 2, 2 and other 6, 5, 3 both 2s go to the six
// and the one 3 cannot cover the five, which gives 7.
int tail(int k1, int k2, const GradeList& k, const GradeList& n) {
  int one = k1 + cnt(n, 1), two = k2 + cnt(n, 2);
  const int three = cnt(k, 3) + cnt(n, 3);
  if (cnt(n, 6) && !sixes(cnt(n, 6), one, two)) return 6;
  if (cnt(n, 5) && !fives(cnt(n, 5), one, two, three)) return 7;
  return 0;
}
int plainGYM(const GradeList& k, const GradeList& n) {
  if (k.empty()) return -99;
  if (avg(k, n) > 4) return 1;
  if (avg(k) > 4) return 2;
  // A core 5.6 gets past this test but counts as a 6 in the averages above and in the total below.
  if (hasSix(k)) return 3;
  if (cnt(k, 5) + cnt(k, 6) + cnt(n, 5) + cnt(n, 6) > 2) return 4;
  int k1 = cnt(k, 1), k2 = cnt(k, 2);
  const int k5 = cnt(k, 5);
  // This check also keeps k1 and k2 from going below zero in the loop.
  if (k5 > 2 || k1 + k2 < k5) return 5;
  for (int i = 0; i < k5; ++i) (k2 > 0 ? k2 : k1) -= 1;  // twos first
  return tail(k1, k2, k, n);
}
int plainRS(const GradeList& k, const GradeList& n, const std::string& letter) {
  if (k.empty()) return -99;
  if (letter == "G") {
    int c[7] = {};
    for (int g = 1; g <= 6; ++g) c[g] = cnt(k, g) + cnt(n, g);
    while (c[6] > 0 && (c[2] >= 2 || c[1] >= 1)) c[2] >= 2 ? c[2] -= 2 : c[1] -= 1, --c[6];
    while (c[5] > 0 && (c[2] >= 1 || c[1] >= 1)) c[2] >= 1 ? c[2] -= 1 : c[1] -= 1, --c[5];
    // What the 2s and 1s did not cover: one six alone or up to two fives still pass.
    if ((c[6] == 1 && c[5] == 0) || (c[6] == 0 && c[5] <= 2)) return 0;
    return c[6] ? 8 : 9;
  }
  if (avg(k, n) > 4) return 1;
  if (avg(k) > 4) return 2;
  if (hasSix(k)) return 3;
  const int bad = cnt(k, 5) + cnt(k, 6) + cnt(n, 5) + cnt(n, 6);
  if (bad > 3) return 4;
  // One bad grade passes without compensation, unlike in plainGYM().
  if (bad == 1) return 0;
  int k1 = cnt(k, 1), k2 = cnt(k, 2);
  const int k5 = cnt(k, 5);
  if (k5 > k1 + k2) return 5;
  for (int i = 0; i < k5; ++i) (k2 > 0 ? k2 : k1) -= 1;
  return tail(k1, k2, k, n);
}

TEST(PromotionRules, AgreeWithASecondTranscriptionOverRandomGrades) {
  // The fixed seed repeats the same lists in each run, so a case number from a failure can be
  // looked up again.
  std::mt19937 random(20260717);
  std::uniform_int_distribution<int> length(0, 6);
  std::uniform_int_distribution<int> grade(1, 6);
  std::uniform_int_distribution<int> decimal(0, 3);
  const char* letters[] = {"G", "M", "E", ""};
  auto list = [&] {
    GradeList l(static_cast<size_t>(length(random)));
    // Offsets of 0.5 and -0.4 hit the rounding edges: 5.5 becomes 6, 6.5 is capped at 6, and 5.6
    // is a 6 when rounded but not raw. The lowest value is 0.6, which rounds to 1.
    for (double& v : l) v = grade(random) + (decimal(random) == 0 ? 0.5 : 0.0) - (decimal(random) == 0 ? 0.4 : 0.0);
    return l;
  };
  int failing = 0;
  for (int i = 0; i < 20000; ++i) {
    const GradeList k = list();
    const GradeList n = list();
    const int level = 1 + i % 6;
    const std::string letter = letters[i % 4];
    const int gs = VERSETZUNG_GS(k, n, level), wrs = VERSETZUNG_WRS(k, n), gym = VERSETZUNG_GYM(k, n),
              rs = VERSETZUNG_RS(k, n, letter);
    ASSERT_EQ(gs, plainGS(k, level)) << "GS case " << i;
    ASSERT_EQ(wrs, plainWRS(k, n)) << "WRS case " << i;
    ASSERT_EQ(gym, plainGYM(k, n)) << "GYM case " << i;
    ASSERT_EQ(rs, plainRS(k, n, letter)) << "RS case " << i;
    failing += gym > 0;
  }
  EXPECT_GT(failing, 1000);  // the random lists reach the failing branches too
}

}  // namespace
}  // namespace mv
