// The program's own list reports ("versetzung.rpt", "!PROTOK1.RPT"): one A4 page layout of the report
// format "mrv-report" for a list over one table: a title on the first page, the title with
// " (Fortsetzung)" on the following ones, one line of text below it, a banded table with a repeated
// header whose columns show one field each, and the page number at the foot. One writer for them all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv {

struct ListReportColumn {
  int width;           // millimetres
  std::string header;  // bold
  std::string field;   // the field shown in the column's body
};

struct ListReport {
  std::string title;
  int fontSize = 10;          // of the whole report
  std::string lineId;         // the line below the title: its object id,
  std::string line;           // its text (report variables in {{ }}),
  int lineHeight = 6;         // its height in millimetres
  int lineFontSize = 0;       // and its font size (0: the report's)
  int tableTop = 33;          // top of the table in millimetres
  std::string bandFirst;      // the rows' alternating colours ("#rrggbb")
  std::string bandSecond;
  std::vector<ListReportColumn> columns;
};

// The layout text of the report.
std::string listReportLayout(const ListReport& report);

// Writes the report's layout as fileName into folder (which must exist), replacing a file of that name
// whole or not at all.
platform::Status writeListReport(std::string_view folder, std::string_view fileName, const ListReport& report);

}  // namespace mv
