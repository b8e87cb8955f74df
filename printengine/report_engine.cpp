// The shell's report-engine job and the call protocols (see report_engine.h).
#include "printengine/report_engine.h"

#include <QDebug>

#include "core/errors/errorlog.h"
#include "core/messages/messages.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "platform/report/engine_job.h"
#include "platform/table/dbserver.h"
#include "printing/print_messages.h"

namespace mv {

namespace report = platform::report;
using report::ReportJob;

namespace {

// The function-local static is built on first use and handed out by reference, so
// setReportJobFactory can exchange it in place. Until something is set it is an empty function.
ReportJobFactory& jobFactory() {
  static ReportJobFactory factory;
  return factory;
}

// An empty factory tests false and leads to the default job. A factory that is set may still
// return null, which openShellJob checks.
std::unique_ptr<ReportJob> makeJob() {
  if (jobFactory()) return jobFactory()();
  return std::make_unique<report::ReportEngineJob>();
}

// A run call may answer -998 for ever only through a fault of the engine; the protocols give up after
// this many pages for one record, row or table end.
constexpr int kMaxPagesPerCall = 1000;

// Multiplying before the integer division keeps the result useful: 1 of 3 gives 33, where 1 / 3 *
// 100 would give 0. A count of 0 gives 100 instead of a division by zero.
int percentOf(int64_t done, int64_t count) { return count > 0 ? static_cast<int>(done * 100 / count) : 100; }

// kNewPage would count as an end here too, so the print loops resolve it before they store a code
// in the outcome.
bool runEnds(int code) { return code != report::kOk; }

// After the run: end it always, show and remove the preview when the run into the preview was sound.
void finishRun(ReportJob& job, const PrintRun& run, PrintOutcome& outcome) {
  // The answer of endPrint is taken only when the run was sound so far, so that an earlier error
  // or cancel is not overwritten.
  const int ended = job.endPrint(0);
  if (outcome.code == report::kOk) outcome.code = ended;
  if (outcome.code != report::kOk || run.destination != report::kToPreview) return;
  // A preview that cannot be shown leaves the code at kOk; only previewShown tells the caller.
  outcome.previewShown = job.showPreview(run.project, QString(), run.parent) == report::kOk;
  job.deletePreviewFiles(run.project, QString());
}

bool startRun(ReportJob& job, const PrintRun& run, const RunRecords& records, PrintOutcome& outcome) {
  if (!run.workingFolder.isEmpty()) job.setPrintDirectory(run.workingFolder);
  // The first record is declared before startPrint so that the names are known at the start. The
  // run loops declare record 0 again when they reach it.
  if (records.count > 0 && records.declare) {
    records.declare(job, 0);
  } else if (records.count == 0 && records.declareNone) {
    records.declareNone(job);
  }
  outcome.code = job.startPrint(run.projectType, run.project, run.destination, 2, nullptr, run.title);
  // Kept apart from the code, which later calls overwrite: tellRunFailure needs to know whether a
  // cancel came from the start or from the running print.
  outcome.started = outcome.code == report::kOk;
  return outcome.started;
}

}  // namespace

ReportJobFactory setReportJobFactory(ReportJobFactory factory) {
  // After the swap the parameter holds the former factory, which goes back to the caller for a
  // later restore.
  std::swap(jobFactory(), factory);
  return factory;
}

void logPrintNote(std::string_view text) {
  qWarning().noquote() << "Druck:" << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (auto log = OPENERRORLOG()) WRITEERRORLOG(*log, "\r\n" + std::string(text) + "\r\n");
}

const platform::Usual& argumentAt(const platform::Usual& argument, size_t i) {
  // Static, so that the returned reference stays valid. Otherwise the reference points into the
  // argument's array and must not outlive it.
  static const platform::Usual nil;
  return argument.isArray() && argument.asArray()->size() > i ? (*argument.asArray())[i] : nil;
}

bool tellRunFailure(const PrintOutcome& outcome, std::string_view className, std::string_view description) {
  // A cancel during a started run stays silent, while the same code from a failed start is
  // reported.
  if (outcome.code == report::kOk || (outcome.started && outcome.code == report::kCancelled)) return false;
  LLFEHLERMELDUNG(outcome.code, className, description);
  return true;
}

bool openShellJob(WINSHELL& shell) {
  // A second opening first closes the job still held, so the shell never keeps two.
  closeShellJob(shell);
  std::unique_ptr<ReportJob> job = makeJob();
  // kBadCall stands for a factory that returned null. The check for null comes first in the
  // condition below, so isOpen is not asked of a missing job.
  const int handle = job ? job->open() : report::kBadCall;
  if (!job || handle <= 0 || !job->isOpen()) {
    logPrintNote("Die Druckkomponente konnte nicht geöffnet werden (Ergebnis " + std::to_string(handle) +
                 "). Drucken, Vorschau und Designer stehen in dieser Sitzung nicht zur Verfügung.");
    return false;
  }
  shell.HJOB = std::make_shared<ShellReportJob>(std::move(job));
  return true;
}

void closeShellJob(WINSHELL& shell) {
  // HJOB may be empty or hold another kind of object; the cast then gives null and only the reset
  // takes place.
  if (auto held = std::dynamic_pointer_cast<ShellReportJob>(shell.HJOB)) held->job().close();
  shell.HJOB.reset();
}

// The pointer is borrowed from HJOB and must not be used after closeShellJob.
ReportJob* shellJob(WINSHELL& shell) {
  auto held = std::dynamic_pointer_cast<ShellReportJob>(shell.HJOB);
  if (!held || !held->job().isOpen()) return nullptr;
  return &held->job();
}

ReportJob* jobOrNotice(WINSHELL& shell) {
  ReportJob* job = shellJob(shell);
  if (!job) SHOWINFO(kNoJobText, kNoJobCaption);
  return job;
}

std::vector<int> formDesignerProhibitions() {
  if (iniInt(schoolIniFile(), "Setup", "FreeDesigner", 0) != 0) return {};
  return {515, 524, 519, 726, 990};
}

// ---- design ----

int runDesign(ReportJob& job, const DesignRun& run) {
  if (run.data == DesignData::Variables) {
    job.beginVariables();
    job.setOption(71, 0);
  } else {
    job.setOption(20, 1);
    job.beginFields();
  }
  // A refusal returns before the prohibitions are set and the designer opens. An empty declare
  // function is no refusal.
  if (run.declare && !run.declare(job)) return report::kBadCall;
  for (int action : run.prohibitions) job.prohibitAction(action);
  return job.design(run.parent, run.title, run.projectType, run.project);
}

// ---- print runs ----

RunRecords tableRecords(platform::DBSERVER& table, std::function<void(ReportJob& job)> declare, int64_t limit,
                        bool atLeastOne) {
  // Record numbers of the rows; 0 stands for the end position.
  std::vector<int64_t> rows;
  // The record numbers are collected first, so a record can be reached by its index later. A limit
  // of 0 takes no row, a negative one takes all.
  for (table.GOTOP(); !table.EOF() && (limit < 0 || static_cast<int64_t>(rows.size()) < limit); table.SKIP(1))
    rows.push_back(table.RECNO());
  if (rows.empty() && atLeastOne) rows.push_back(0);
  table.GOTOP();
  RunRecords records;
  // The count must be read before the rows are moved into the lambda below.
  records.count = static_cast<int64_t>(rows.size());
  records.declare = [&table, rows = std::move(rows), declare = std::move(declare)](ReportJob& job, int64_t i) {
    // The index is not checked; it must lie from 0 to count - 1.
    const int64_t row = rows[static_cast<size_t>(i)];
    if (row == 0) {
      table.GOTOP();
    } else {
      table.GOTO(row);
    }
    declare(job);
  };
  return records;
}

PrintOutcome runCardPrint(ReportJob& job, const PrintRun& run, const RunRecords& records) {
  PrintOutcome outcome;
  job.beginVariables();
  if (!startRun(job, run, records, outcome)) return outcome;
  for (int64_t i = 0; i < records.count && !runEnds(outcome.code); ++i) {
    job.beginRecord();
    job.resetRecord();
    if (records.declare) records.declare(job, i);
    int code = job.print();
    // The count starts at 1 because the first print is already done, which allows at most 1000
    // print calls per record.
    for (int pages = 1; code == report::kNewPage && pages < kMaxPagesPerCall; ++pages) code = job.print();
    outcome.code = code == report::kNewPage ? report::kGeneralFault : code;
    // Counted even when the record ended in an error or a cancel.
    ++outcome.printed;
    if (!runEnds(outcome.code)) job.setProgress(run.progressText, percentOf(i + 1, records.count));
  }
  finishRun(job, run, outcome);
  return outcome;
}

PrintOutcome runListPrint(ReportJob& job, const PrintRun& run, const RunRecords& records) {
  PrintOutcome outcome;
  job.setOption(20, 1);
  job.beginFields();
  if (!startRun(job, run, records, outcome)) return outcome;
  // Opens the first page before any row, also when there are no records.
  outcome.code = job.print();
  for (int64_t i = 0; i < records.count && !runEnds(outcome.code); ++i) {
    // Declared before a possible page change, so the head of the new page already shows this
    // record's values.
    if (records.declare) records.declare(job, i);
    if (i > 0 && records.opensPage && records.opensPage(i)) {
      outcome.code = job.print();
      if (runEnds(outcome.code)) break;
    }
    int code = job.printRow();
    // A full page: begin the next one and print the row there.
    for (int pages = 1; code == report::kNewPage && pages < kMaxPagesPerCall; ++pages) {
      // The row that did not fit is printed again only once the new page was accepted.
      code = job.print();
      if (code == report::kOk) code = job.printRow();
    }
    outcome.code = code == report::kNewPage ? report::kGeneralFault : code;
    ++outcome.printed;
    if (!runEnds(outcome.code)) job.setProgress(run.progressText, percentOf(i + 1, records.count));
  }
  if (!runEnds(outcome.code)) {
    int code = job.finishTable();
    // finishTable is simply repeated here, with no print call in between.
    for (int pages = 1; code == report::kNewPage && pages < kMaxPagesPerCall; ++pages) code = job.finishTable();
    outcome.code = code == report::kNewPage ? report::kGeneralFault : code;
  }
  finishRun(job, run, outcome);
  return outcome;
}

}  // namespace mv
