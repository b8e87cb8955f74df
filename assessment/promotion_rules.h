// The promotion rules by school type: pure functions of a pupil's grade values, already split into
// the core subjects (core list) and the other counted subjects (other list). Each answers 0
// (promoted), a positive reason code (not promoted, the first failed condition) or -99 (no core grade:
// the check is not possible). They read no table, show nothing and keep no state.
//
// Terms:
//  - A grade value is on the German scale 1 (best) to 6 (worst), decimals allowed; only values above 0
//    are passed in.
//  - The rounded value rounds halves upwards (2.5 → 3). A value that rounds above 6 counts as a 6
//    in the counts and averages, and the tests for "a 6 exactly" also hold for every value above 6
//    (5.6 is no 6 exactly, 6.3 and 7 are), so a value worse than 6 never passes silently.
//  - Counts K1..K6 (core list), N1..N6 (other list) and T = K + N count the rounded values 1 to 6; a
//    value that rounds to 0 is not counted, but it is in the divisor of an average.
//  - Averages are taken over rounded values; "worse than 4.0" means greater than 4, so 4.0 passes.
//
// Settled open points:
//  - VERSETZUNG_GS reason 3 (levels 3 and 4) is "rounded core average above 4.3", as its text says.
//  - A 6 in the other list at level 2 of VERSETZUNG_GS is not counted: the reason text names German
//    and Mathematics only.
//  - VERSETZUNG_SO gives 0 for every pupil.
#pragma once

#include <string_view>
#include <vector>

namespace mv {

using GradeList = std::vector<double>;

// The result of a rule when the core list is empty.
inline constexpr int kPromotionImpossible = -99;

// Primary school: 0, 1 (a 6 in a core subject), 2 (more than one core 5), 3 (core average above 4.3,
// levels 3 and 4 only) or -99. Levels other than 2, 3 and 4 give 0.
int VERSETZUNG_GS(const GradeList& core, const GradeList& other, int level);
// Werkrealschule: 0, 1 (6 without compensation), 2 (5 without compensation) or -99.
int VERSETZUNG_WRS(const GradeList& core, const GradeList& other);
// Realschule: the basic-level rules for the pupil's level letter "G" (8, 9), the middle-level rules
// for any other letter, blank included (1 to 7); 0 or -99.
int VERSETZUNG_RS(const GradeList& core, const GradeList& other, std::string_view levelLetter);
// Gymnasium: 0, 1 to 7, or -99.
int VERSETZUNG_GYM(const GradeList& core, const GradeList& other);
// Special school: 0 for every pupil.
int VERSETZUNG_SO(const GradeList& core, const GradeList& other, int level);

// The rounded value as the rules count it: halves upwards, above 6 as 6.
int roundedGrade(double value);

}  // namespace mv
