// The program's own layout of the user log's report "!PROTOK1.RPT": a list over the records of the
// log's print copy (the header left out by the print's filter), one row per work period, under the
// name of the user who prints (the report variable "ComputerName").
#include "users/user_log.h"

#include "core/common/list_report.h"
#include "data/school_files.h"

namespace mv {

platform::Status writeUserLogReport(std::string_view folder) {
  ListReport r;
  r.title = "Benutzerprotokoll";
  r.fontSize = 9;
  r.lineId = "Gedruckt";
  r.line = "Gedruckt von: {{ComputerName}}";
  r.lineHeight = 5;
  r.tableTop = 32;
  r.bandFirst = "#ffffff";
  r.bandSecond = "#ececec";
  r.columns = {{26, "Wochentag", "TAG"}, {26, "Beginn", "SDATUM"}, {16, "um", "STZEIT"},
               {26, "Ende", "EDATUM"},  {16, "um", "EZEIT"},      {60, "Benutzer", "BENUTZER"}};
  return writeListReport(folder, userLogReport(), r);
}

}  // namespace mv
