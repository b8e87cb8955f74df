// The learning-progress reports' data declaration and designer (see learning_progress.h).
#include "assessment/learning_progress.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>

#include "core/messages/messages.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "platform/report/report_codes.h"
#include "platform/report/report_job.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "printengine/report_engine.h"

namespace mv {

namespace report = platform::report;

namespace {

// Hands the current record of a class print table to a report job and opens the list designer on a
// chosen layout. LLDESIGNLIST_LERNSTAND settles the job, the table and the project name in that
// order, and each failure returns its own outcome before the designer opens.
// LLDEFINEDATA_LERNSTAND then declares the columns, after which the table is no longer needed.
DesignResult outcome(DesignOutcome o) {
  DesignResult r;
  r.outcome = o;
  return r;
}

}  // namespace

bool LLDEFINEDATA_LERNSTAND(report::ReportJob& job, bool asList, const TableStructure& structure,
                            const platform::DBSERVER& table) {
  // The smaller count bounds the loop: with 12 described and 10 real columns, 10 are declared and
  // neither side is read past its end.
  const int count = static_cast<int>(std::min<size_t>(structure.size(), static_cast<size_t>(table.FCOUNT())));
  for (int k = 1; k <= count; ++k) {
    // Table fields count from 1, the structure's vectors from 0.
    const size_t i = static_cast<size_t>(k - 1);
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(structure.types[i])));
    const report::Declared value = convertField(table, k, structure.names[i], letter, structure.decimals[i]);
    const int code = !asList         ? job.defineVariable(value.name, value.value, value.type)
                     : letter == 'M' ? job.defineField(QStringLiteral("MeinText"), value.value, value.type)
                                     : job.defineField(value.name, value.value, value.type);
    // Stops at the first refusal; columns declared before it are not withdrawn here.
    if (code < 0) return false;
  }
  return true;
}

DesignResult LLDESIGNLIST_LERNSTAND(WINSHELL& shell, std::string_view className, bool useClassForm, int64_t classId,
                                    std::string_view fileName) {
  report::ReportJob* job = jobOrNotice(shell);
  if (!job) return outcome(DesignOutcome::NoJob);
  std::unique_ptr<platform::DBSERVER> table = openPrintTable(className);
  if (!table) return outcome(DesignOutcome::NoTable);
  std::string project = platform::ALLTRIM(fileName);
  // The class's own form replaces fileName entirely, and it passes the same bare-name check below.
  if (useClassForm) {
    project = GETFORMULAR(shell, classId);
    if (project.empty()) {
      table->CLOSE();
      SHOWINFO(kNoClassFormText, "Info");
      return outcome(DesignOutcome::NoForm);
    }
  }
  // The project must stay inside the forms folder: a bare name, ".lst" added when it has no extension.
  const std::optional<std::string> bare = bareFormFile(project, report::kProjectList);
  if (!bare) {
    table->CLOSE();
    SHOWATTENTION("Der Dateiname \"" + project +
                      "\" ist kein gültiger Name im Formularverzeichnis. Der Designer wird nicht geöffnet.",
                  "Hinweis");
    return outcome(DesignOutcome::BadName);
  }
  job->setOption(20, 1);
  job->beginFields();
  const bool declared = LLDEFINEDATA_LERNSTAND(*job, true, structureOf(*table), *table);
  // The values are already with the job, so the table is not held open while the user works in the
  // designer.
  table->CLOSE();
  if (!declared) return outcome(DesignOutcome::Refused);
  // Prohibitions must be set before the design call, which they are meant to restrict.
  for (int action : formDesignerProhibitions()) job->prohibitAction(action);
  DesignResult r;
  r.project = QString::fromStdString(formsFolder() + *bare);
  // The designer's return code is passed on as it is; outcome keeps its default here.
  r.designCode = job->design(&shell, QStringLiteral("Designer"), report::kProjectList, r.project);
  return r;
}

}  // namespace mv
