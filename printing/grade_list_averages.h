// The averages and marks of a grade list (grade_list_table.h): the grade-value table of the class's
// grade type, the 25 slots a list line shows (subject heading, grade, weight, mark, core flag), the
// weighted average of each pupil written into Schnitt, and the marks of poor grades.
//
// Slots: slot k (1..25) belongs to the k-th subject column, the k-th character field from field 15 on;
// a 26th column and all further ones take part in no slot, average or mark. Heading, weight and core
// flag of a slot are those of the plan's column of that field name (so they follow their own subject,
// in plain and community-school classes alike); a column the plan does not know has its field name as
// heading, weight 0 and no core flag.
//
// Counting rule of the average: a grade counts when its text read as a number from its start (decimal
// comma) is not 0: "2-" counts as a 2, "2,5" as 2.5; "sg", "G2", "" and "0" do not count. In a points
// class (grade type "P") a grade that reads 0 but is written with digits only ("0", "00") counts too,
// since 0 points is a real grade.
//   OPEN QUESTION TO THE OWNER: for points classes the marking rule "value >= threshold" is kept as it
//   is for grades; it marks the poor grades only when the points' NOTENWERT holds a grade equivalent
//   (0 points = 6.0) and not the points themselves. The tests record this rule as built.
// A counted grade takes its value from the grade-value table (GETNOTENWERT): sum += value × weight,
// weight sum += weight, and its mark is 1 when the value is at least the threshold (GETNOTEDEZIMAL).
// A counted grade that the table does not hold is left out of sum and weights (it would otherwise
// count as 0, the best grade) and named in the pass's notes. With a weight sum other than 0 the
// average is KORREKT2(sum / weight sum); otherwise Schnitt keeps the value the fill copied from the
// pupil. A subject of weight 0 takes no part in the average; its grade is still marked.
//
// The print run marks every grade whose value reaches the threshold, counted or not (lineSlots).
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/lookups_grades.h"
#include "platform/table/dbf_layout.h"
#include "printing/grade_list_table.h"

namespace mv::platform {
class DBSERVER;
}

namespace mv {

inline constexpr size_t kGradeListSlots = 25;

// The five slot arrays of a grade-list line, each of exactly 25 entries.
struct GradeListSlots {
  std::vector<std::string> names = std::vector<std::string>(kGradeListSlots);
  std::vector<std::string> grades = std::vector<std::string>(kGradeListSlots);
  std::vector<double> weights = std::vector<double>(kGradeListSlots, 0.0);
  std::vector<int64_t> marks = std::vector<int64_t>(kGradeListSlots, 0);
  std::vector<int64_t> cores = std::vector<int64_t>(kGradeListSlots, 0);
};

// One subject column that takes a slot.
struct SlotColumn {
  int position = 0;     // field position in the table (from 1)
  std::string heading;  // the plan's heading, else the field name
  double weight = 0;
  bool core = false;
};

// The grade-value table of the class's grade type: {NOTE, NOTENWERT} of the grade words whose value is
// above 0, in order "Note"; empty for a class without grade type. Stored under ANOTENWERT too.
GradeValues gradeListValues(int64_t classId);

// The columns that take slots in a table of these fields (at most 25); plan may be null.
std::vector<SlotColumn> slotColumns(const platform::DbStruct& fields, const GradeListPlan* plan);
// The slots of the table's current record: names, weights and cores from the columns, the grades
// (trimmed) from the record, and mark k = 1 when the grade's value is at least the threshold.
GradeListSlots lineSlots(const platform::DBSERVER& table, const std::vector<SlotColumn>& columns,
                         const GradeValues& values, double threshold);

// The average of one line by the counting rule above; nothing when no weight counted. Marks of the
// counted grades go into marks (when given, 25 entries), unknown grades into unknown.
struct LineAverage {
  std::optional<double> average;   // KORREKT2 of the weighted mean
  std::vector<int64_t> marks = std::vector<int64_t>(kGradeListSlots, 0);  // counted grades at the threshold
  std::vector<std::string> unknown;  // counted grade texts the value table lacks
};
LineAverage lineAverage(const GradeListSlots& gradeSlots, const GradeValues& values, double threshold, bool pointsClass);

// The average pass over the grade-list table at path, in the pupils' order of GETSORTIERUNG: writes
// each pupil's average into Schnitt. Its slots are those of the record processed last (the empty
// slots, with the names, weights and cores, for a table without records); its notes name the unknown
// grades, pupil by pupil.
struct AveragePass {
  bool done = false;  // false: the table did not open
  GradeListSlots gradeSlots;
  int64_t written = 0;             // averages written
  std::vector<std::string> notes;  // German
};
AveragePass averagePass(const std::string& path, const GradeListPlan& plan, const GradeValues& values,
                        double threshold, bool pointsClass);

}  // namespace mv
