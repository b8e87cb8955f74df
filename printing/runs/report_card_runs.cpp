// The report-card print runs (see report_card_runs.h).
#include "printing/runs/report_card_runs.h"

#include <QDir>
#include <QString>

#include "core/messages/messages.h"
#include "core/shell/winshell.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "platform/report/report_codes.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "printengine/designer_commands.h"
#include "printing/print_forms.h"
#include "printing/print_messages.h"
#include "printing/print_table.h"

namespace mv {

namespace report = platform::report;
using platform::ALLTRIM;
using platform::UPPER;
using report::ReportJob;

namespace {

// Turns a filled print table and a form file into a run on the shell's report job, with the
// preview as destination. Both class runs go through classRun and differ in the declaration
// callback, filter, working folder and description they pass; the preview command sets up its own
// run because it limits the records and also knows list forms. runGround gathers project, job and
// table before either starts, and tellRunFailure gets the outcome afterwards. List forms depend on
// a declaration installed through setListPreviewDeclaration, which is shared by the whole program.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The static is created on first use, so a declaration can be installed at start-up whatever the
// order of static initialisation. It is empty until then.
ListPreviewDeclaration& listPreviewDeclaration() {
  static ListPreviewDeclaration installed;
  return installed;
}

// The preview folder of the report-card runs: the system's temporary folder, else the school root.
QString previewFolder() {
  const QString temp = QDir::tempPath();
  return !temp.isEmpty() && QDir(temp).exists() ? temp : q(schoolRoot());
}

// What every run needs before its start: the project, the shell's job and the print table.
struct RunGround {
  // The table is owned here and goes away with the struct, so an early return drops it as well;
  // the job stays the shell's and is only borrowed.
  QString project;
  ReportJob* job = nullptr;
  std::unique_ptr<platform::DBSERVER> table;
};
// Nothing (after the message of whatever is missing) when one of them is not there.
std::optional<RunGround> runGround(WINSHELL& shell, std::string_view formFile, int projectType,
                                   std::string_view tableName, int& code) {
  RunGround g;
  const std::optional<QString> project = formProject(formFile, projectType);
  // The code is set before the step it belongs to: a refused form name returns kProjectMissing, a
  // missing job or table kBadCall. After success its value means nothing.
  code = report::kProjectMissing;
  if (!project) return std::nullopt;
  g.project = *project;
  code = report::kBadCall;
  g.job = jobOrNotice(shell);
  if (!g.job) return std::nullopt;
  g.table = openPrintTable(tableName);
  if (!g.table) return std::nullopt;
  return g;
}

// The class run with its declaration (LLDEFINEDATA or LLDEFINEDATA_EINDRUCK) and its description.
using RecordDeclaration = std::function<void(ReportJob& job, const TableStructure& structure,
                                             const platform::DBSERVER& table)>;
// Prints the table's records in pupil order, narrowed by the filter if one is given. declareRecord
// is called back while runCardPrint works, so whatever it captures must live until that returns.
PrintOutcome classRun(WINSHELL& shell, std::string_view className, std::string_view formFile,
                      const PrintRecordFilter& filter, const QString& workingFolder, std::string_view description,
                      const RecordDeclaration& declareRecord) {
  const int type = ISLABEL(formFile) ? report::kProjectLabel : report::kProjectCard;
  int code = 0;
  std::optional<RunGround> ground = runGround(shell, formFile, type, className, code);
  if (!ground) return PrintOutcome::notRun(code);
  ReportJob* job = ground->job;
  std::unique_ptr<platform::DBSERVER>& table = ground->table;
  table->SETORDER(printTableOrder());
  if (filter) {
    const platform::DBSERVER& t = *table;
    // The expression record is ignored, because the filter looks at the table itself on its
    // current record. t is held by reference, which works since ground keeps the table to the end
    // of this method; filter is copied.
    table->SETFILTER([&t, filter](const platform::ExprRecord&) { return filter(t); }, {});
  }
  const TableStructure structure = structureOf(*table);
  PrintRun run;
  run.projectType = type;
  run.project = ground->project;
  run.destination = report::kToPreview;
  run.workingFolder = workingFolder;
  platform::DBSERVER& t = *table;
  const PrintOutcome outcome =
      runCardPrint(*job, run,
                   tableRecords(t, [&](ReportJob& j) { declareRecord(j, structure, t); }));
  tellRunFailure(outcome, className, description);
  return outcome;
}

}  // namespace

// The project of a form file inside the forms folder; nothing (after a message) for a name with a
// folder part or "..". An empty name is handed on, so the engine reports the missing form.
std::optional<QString> formProject(std::string_view formFile, int projectType) {
  const std::string name = ALLTRIM(formFile);
  if (name.empty()) return q(formsFolder());
  const std::optional<std::string> bare = bareFormFile(name, projectType);
  if (!bare) {
    SHOWATTENTION("Der Formularname \"" + name +
                      "\" ist ungültig.\r\nErlaubt ist nur ein Dateiname im Formularverzeichnis, ohne Ordner und ohne "
                      "\"..\".\r\n\r\nAusdruck nicht möglich.",
                  "Hinweis");
    return std::nullopt;
  }
  return q(inFormsFolder(*bare));
}

PrintOutcome ZEUGNISDRUCK(WINSHELL& shell, std::string_view className, std::string_view formFile,
                          const ReportParameters& parameters, const PrintRecordFilter& filter) {
  const std::string name(className);
  return classRun(shell, className, formFile, filter, previewFolder(), FORMULARBESCHREIB(formFile),
                  [&](ReportJob& job, const TableStructure& s, const platform::DBSERVER& table) {
                    LLDEFINEDATA(job, false, s, table, name, parameters);
                  });
}

PrintOutcome ZEUGNISDRUCK_EINDRUCK(WINSHELL& shell, std::string_view className, std::string_view formFile,
                                   const ImprintChoice& imprint, const ReportParameters& parameters) {
  const std::string name(className);
  // With an empty filter SETFILTER is skipped, so the fill alone decides which pupils print. The
  // fixed description takes the place of the FORMULARBESCHREIB lookup.
  return classRun(shell, className, formFile, {}, QString(), kUnknownFormDescription,
                  [&](ReportJob& job, const TableStructure& s, const platform::DBSERVER& table) {
                    LLDEFINEDATA_EINDRUCK(job, false, s, table, name, parameters, imprint);
                  });
}

ListPreviewDeclaration setListPreviewDeclaration(ListPreviewDeclaration declaration) {
  // The swap leaves the former declaration in the parameter, so the caller gets it back and can
  // restore it. Passing an empty one brings back the not-built notice.
  std::swap(listPreviewDeclaration(), declaration);
  return declaration;
}

PrintOutcome ZEUGNISDRUCKVORSCHAU(WINSHELL& shell, std::string_view formFile, std::string_view tableName,
                                  const ReportParameters& parameters) {
  const std::string upper = UPPER(formFile);
  // The test looks at the name's text anywhere, so "a.lbl.lst" counts as a label and a name
  // without extension as a card. classRun knows only label and card.
  const int type = upper.find(".LBL") != std::string::npos   ? report::kProjectLabel
                   : upper.find(".LST") != std::string::npos ? report::kProjectList
                                                              : report::kProjectCard;
  // Checked before anything is opened; calling an empty std::function would throw
  // std::bad_function_call.
  if (type == report::kProjectList && !listPreviewDeclaration()) {
    shell.showNotBuiltNotice();
    return PrintOutcome::notRun(report::kBadCall);
  }
  int code = 0;
  std::optional<RunGround> ground = runGround(shell, formFile, type, tableName, code);
  if (!ground) return PrintOutcome::notRun(code);
  ReportJob* job = ground->job;
  std::unique_ptr<platform::DBSERVER>& table = ground->table;
  const std::string description = FORMULARBESCHREIB(formFile);
  // Unlike classRun, no order or filter is set on the table, so the sample is simply its first
  // records.
  const TableStructure structure = structureOf(*table);
  const std::string name(tableName);
  PrintRun run;
  run.projectType = type;
  run.project = ground->project;
  run.destination = report::kToPreview;
  run.workingFolder = q(schoolRoot());
  platform::DBSERVER& t = *table;
  PrintOutcome outcome;
  if (type == report::kProjectList) {
    const ListPreviewDeclaration& declare = listPreviewDeclaration();
    outcome = runListPrint(*job, run, tableRecords(t, [&](ReportJob& j) { declare(j, true, structure, t, name); }, 1,
                                                   /*atLeastOne=*/true));
  } else {
    outcome = runCardPrint(*job, run,
                           tableRecords(t, [&](ReportJob& j) { LLDEFINEDATA(j, false, structure, t, name, parameters); },
                                        type == report::kProjectLabel ? 2 : 1, /*atLeastOne=*/true));
  }
  tellRunFailure(outcome, tableName, description);
  return outcome;
}

// Searches the class table from the top and takes the first match. If the table cannot be opened
// or nothing matches, p comes back with its defaults.
PrintParameters classParametersOfTable(std::string_view tableName) {
  PrintParameters p;
  const std::string wanted = UPPER(printTableBaseName(tableName));
  auto classes = openDeclared<DBKLASSEN_VO>(classTablePath(), true);
  if (!classes) return p;
  for (classes->GOTOP(); !classes->EOF(); classes->SKIP(1)) {
    const std::string name = ALLTRIM(classes->KLASSE());
    // Both names go through printTableBaseName and UPPER, so they are compared in the same form.
    // Blank class names are passed over, because an empty table name could otherwise match such a
    // record.
    if (name.empty() || UPPER(printTableBaseName(name)) != wanted) continue;
    p.Klassenlehrer = ALLTRIM(classes->KUERZEL1());
    p.Klassenstufe = classes->STUFE();
    p.BildungsgangID = classes->ID_BILD();
    p.Zentriert = classes->ZENTRIERT();
    p.Wappen = classes->WAPPEN();
    break;
  }
  return p;
}

}  // namespace mv
