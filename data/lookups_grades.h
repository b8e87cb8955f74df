// Look-ups of grade types, grade values and grade words: the grade-type letter of a class, the grades
// allowed for a type, the value table of a class's grade type (kept under ANOTENWERT for the colour
// rules), a grade's value and printed word, the highlighting threshold and the two-decimal cut of
// averages. Grade words come from "NotenWorte.dbf" of the data folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/usual.h"

namespace mv {

// "G", "I" or "P" when the class's trimmed NOTENTYP begins with "Ganze Noten", "Infonoten" or "Punkte"
// ("Punkte (G)" and "Punkte (I)" give "P"); "" for an unknown class, an empty or any other text.
std::string GETNOTENTYP(int64_t classId);
// The letter for a grade-type text by the same rule.
std::string gradeTypeLetter(std::string_view gradeType);
// True when the class exists and its NOTENTYP is not empty.
bool ISNOTENTYP(int64_t classId);
// Writes text into NOTENTYP of the class; nothing for an unknown class. True when written.
bool SETNOTENTYP(int64_t classId, std::string_view text);

// Trimmed NOTE of the grade words of the type the text names (by its beginning, as gradeTypeLetter),
// in record order. A text that names no type selects every grade word.
std::vector<std::string> GETEINGABEN(std::string_view gradeType);

struct GradeValue {
  std::string note;  // NOTE as stored
  double value = 0;  // NOTENWERT
  friend bool operator==(const GradeValue&, const GradeValue&) = default;
};
using GradeValues = std::vector<GradeValue>;

// Rows {NOTE, NOTENWERT} of the grade words of the class's grade-type letter, in order "NOTE"; empty
// for a class without grade type. Stores nothing.
GradeValues GET_ANOTENWERT(int64_t classId);
// GET_ANOTENWERT stored under ANOTENWERT as an array of arrays {NOTE, NOTENWERT}.
void MAKEANOTENWERT(int64_t classId);
// The value table in the store's form and back (rows that are not {string, number} are skipped).
platform::Usual gradeValuesToUsual(const GradeValues& values);
GradeValues gradeValuesFromUsual(const platform::Usual& table);

// The value of a grade text: trimmed, a leading "G" or "M" (either case) cut off and trimmed again;
// the first row whose trimmed note equals the rest gives its value; 0 when none does.
double GETNOTENWERT(std::string_view grade, const GradeValues& table);
double GETNOTENWERT(std::string_view grade, const platform::Usual& table);

// The trimmed NOTENWORT of the grade (trimmed, "G"/"M" cut off, trimmed) among the grade words of type
// letter typeLetter, first in order "Note"; "---" for an empty grade or one without a row.
std::string NOTENWORT(std::string_view grade, std::string_view typeLetter);

// [Setup] "Notenkennzeichnung" of the edition's settings file, read with the decimal comma; 4.1 when
// missing, empty or 0. Grades of this value and worse are highlighted.
double GETNOTEDEZIMAL();
// The value rounded to three decimals with the third then dropped: 2.3456 → 2.34, 1.9996 → 2.00,
// 2.825 → 2.82.
double KORREKT2(double value);

}  // namespace mv
