// Registration of the report printing's runs (see registration.h).
#include "printing/runs/registration.h"

#include "assessment/learning_progress.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "forms/form_services.h"
#include "platform/runtime/strings.h"
#include "printengine/dlgnachdruck.h"
#include "printing/print_forms.h"
#include "printing/runs/entry_print_services.h"
#include "printing/runs/grade_list_runs.h"
#include "printing/runs/report_card_command.h"
#include "printing/runs/report_card_runs.h"
#include "printing/runs/assessment_sheet_print.h"
#include "printing/runs/index_card_run.h"
#include "printing/runs/sheet_print.h"
#include "printing/runs/teacher_print_runs.h"
#include "printing/sample_table.h"

namespace mv {

using platform::Usual;

namespace {

// The catalogue entry of the form of that file (first match, trimmed, any case); the defaults when
// the catalogue has none.
FormEntry formEntryOfFile(const std::string& file) {
  // Returned unchanged both when the catalogue cannot be opened and when no row matches.
  FormEntry entry;
  auto forms = openDeclaredIfExists<DBFORMULARE_VO>(formsTablePath(), true);
  if (!forms) return entry;
  const std::string wanted = platform::UPPER(platform::ALLTRIM(file));
  // The row serves only to find the form's id; the entry itself is then read by that id. The
  // search ends at the first match, so a second row with the same file name has no effect.
  for (forms->GOTOP(); !forms->EOF(); forms->SKIP(1)) {
    if (platform::UPPER(platform::ALLTRIM(forms->DATEINAME().asString())) == wanted)
      return formEntry(forms->ID_FORM().asInteger());
  }
  return entry;
}

// Arguments by position: form file, table, font name, font size, print setting. The catalogue
// entry supplies the last three and the arguments override it. A form or table that is not text
// becomes an empty string.
Usual previewCommand(WINSHELL& shell, const Usual& argument) {
  auto arg = [&argument](size_t i) -> const Usual& { return argumentAt(argument, i); };
  const std::string form = arg(0).isString() ? arg(0).asString() : std::string();
  const std::string table = arg(1).isString() ? arg(1).asString() : std::string();
  FormEntry entry = formEntryOfFile(form);
  if (arg(2).isString() && !platform::ALLTRIM(arg(2).asString()).empty()) entry.FONTNAME = platform::ALLTRIM(arg(2).asString());
  // A blank font name or a size of 0 keeps the catalogue's value, but for AUSDRUCK below any
  // number counts. The trailing arguments "", 0, 0 thus leave the font alone and set AUSDRUCK to
  // 0.
  if (arg(3).isNumber() && arg(3).asFloat() != 0) entry.FONTSIZE = arg(3).asInteger();
  if (arg(4).isNumber()) entry.AUSDRUCK = arg(4).asInteger();
  // The class parameters are derived from the table's name, as the command gets no class id.
  const PrintOutcome o = ZEUGNISDRUCKVORSCHAU(shell, form, table, ReportParameters::of(classParametersOfTable(table), entry));
  // True only for a run that ended with the OK code; every other outcome gives the caller false.
  return Usual(o.code == platform::report::kOk);
}

}  // namespace

// Fills the service slots through which other modules reach the report printing, and registers its
// shell commands. Until it has run, those slots do not hold the functions set here.
void registerReportPrintCommands() {
  // The preview of ".lst" forms declares the record as the learning-progress reports do.
  setListPreviewDeclaration([](platform::report::ReportJob& job, bool listFields, const TableStructure& structure,
                               const platform::DBSERVER& table, std::string_view) {
    return LLDEFINEDATA_LERNSTAND(job, listFields, structure, table);
  });
  formServices().printReportCards = printReportCards;
  // The sample tables end their hold at once: the preview or designer opens "Temp" by name, and while
  // it has it open another workstation's build finds it in use.
  auto built = [](std::optional<PrintTable> table) {
    // Turns the optional table into the yes or no the form services expect; no table means there
    // is no hold to end.
    if (!table) return false;
    table->release();
    return true;
  };
  // The helper is captured by copy, because the stored function outlives this one and a reference
  // would dangle.
  formServices().createSampleTable = [built](int64_t track, int64_t level) {
    return built(CREATEZEUGDBF_DUMMY(track, level));
  };
  formServices().createCoverSample = [built] { return built(CREATEZEUGDBF_DUMMY2()); };
  formServices().createSupplementSample = [built] { return built(CREATEZEUGDBF_BEIBLATT()); };
  formServices().printSheets = printClassSheets;
  provideAssessmentSheetCommands();
  registerIndexCardPrintCommands();
  // The reprint needs the table's parameters and not just success, so the shared helper does not
  // fit. The hold is ended here as well, and the parameters are still read from the table object
  // afterwards.
  reprintServices().createSampleTable = [](int64_t track, int64_t level) -> std::optional<PrintParameters> {
    std::optional<PrintTable> table = CREATEZEUGDBF_DUMMY(track, level);
    if (!table) return std::nullopt;
    table->release();
    return table->parameters;
  };
  // The window handed over is not used: the preview needs the shell, and without a current one
  // nothing opens.
  reprintServices().preview = [](platform::gui::WINDOW&, const std::string& form, const std::string& table,
                                 const ReportParameters& parameters) {
    if (WINSHELL* shell = currentShell()) ZEUGNISDRUCKVORSCHAU(*shell, form, table, parameters);
  };
  CommandRegistry::instance().registerCommand("ZEUGNISDRUCKVORSCHAU", previewCommand);
  // The remaining runs register their own commands and services.
  registerGradeListCommands();
  registerTeacherPrintCommands();
  provideEntryPrintServices();
}

}  // namespace mv
