// Whether a class falls under the new curriculum, which decides between the new and the old subject
// list of the grade index card ("NKK_Faecher.dbf": BILD_NEU true or false).
//
// The rule, in one place so that it can be changed with its tests: the new curriculum came in with
// the school year that begins in August of kNewCurriculumFirstYear, for levels 1 and 2 of the primary
// school and levels 5 and 6 of the secondary schools, and has reached one level further every school
// year since. A class is judged by the school year of its report date (Z_DATUM; the active period's
// report date when the class has none), its level (STUFE) and its school type (primary: ART "1" or the
// tracks of the primary school and of the community school's primary stage).
#pragma once

#include <cstdint>

#include "platform/runtime/date.h"

namespace mv {

inline constexpr int kNewCurriculumFirstYear = 2016;

// The rule itself: the school year of reportDate (the calendar year from August on, else the year
// before), the class's level and whether it is a primary class. False for an empty date.
bool newCurriculumApplies(platform::Date reportDate, int64_t level, bool primary);

// The rule for the class with that id in "Klassen.dbf" of the data folder; false for an unknown id.
bool ISTNEUERBILDUNGSPLAN(int64_t classId);

}  // namespace mv
