// The grade columns of a class from the subject canon: which subjects of the class's part of
// "FaecherKanon.dbf" become columns of the grade grid, in which order, bound to which grade field of
// the pupil table, with which caption and width; and the grade fields of the three subjects that the
// special-case pages transfer grades into ("LTOP", "GDG", "LPRAES").
//
// Three builders differ only in the canon records they take (every one requires AUSWAHL):
//   NOTENSPALTEN_NEU       grade subjects (TYP "N")
//   NOTENSPALTEN_GMS       subjects of the verbal report (TYP "V") whose trimmed short name is not a
//                          beginning of "BEM", "TPA", "AG", "VB", "PRK" or "BPA" (an empty one is)
//   NOTENSPALTEN_GMS_PLUS  subjects of the verbal report, without the lowest and the highest subject
//                          number
// Subjects are ordered by subject number (records of one number in canon order). A class of whole
// grades ("G") with at least one subject taken gets the conduct ("Verh", NOTE01) and cooperation
// ("Mit", NOTE02) columns first, hidden and read-only below level 7. Grade slot n is the field "Note"
// + (n + 2) as two digits; a subject whose slot lies outside 1 to 48 would name the cooperation field
// or no grade field at all, so it gets no column and a warning instead.
// Nothing here touches a grid: the plan is data, applied by the entry window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

enum class ColumnBuilder { NEU, GMS, GMS_PLUS };

// One record of the class's part of the canon, as the builders read it.
struct ClassCanonEntry {
  bool auswahl = false;
  std::string typ;   // TYP as stored
  std::string kurz;  // KURZ as stored
  int noteNr = 0;    // NOTE_NR: the grade slot
  int fachNr = 0;    // FACH_NR: the subject number
  int64_t idFach = 0;   // ID_FACH: the subject id (the text page's tabs)
  std::string bezeich;  // BEZEICH as stored (the text page's tab captions)
};

enum class GradeColumnKind { Conduct, Subject };

struct GradeColumn {
  GradeColumnKind kind = GradeColumnKind::Subject;
  std::string field;    // "Note01" ... "Note50"
  std::string caption;  // "Verh", "Mit", the trimmed short name or "?"
  int width = 60;       // pixels; 0 hides the column
  bool editable = true;
  friend bool operator==(const GradeColumn&, const GradeColumn&) = default;
};

struct GradeColumnPlan {
  std::vector<GradeColumn> columns;  // in the grid's order, behind the two name columns
  std::string gltop;                 // grade field of the subject "LTOP" ("" without one)
  std::string ggdg;                  // ... of "GDG"
  std::string glpraes;               // ... of "LPRAES"
  std::vector<std::string> warnings; // one per subject skipped for its grade slot
};

// The grade field of a grade slot: "Note" + (slot + 2) as two digits ("Note12" for slot 10).
std::string gradeFieldOfSlot(int slot);

// The plan of a builder over the class's canon records (in the canon's order "Fach_Nr"), the class's
// grade-type letter ("G", "I", "P" or "") and level.
GradeColumnPlan planGradeColumns(ColumnBuilder builder, const std::vector<ClassCanonEntry>& canon,
                                 std::string_view gradeTypeLetter, int64_t level);

// The canon records of the class (its track ID_BILD and level STUFE; every record for a class id the
// class table lacks) in order "Fach_Nr". Empty when the canon does not open.
std::vector<ClassCanonEntry> readClassCanon(int64_t classId);

}  // namespace mv
