// The recording job: every call logged with its arguments and result, answers from the script.
#include "platform/report/recording_job.h"

namespace mv::platform::report {

namespace {
QString hex(uint32_t v) { return QStringLiteral("0x%1").arg(v, 8, 16, QLatin1Char('0')); }
QString num(int64_t v) { return QString::number(v); }
}  // namespace

QString RecordingReportJob::Call::text() const {
  return QString::fromStdString(op) + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QStringLiteral(") = ") +
         QString::number(result);
}

void RecordingReportJob::queueResults(const std::string& op, std::vector<int> results) {
  for (int r : results) script_[op].push_back(r);
}

std::vector<std::string> RecordingReportJob::ops() const {
  std::vector<std::string> out;
  for (const Call& c : calls_) out.push_back(c.op);
  return out;
}

QString RecordingReportJob::log() const {
  QStringList lines;
  for (const Call& c : calls_) lines << c.text();
  return lines.join(QLatin1Char('\n'));
}

void RecordingReportJob::clearLog() {
  calls_.clear();
  printed_.clear();
  progress_.clear();
}

int RecordingReportJob::log(std::string op, QStringList args, int result) {
  calls_.push_back(Call{std::move(op), std::move(args), result});
  return result;
}

int RecordingReportJob::scripted(const std::string& op, int fallback) {
  auto it = script_.find(op);
  if (it == script_.end() || it->second.empty()) return fallback;
  const int r = it->second.front();
  it->second.pop_front();
  return r;
}

int RecordingReportJob::open() { return log("open", {}, ReportJob::open()); }

void RecordingReportJob::close() {
  cancelled_ = false;
  ReportJob::close();
  log("close", {}, kOk);
}

int RecordingReportJob::beginVariables() { return log("beginVariables", {}, ReportJob::beginVariables()); }
int RecordingReportJob::beginFields() { return log("beginFields", {}, ReportJob::beginFields()); }

int RecordingReportJob::defineVariable(const QString& name, const QString& value, uint32_t type) {
  return log("defineVariable", {name, value, hex(type)}, ReportJob::defineVariable(name, value, type));
}

int RecordingReportJob::defineField(const QString& name, const QString& value, uint32_t type) {
  return log("defineField", {name, value, hex(type)}, ReportJob::defineField(name, value, type));
}

int RecordingReportJob::setOption(int option, int64_t value) {
  return log("setOption", {num(option), num(value)}, ReportJob::setOption(option, value));
}

int RecordingReportJob::setPrintDirectory(const QString& folder) {
  return log("setPrintDirectory", {folder}, ReportJob::setPrintDirectory(folder));
}

int RecordingReportJob::prohibitAction(int action) {
  return log("prohibitAction", {num(action)}, ReportJob::prohibitAction(action));
}

int RecordingReportJob::design(gui::WINDOW* parent, const QString& title, int projectType, const QString& project) {
  const int r = callCheck() != kOk ? kBadCall : scripted("design", kOk);
  return log("design", {parent ? QStringLiteral("parent") : QStringLiteral("null"), title, num(projectType), project}, r);
}

int RecordingReportJob::startPrint(int projectType, const QString& project, int destination, int boxStyle,
                                   gui::WINDOW* parent, const QString& title) {
  int r = callCheck();
  if (r == kOk && (projectType < kProjectLabel || projectType > kProjectCard)) r = kProjectDamaged;
  if (r == kOk) r = scripted("startPrint", kOk);
  if (r == kOk) {
    setRunType(projectType);
    cancelled_ = false;
  }
  return log("startPrint",
             {num(projectType), project, hex(static_cast<uint32_t>(destination)), num(boxStyle),
              parent ? QStringLiteral("parent") : QStringLiteral("null"), title},
             r);
}

int RecordingReportJob::beginRecord() { return log("beginRecord", {}, runCheck(false)); }
int RecordingReportJob::resetRecord() { return log("resetRecord", {}, runCheck(false)); }

int RecordingReportJob::runCall(const std::string& op, bool listOnly) {
  int r = runCheck(listOnly);
  if (r == kOk) {
    ++runCalls_;
    if (cancelAt_ > 0 && runCalls_ >= cancelAt_) cancelled_ = true;
    r = cancelled_ ? kCancelled : scripted(op, kOk);
    printed_.push_back(Printed{op, declarations().list(DeclKind::Variable), declarations().list(DeclKind::Field), r});
  }
  return log(op, {}, r);
}

int RecordingReportJob::print() { return runCall("print", runType() == kProjectList); }
int RecordingReportJob::printRow() { return runCall("printRow", true); }
int RecordingReportJob::finishTable() { return runCall("finishTable", true); }

int RecordingReportJob::setProgress(const QString& text, int percent) {
  int r = runActive() ? callCheck() : kBadCall;
  if (r == kOk) progress_.emplace_back(text, percent);
  if (r == kOk && cancelled_) r = kCancelled;
  return log("setProgress", {text, num(percent)}, r);
}

int RecordingReportJob::endPrint(int flags) {
  const int r = callCheck() != kOk ? kOk : scripted("endPrint", kOk);
  setRunType(0);
  cancelled_ = false;
  return log("endPrint", {num(flags)}, r);
}

int RecordingReportJob::showPreview(const QString& project, const QString& folder, gui::WINDOW* parent) {
  const int r = callCheck() != kOk ? kBadCall : scripted("showPreview", kOk);
  return log("showPreview", {project, folder, parent ? QStringLiteral("parent") : QStringLiteral("null")}, r);
}

int RecordingReportJob::deletePreviewFiles(const QString& project, const QString& folder) {
  return log("deletePreviewFiles", {project, folder}, callCheck());
}

}  // namespace mv::platform::report
