// The averages and marks of a grade list (see grade_list_averages.h).
#include "printing/grade_list_averages.h"

#include "core/settings/globals.h"
#include "core/startup/conventions.h"
#include "data/lookups_grades.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "printing/print_forms.h"

namespace mv {

using platform::ALLTRIM;
using platform::DBSERVER;
using platform::Usual;

namespace {

// The first field of the subject columns (after the 14 head fields).
constexpr size_t kFirstSubjectField = 15;

// An empty text is refused, and so is one with a sign, comma or blank: "00" passes, "2-" and "2,5"
// do not.
bool digitsOnly(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

GradeValues gradeListValues(int64_t classId) {
  GradeValues values;
  // Dropping values of 0 and below is what lets lineAverage take a value of 0 as "not in the
  // table".
  for (const GradeValue& v : GET_ANOTENWERT(classId))
    if (v.value > 0) values.push_back(v);
  SETGLOBAL(key::ANOTENWERT, gradeValuesToUsual(values));
  return values;
}

std::vector<SlotColumn> slotColumns(const platform::DbStruct& fields, const GradeListPlan* plan) {
  std::vector<SlotColumn> columns;
  // i counts from 0 while field positions count from 1. A field of another type uses up no slot:
  // with fields 15 and 17 of type C and 16 numeric, the first two slots get positions 15 and 17.
  for (size_t i = kFirstSubjectField - 1; i < fields.size() && columns.size() < kGradeListSlots; ++i) {
    if (fields[i].type != 'C' && fields[i].type != 'c') continue;
    SlotColumn c;
    c.position = static_cast<int>(i + 1);
    c.heading = fields[i].name;
    if (plan) {
      for (const GradeListColumn& p : plan->columns) {
        if (platform::UPPER(p.field) != platform::UPPER(fields[i].name)) continue;
        c.heading = p.heading;
        c.weight = static_cast<double>(p.weight);
        c.core = p.core;
        break;
      }
    }
    columns.push_back(std::move(c));
  }
  return columns;
}

// At the end of the table the headings, weights and core flags are still filled, while grades stay
// empty and marks 0. Slots beyond the given columns keep their defaults.
GradeListSlots lineSlots(const DBSERVER& table, const std::vector<SlotColumn>& columns, const GradeValues& values,
                         double threshold) {
  GradeListSlots gradeSlots;
  const bool onRecord = !table.EOF();
  for (size_t k = 0; k < columns.size() && k < kGradeListSlots; ++k) {
    const SlotColumn& c = columns[k];
    gradeSlots.names[k] = c.heading;
    gradeSlots.weights[k] = c.weight;
    gradeSlots.cores[k] = c.core ? 1 : 0;
    if (!onRecord) continue;
    gradeSlots.grades[k] = ALLTRIM(platform::ASSTRING(table.FIELDGET(c.position)));
    gradeSlots.marks[k] = GETNOTENWERT(gradeSlots.grades[k], values) >= threshold ? 1 : 0;
  }
  return gradeSlots;
}

// With values 2.0 at weight 2 and 5.0 at weight 1, sum is 9 and weights 3, so the mean is 3.0; at
// threshold 5.0 only the second slot is marked.
LineAverage lineAverage(const GradeListSlots& gradeSlots, const GradeValues& values, double threshold, bool pointsClass) {
  LineAverage out;
  double sum = 0;
  double weights = 0;
  for (size_t k = 0; k < kGradeListSlots && k < gradeSlots.grades.size(); ++k) {
    const std::string grade = ALLTRIM(gradeSlots.grades[k]);
    // The second test rescues a "0" in a points class; "sg" reads as 0 and is not all digits, so
    // it is passed over without a note.
    const bool counts = textToNumber(grade) != 0 || (pointsClass && digitsOnly(grade));
    if (!counts) continue;
    const double value = GETNOTENWERT(grade, values);
    // The value table holds only values above 0: 0 means the grade is not in it.
    if (value <= 0) {
      out.unknown.push_back(grade);
      continue;
    }
    if (value >= threshold) out.marks[k] = 1;
    const double weight = k < gradeSlots.weights.size() ? gradeSlots.weights[k] : 0;
    sum += value * weight;
    weights += weight;
  }
  // Without any weight the average stays empty, which avoids a division by 0 and makes averagePass
  // leave Schnitt alone.
  if (weights != 0) out.average = KORREKT2(sum / weights);
  return out;
}

AveragePass averagePass(const std::string& path, const GradeListPlan& plan, const GradeValues& values,
                        double threshold, bool pointsClass) {
  AveragePass pass;
  DBSERVER list(path, /*shared=*/true);
  if (!list.USED()) return pass;
  list.SETORDER(printTableOrder());
  const std::vector<SlotColumn> columns = slotColumns(list.DBSTRUCT(), &plan);
  bool ok = list.GOTOP();
  // Read once before the loop because the loop body never runs on an empty table, and the caller
  // still needs the headings and weights.
  pass.gradeSlots = lineSlots(list, columns, values, threshold);
  for (; ok && !list.EOF(); ok = list.SKIP(1)) {
    pass.gradeSlots = lineSlots(list, columns, values, threshold);
    const LineAverage line = lineAverage(pass.gradeSlots, values, threshold, pointsClass);
    // lineSlots marks any grade whose value reaches the threshold; here only counted grades keep a
    // mark, so a word such as "sg" loses one it got from the value table.
    pass.gradeSlots.marks = line.marks;
    for (const std::string& grade : line.unknown) {
      pass.notes.push_back("Notenliste: die Note \"" + grade + "\" von " + ALLTRIM(list.FIELDGET("Zuname_s").asString()) +
                           ", " + ALLTRIM(list.FIELDGET("Vorname_s").asString()) +
                           " steht nicht in der Notenwert-Tabelle und zählt nicht zum Durchschnitt.");
    }
    // The write is tried only when there is an average, and only a successful write is counted.
    if (line.average && list.FIELDPUT("Schnitt", Usual(*line.average))) ++pass.written;
  }
  list.COMMIT();
  pass.done = true;
  return pass;
}

}  // namespace mv
