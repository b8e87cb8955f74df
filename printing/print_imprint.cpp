// The fill of a print without grades (see print_imprint.h).
#include "printing/print_imprint.h"

#include "data/lookup_tables.h"
#include "platform/runtime/date.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::Usual;

FillOutcome FILLZEUGNISDBF_EINDRUCK(const PrintTable& table, bool pupilData, const PupilCondition& condition) {
  // The ordinary fill has to come first, as it appends the records that are emptied below. The
  // walk then covers the whole table, so records of an earlier fill are emptied as well.
  FillOutcome outcome = FILLZEUGNISDBF(table, condition);
  if (!outcome.filled) return outcome;
  std::vector<std::string> emptied = {"VERHALTEN", "MITARBEIT"};
  for (const SubjectColumns& s : table.layout.graded) {
    emptied.push_back(s.column);
    emptied.push_back(s.level);
  }
  for (const SubjectColumns& s : table.layout.verbal) {
    emptied.push_back(s.column);
    emptied.push_back(s.note);
    emptied.push_back(s.level);
  }
  if (!pupilData) emptied.insert(emptied.end(), {"ZUNAME_S", "VORNAME_S", "GEBURTSORT", "RELUNTER", "BESTE_MSG"});
  auto print = openShared(table.path);
  if (!print) {
    outcome.filled = false;
    return outcome;
  }
  for (print->GOTOP(); !print->EOF(); print->SKIP(1)) {
    for (const std::string& field : emptied) {
      // Columns without a name or absent from the table are passed over, so one list serves tables
      // with differing subjects.
      if (!field.empty() && print->FIELDPOS(field) > 0) print->FIELDPUT(field, Usual(std::string()));
    }
    if (!pupilData) {
      // Written without a look at FIELDPOS, because these three belong to the fixed head and tail
      // that planPrintTable gives each layout.
      print->FIELDPUT("GEB_DATUM", Usual(platform::Date()));
      print->FIELDPUT("PROJEKTDEZ", Usual(0.0));
      print->FIELDPUT("SCHNITT_HS", Usual(0.0));
    }
  }
  print->COMMIT();
  return outcome;
}

}  // namespace mv
