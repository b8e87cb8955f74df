// ReportJob: the one report-engine job a shell window keeps from start-up to shut-down. Declarations,
// options, designer calls and print runs use it one after another on the GUI thread, in the callers'
// protocols:
//   card:  beginVariables, setPrintDirectory, define..., startPrint, then per record beginRecord,
//          resetRecord, define..., print (again while it answers kNewPage); endPrint, showPreview,
//          deletePreviewFiles.
//   label: as card; each print fills the next cell, a new sheet begins after the last cell.
//   list:  setOption(20, 1), beginFields, setPrintDirectory, define..., startPrint, print (page and
//          head), per row define... and printRow (after kNewPage: print, then the row again),
//          finishTable while kNewPage; endPrint, showPreview, deletePreviewFiles.
// The run calls answer kOk, kNewPage, kCancelled or an error code (report_codes.h).
//
// This class keeps what every job keeps: the open state, the declarations, the options, the print
// working folder and the designer prohibitions, and whether a run is active. ReportEngineJob prints;
// RecordingReportJob logs the calls for tests.
//
// Rules it keeps:
//  - Every call on a closed job, and every run call without an active run or of the wrong project type
//    (printRow on a card), answers kBadCall and changes nothing. So does a call from another thread.
//  - Variables and list fields are separate sets; beginning one set leaves the other as it was.
//  - Prohibitions hold until the job is closed; options keep their last value.
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/report/declarations.h"
#include "platform/report/report_codes.h"

namespace mv::platform::gui {
class WINDOW;
}

namespace mv::platform::report {

class ReportJob {
 public:
  ReportJob() = default;
  virtual ~ReportJob() = default;
  ReportJob(const ReportJob&) = delete;
  ReportJob& operator=(const ReportJob&) = delete;

  // ---- the job
  // Opens the job; answers its handle (> 0). Opening an open job answers the same handle.
  virtual int open();
  // Ends an active run (as endPrint after a cancel: nothing is output) and closes the job.
  virtual void close();
  bool isOpen() const { return open_; }

  // ---- declarations
  virtual int beginVariables();
  virtual int beginFields();
  // Defines or replaces a name; kBadCall for an empty name. The type is kept as given (an unknown
  // type is shown as text).
  virtual int defineVariable(const QString& name, const QString& value, uint32_t type);
  virtual int defineField(const QString& name, const QString& value, uint32_t type);

  // ---- settings
  virtual int setOption(int option, int64_t value);
  // The folder preview files go to; empty: the system's temporary folder.
  virtual int setPrintDirectory(const QString& folder);
  // Forbids a designer action (kept for the designer).
  virtual int prohibitAction(int action);

  // ---- designer: modal; returns when it is closed. kGeneralFault when no designer is installed.
  virtual int design(gui::WINDOW* parent, const QString& title, int projectType, const QString& project) = 0;

  // ---- print runs
  // Starts a run of a project of projectType at project to destination (Destination), showing the
  // progress box titled title over parent. kOk, or an error code; after an error no run is active.
  virtual int startPrint(int projectType, const QString& project, int destination, int boxStyle,
                         gui::WINDOW* parent, const QString& title) = 0;
  // The two calls before each record of card and label runs. beginRecord makes the next print begin a
  // record of its own; resetRecord does nothing more and exists for the callers' protocol.
  virtual int beginRecord() = 0;
  virtual int resetRecord() = 0;
  // Card and label: prints the current record. List: begins a page with its head.
  virtual int print() = 0;
  // List only: one row of the current list fields.
  virtual int printRow() = 0;
  // List only: the end of the table.
  virtual int finishTable() = 0;
  // Text and percent (clamped to 0..100) in the progress box.
  virtual int setProgress(const QString& text, int percent) = 0;
  // Ends the run and delivers its output (preview file, printer, PDF file) unless it was cancelled.
  // kOk, kPrintError or kExportError; without an active run kOk (nothing to end).
  virtual int endPrint(int flags = 0) = 0;
  // Shows the preview of the last run of project, from folder (empty: the print working folder).
  // Returns when the window is closed. Without a preview file (after printer output, after a cancel)
  // no window opens and the answer is kProjectMissing; a damaged file answers kProjectDamaged.
  virtual int showPreview(const QString& project, const QString& folder, gui::WINDOW* parent) = 0;
  // Removes the preview file of project from folder (empty: the print working folder).
  virtual int deletePreviewFiles(const QString& project, const QString& folder) = 0;

  // ---- read back
  const Declarations& declarations() const { return declarations_; }
  // The option's last value; fallback when it was never set.
  int64_t option(int option, int64_t fallback = 0) const;
  const std::map<int, int64_t>& options() const { return options_; }
  const std::vector<int>& prohibitions() const { return prohibitions_; }
  const QString& printDirectory() const { return printDirectory_; }
  bool runActive() const { return runType_ != 0; }
  int runType() const { return runType_; }

 protected:
  // kOk when the job may take a call now (open, GUI thread), kBadCall otherwise.
  int callCheck() const;
  // callCheck plus an active run, of the list type when listOnly.
  int runCheck(bool listOnly) const;
  void setRunType(int type) { runType_ = type; }
  int define(DeclKind kind, const QString& name, const QString& value, uint32_t type);
  // Ends the active run without output (close of the job during a run).
  virtual void abandonRun() {}

 private:
  bool open_ = false;
  int runType_ = 0;  // ProjectType of the active run, 0 when none
  Declarations declarations_;
  std::map<int, int64_t> options_;
  std::vector<int> prohibitions_;
  QString printDirectory_;
};

}  // namespace mv::platform::report
