// The promotion rules by school type (see promotion_rules.h).
#include "assessment/promotion_rules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mv {

namespace {

// Counters of the rounded values 1 to 6 (index 1..6; index 0 unused).
using Counts = std::array<unsigned, 7>;

Counts countOf(const GradeList& values) {
  Counts c{};
  for (double v : values) {
    const int r = roundedGrade(v);
    if (r >= 1) ++c[static_cast<size_t>(r)];
  }
  return c;
}

// The average of the rounded values of both lists; worse than 4.0 means above 4.
double roundedAverage(const GradeList& a, const GradeList& b = {}) {
  const size_t n = a.size() + b.size();
  if (n == 0) return 0;
  double sum = 0;
  for (double v : a) sum += roundedGrade(v);
  for (double v : b) sum += roundedGrade(v);
  return sum / static_cast<double>(n);
}

// A grade 6 "exactly": the value 6, or any value worse than 6 (counted as a 6).
bool isSix(double value) { return value >= 6.0; }

bool anySix(const GradeList& values) { return std::any_of(values.begin(), values.end(), isSix); }

// Compensation of sixes against spare 1s and then pairs of spare 2s; takes off what it uses.
bool compensateSixes(unsigned sixes, unsigned& ones, unsigned& twos) {
  const unsigned byOnes = std::min(sixes, ones);
  ones -= byOnes;
  const unsigned left = sixes - byOnes;
  if (left == 0) return true;
  if (twos < 2 * left) return false;
  twos -= 2 * left;
  return true;
}

// Compensation of fives of other subjects against spare 1s and 2s, else pairs of spare 3s.
bool compensateOtherFives(unsigned fives, unsigned ones, unsigned twos, unsigned threes) {
  if (fives <= ones + twos) return true;
  return threes >= 2 * (fives - ones - twos);
}

// Steps 7 to 10 shared by the Gymnasium and the Realschule middle level: the other subjects' 6s and
// 5s against the spare grades of both lists.
int otherSubjectSteps(const Counts& k, const Counts& n) {
  unsigned t1 = k[1] + n[1];
  unsigned t2 = k[2] + n[2];
  const unsigned t3 = k[3] + n[3];
  if (n[6] > 0 && !compensateSixes(n[6], t1, t2)) return 6;
  if (n[5] > 0 && !compensateOtherFives(n[5], t1, t2, t3)) return 7;
  return 0;
}

int realschoolBasic(const GradeList& core, const GradeList& other) {
  const Counts k = countOf(core);
  const Counts n = countOf(other);
  Counts c{};
  for (size_t i = 1; i <= 6; ++i) c[i] = k[i] + n[i];
  while (c[6] > 0) {
    if (c[2] >= 2) {
      c[2] -= 2;
    } else if (c[1] >= 1) {
      c[1] -= 1;
    } else {
      break;
    }
    --c[6];
  }
  while (c[5] > 0) {
    if (c[2] >= 1) {
      c[2] -= 1;
    } else if (c[1] >= 1) {
      c[1] -= 1;
    } else {
      break;
    }
    --c[5];
  }
  if ((c[6] == 1 && c[5] == 0) || (c[6] == 0 && c[5] <= 2)) return 0;
  return c[6] > 0 ? 8 : 9;
}

int realschoolMiddle(const GradeList& core, const GradeList& other) {
  if (roundedAverage(core, other) > 4.0) return 1;
  if (roundedAverage(core) > 4.0) return 2;
  if (anySix(core)) return 3;
  Counts k = countOf(core);
  const Counts n = countOf(other);
  const unsigned bad = k[6] + n[6] + k[5] + n[5];
  if (bad > 3) return 4;
  if (bad == 1) return 0;
  if (k[5] > 0) {
    if (k[5] > k[1] + k[2]) return 5;
    if (k[5] <= k[2]) {
      k[2] -= k[5];
    } else {
      k[1] -= k[5] - k[2];
      k[2] = 0;
    }
  }
  return otherSubjectSteps(k, n);
}

}  // namespace

int roundedGrade(double value) {
  const double r = std::floor(value + 0.5);
  if (r > 6) return 6;
  if (r < 0) return 0;
  return static_cast<int>(r);
}

int VERSETZUNG_GS(const GradeList& core, const GradeList& other, int level) {
  (void)other;  // a 6 of another subject is not a reason at any level
  if (core.empty()) return kPromotionImpossible;
  const Counts k = countOf(core);
  if (level == 2) {
    if (anySix(core)) return 1;
    if (k[5] > 1) return 2;
  } else if (level == 3 || level == 4) {
    if (k[6] > 0) return 1;
    if (k[5] > 1) return 2;
    if (roundedAverage(core) > 4.3) return 3;
  }
  return 0;
}

int VERSETZUNG_WRS(const GradeList& core, const GradeList& other) {
  if (core.empty()) return kPromotionImpossible;
  const Counts k = countOf(core);
  const Counts n = countOf(other);
  const unsigned t6 = k[6] + n[6];
  const unsigned t5 = k[5] + n[5];
  unsigned t1 = k[1] + n[1];
  unsigned t2 = k[2] + n[2];
  if ((t6 < 2 && t5 == 0) || (t6 == 0 && t5 <= 2)) return 0;
  if (t6 > 0 && !compensateSixes(t6, t1, t2)) return 1;
  if (t5 > 0 && t1 + t2 < t5) return 2;
  return 0;
}

int VERSETZUNG_RS(const GradeList& core, const GradeList& other, std::string_view levelLetter) {
  if (core.empty()) return kPromotionImpossible;
  while (!levelLetter.empty() && levelLetter.front() == ' ') levelLetter.remove_prefix(1);
  while (!levelLetter.empty() && levelLetter.back() == ' ') levelLetter.remove_suffix(1);
  return levelLetter == "G" ? realschoolBasic(core, other) : realschoolMiddle(core, other);
}

int VERSETZUNG_GYM(const GradeList& core, const GradeList& other) {
  if (core.empty()) return kPromotionImpossible;
  if (roundedAverage(core, other) > 4.0) return 1;
  if (roundedAverage(core) > 4.0) return 2;
  if (anySix(core)) return 3;
  Counts k = countOf(core);
  const Counts n = countOf(other);
  if (k[6] + n[6] + k[5] + n[5] > 2) return 4;
  if (k[5] == 1) {
    if (k[1] + k[2] < 1) return 5;
    if (k[2] > 0) {
      --k[2];
    } else {
      --k[1];
    }
  } else if (k[5] == 2) {
    if (k[2] >= 2) {
      k[2] -= 2;
    } else if (k[2] == 1 && k[1] >= 1) {
      --k[2];
      --k[1];
    } else if (k[1] >= 2 && k[2] == 0) {
      k[1] -= 2;
    } else {
      return 5;
    }
  } else if (k[5] > 2) {
    return 5;
  }
  return otherSubjectSteps(k, n);
}

int VERSETZUNG_SO(const GradeList& core, const GradeList& other, int level) {
  (void)core;
  (void)other;
  (void)level;
  return 0;
}

}  // namespace mv
