// What every report job keeps: open state, declarations, options, working folder, prohibitions.
#include "platform/report/report_job.h"

#include <QCoreApplication>
#include <QThread>

namespace mv::platform::report {

namespace {
constexpr int kHandle = 1;
bool onGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}
}  // namespace

int ReportJob::open() {
  if (!onGuiThread()) return kBadCall;
  open_ = true;
  return kHandle;
}

void ReportJob::close() {
  if (!onGuiThread()) return;
  if (runActive()) abandonRun();
  runType_ = 0;
  open_ = false;
  declarations_.begin(DeclKind::Variable);
  declarations_.begin(DeclKind::Field);
  options_.clear();
  prohibitions_.clear();
  printDirectory_.clear();
}

int ReportJob::callCheck() const { return open_ && onGuiThread() ? kOk : kBadCall; }

int ReportJob::runCheck(bool listOnly) const {
  if (callCheck() != kOk || runType_ == 0) return kBadCall;
  if (listOnly != (runType_ == kProjectList)) return kBadCall;
  return kOk;
}

int ReportJob::beginVariables() {
  if (callCheck() != kOk) return kBadCall;
  declarations_.begin(DeclKind::Variable);
  return kOk;
}

int ReportJob::beginFields() {
  if (callCheck() != kOk) return kBadCall;
  declarations_.begin(DeclKind::Field);
  return kOk;
}

int ReportJob::define(DeclKind kind, const QString& name, const QString& value, uint32_t type) {
  if (callCheck() != kOk) return kBadCall;
  return declarations_.define(kind, name, value, type) ? kOk : kBadCall;
}

int ReportJob::defineVariable(const QString& name, const QString& value, uint32_t type) {
  return define(DeclKind::Variable, name, value, type);
}

int ReportJob::defineField(const QString& name, const QString& value, uint32_t type) {
  return define(DeclKind::Field, name, value, type);
}

int ReportJob::setOption(int option, int64_t value) {
  if (callCheck() != kOk) return kBadCall;
  options_[option] = value;
  return kOk;
}

int64_t ReportJob::option(int option, int64_t fallback) const {
  const auto it = options_.find(option);
  return it == options_.end() ? fallback : it->second;
}

int ReportJob::setPrintDirectory(const QString& folder) {
  if (callCheck() != kOk) return kBadCall;
  printDirectory_ = folder;
  return kOk;
}

int ReportJob::prohibitAction(int action) {
  if (callCheck() != kOk) return kBadCall;
  prohibitions_.push_back(action);
  return kOk;
}

}  // namespace mv::platform::report
