// The program's own layout of "versetzung.rpt" (see promotion_report.h), a list report of core/common/list_report.h.
#include "assessment/promotion_report.h"

#include <string>

#include "assessment/dlgversetzung.h"
#include "core/common/list_report.h"

namespace mv {

platform::Status writePromotionReport(std::string_view folder) {
  ListReport r;
  r.title = "Nicht versetzte Schülerinnen und Schüler";
  r.fontSize = 10;
  r.lineId = "Klasse";
  r.line = "Klasse: {{Klasse}}";
  r.lineHeight = 6;
  r.lineFontSize = 11;
  r.tableTop = 33;
  r.bandFirst = "#c5f0ff";
  r.bandSecond = "#ffffff";
  r.columns = {{40, "Zuname", "ZUNAME_S"}, {40, "Vorname", "VORNAME_S"}, {90, "Grund", "GRUND"}};
  return writeListReport(folder, kPromotionReportFile, r);
}

}  // namespace mv
