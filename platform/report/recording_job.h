// RecordingReportJob: a report job that prints nothing and writes down every call, for the tests of
// the code that declares data and drives runs. It keeps the declarations as the real job does (a later
// definition replaces an earlier one, beginning a set empties it), checks the same call order, and
// answers the run calls from a script: by default kOk, or the results queued per operation, or
// kCancelled from a chosen run call on, as when the user cancels in the progress box.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/report/report_job.h"

namespace mv::platform::report {

class RecordingReportJob : public ReportJob {
 public:
  struct Call {
    std::string op;    // "defineVariable", "print", ...
    QStringList args;  // the arguments as text (types in hex: "0x10000000")
    int result = 0;
    QString text() const;  // "defineVariable(Noten.D, 2, 0x10000000) = 0"
  };
  // What was declared when a print, printRow or finishTable call was made.
  struct Printed {
    std::string op;
    std::vector<Declared> variables;
    std::vector<Declared> fields;
    int result = 0;
  };

  // Queues the answers of the next calls of op ("startPrint", "print", "printRow", "finishTable",
  // "endPrint", "showPreview", "design"); each answer is used once.
  void queueResults(const std::string& op, std::vector<int> results);
  // From the n-th run call (print, printRow, finishTable; counted from 1 over the job's life) on, these
  // calls answer kCancelled until endPrint.
  void cancelAtRunCall(int n) { cancelAt_ = n; }

  const std::vector<Call>& calls() const { return calls_; }
  // The op names of all calls, in order.
  std::vector<std::string> ops() const;
  // Every call as text, one per line.
  QString log() const;
  const std::vector<Printed>& printed() const { return printed_; }
  // Progress texts and percents as set.
  const std::vector<std::pair<QString, int>>& progress() const { return progress_; }
  int runCalls() const { return runCalls_; }
  void clearLog();

  int open() override;
  void close() override;
  int beginVariables() override;
  int beginFields() override;
  int defineVariable(const QString& name, const QString& value, uint32_t type) override;
  int defineField(const QString& name, const QString& value, uint32_t type) override;
  int setOption(int option, int64_t value) override;
  int setPrintDirectory(const QString& folder) override;
  int prohibitAction(int action) override;
  int design(gui::WINDOW* parent, const QString& title, int projectType, const QString& project) override;
  int startPrint(int projectType, const QString& project, int destination, int boxStyle, gui::WINDOW* parent,
                 const QString& title) override;
  int beginRecord() override;
  int resetRecord() override;
  int print() override;
  int printRow() override;
  int finishTable() override;
  int setProgress(const QString& text, int percent) override;
  int endPrint(int flags = 0) override;
  int showPreview(const QString& project, const QString& folder, gui::WINDOW* parent) override;
  int deletePreviewFiles(const QString& project, const QString& folder) override;

 private:
  int log(std::string op, QStringList args, int result);
  int scripted(const std::string& op, int fallback);
  int runCall(const std::string& op, bool listOnly);

  std::vector<Call> calls_;
  std::vector<Printed> printed_;
  std::vector<std::pair<QString, int>> progress_;
  std::map<std::string, std::deque<int>> script_;
  int cancelAt_ = 0;
  int runCalls_ = 0;
  bool cancelled_ = false;
};

}  // namespace mv::platform::report
