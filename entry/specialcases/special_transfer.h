// The transfer of a class's decimal grades (project, final examination, presentation) as whole grades
// into the grade column of the matching subject.
//
// Rules it keeps:
//  - It covers the pupils of the condition it is given. The button "Als Ganze Note übertragen" gives it
//    the whole class: every pupil whose ID_KLASSE is the class's, in a community-school class also the
//    pupils of the other report kind that the grade grid hides.
//  - A decimal grade above 0 gives the nearest whole grade, halves upward (2,5 → "3", 2,4 → "2"); 0
//    empties the grade; a value below 0 leaves it alone.
//  - Before it empties or overwrites grades already in the column it asks once, with their number; a
//    "Nein" writes nothing.
//  - Each pupil is written under its record lock and committed; pupils another workstation holds, or
//    whose write fails, are left as they were and named in the outcome. The source field never changes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/grades/class_view.h"

namespace mv {

// One variant of the transfer.
struct TransferTarget {
  std::string_view sourceField;  // PROJEKTDEZ, SCHNITT_HS, PRAESDEZ
  std::string_view key;          // settings-store key with the grade field: GLTOP, GGDG, GLPRAES
  std::string_view doneText;     // "Eintragung beendet. …"
  std::string_view missingText;  // "Das Fach … muss im Fächerkanon ausgewählt sein …"
  std::string_view subject;      // "LTOP", "GDG", "LPRAES"
};
extern const TransferTarget kTransferLtop;
extern const TransferTarget kTransferGdg;
extern const TransferTarget kTransferLpraes;

// The whole grade of a decimal grade: "" for 0, the nearest whole number (halves up) above 0, and
// nothing (leave the grade) below 0.
std::optional<std::string> wholeGradeOf(double decimal);

struct TransferOutcome {
  bool declined = false;             // the overwrite question answered "Nein": nothing written
  int written = 0;                   // pupils whose grade was written or emptied
  std::vector<std::string> failed;   // "Zuname, Vorname" of pupils not written
};

// Writes the whole grades into gradeField for the pupils of condition, in the pupil order. confirm is
// asked once with the number of grades it would empty or change; false declines.
TransferOutcome transferWholeGrades(const ClassCondition& condition, std::string_view sourceField,
                                    std::string_view gradeField, const std::function<bool(int)>& confirm);

// The overwrite question for n grades in the subject's column.
std::string overwriteQuestion(int n, std::string_view subject);
// The closing message: the done text, and the pupils not written when there are any.
std::string transferMessage(const TransferTarget& target, const TransferOutcome& outcome);

}  // namespace mv
