// The print of a class's cover or supplement sheets (see sheet_print.h).
#include "printing/runs/sheet_print.h"

#include "data/lookups_classes.h"
#include "printing/print_fill.h"
#include "printing/print_table.h"
#include "printing/runs/report_card_runs.h"

namespace mv {

// Prints a class on a cover or supplement sheet: it builds the class's print table, fills it
// without a form condition so that pupils of different forms are all included, and runs
// ZEUGNISDRUCK on it before the release.
void printClassSheets(WINSHELL& shell, const SheetPrint& print) {
  const bool communitySchool = print.kind == SheetKind::Supplement && ISTGMSSONDERFALL(print.classId);
  std::optional<PrintTable> table = communitySchool ? CREATEZEUGDBF_GMS(print.classId) : CREATEZEUGDBF(print.classId);
  if (!table) return;
  const std::string& className = print.className.empty() ? table->className : print.className;
  if (!className.empty()) {
    const FillOutcome filled = communitySchool ? FILLZEUGNISDBF_GMS(className, print.classId) : FILLZEUGNISDBF(*table);
    if (filled.filled) {
      // ReportParameters::of takes a FormEntry, so the sheet's values are packed into one here
      // instead of being looked up by form id.
      FormEntry sheet;
      sheet.found = true;
      sheet.DATEINAME = print.file;
      sheet.FONTNAME = print.values.fontName;
      sheet.FONTSIZE = static_cast<int64_t>(print.values.fontSize);
      sheet.AUSDRUCK = print.values.ausdruck;
      ZEUGNISDRUCK(shell, className, print.file, ReportParameters::of(table->parameters, sheet));
    }
  }
  table->release();
}

}  // namespace mv
