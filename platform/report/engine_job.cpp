// The printing report job: start checks, the run calls over the renderer, progress and cancel, output
// at the end, preview files.
#include "platform/report/engine_job.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <new>

#include "platform/gui/app.h"
#include "platform/os/nocase.h"
#include "platform/report/designer.h"
#include "platform/report/progress_box.h"
#include "platform/report/recording_output.h"
#include "platform/report/render.h"
#include "platform/report/report_preview.h"

namespace mv::platform::report {

struct ReportEngineJob::Run {
  ReportProject project;
  int destination = kToPreview;
  QString title;
  QString folder;  // preview destination: the working folder
  std::unique_ptr<RunRenderer> renderer;
  std::unique_ptr<ReportProgressBox> box;
  std::unique_ptr<QPrinter> printer;
  QString exportFile;
  bool cancelled = false;
};

namespace {

bool defaultPrinter(QPrinter& printer) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  printer.setPrinterName(info.printerName());
  return true;
}

// Without a print directory the preview goes to a folder of this process below the temporary folder
// (owner only, removed at the end): in the shared temporary folder another user's or another
// program's preview of the same project would be shown, overwritten or refused.
QString ownPreviewFolder() {
  static QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral(".mvprint-XXXXXX")));
  return folder.isValid() ? folder.path() : QDir::tempPath();
}

QString workingFolder(const QString& set) {
  if (set.trimmed().isEmpty()) return ownPreviewFolder();
  return QString::fromStdString(nativePath(set.trimmed().toStdString()).string());
}

const QString kPreviewSuffix = QStringLiteral(".mvp");

QString previewName(const ReportProject& project) { return QFileInfo(project.path).fileName() + kPreviewSuffix; }

// Whether file can be written, without truncating one that exists.
bool writable(const QString& file) {
  const bool existed = QFileInfo::exists(file);
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  f.close();
  if (!existed) QFile::remove(file);
  return true;
}

// Runs work and turns an exception that escapes it into the engine's codes, so none crosses the job.
template <class Work>
int guarded(Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kGeneralFault;
  }
}

}  // namespace

ReportEngineJob::ReportEngineJob()
    : printerSetup_(&defaultPrinter),
      rendererFactory_([] { return std::make_unique<ProjectRenderer>(); }),
      designer_(&runDesigner) {}

ReportEngineJob::~ReportEngineJob() { dropRun(); }

int ReportEngineJob::fail(int code, const QString& why) {
  lastError_ = why;
  return code;
}

void ReportEngineJob::dropRun() {
  if (run_ && run_->box) run_->box->ENDDIALOG(0);
  run_.reset();
  setRunType(0);
}

ReportProgressBox* ReportEngineJob::progressBox() const { return run_ ? run_->box.get() : nullptr; }

int ReportEngineJob::design(gui::WINDOW* parent, const QString& title, int projectType, const QString& project) {
  if (callCheck() != kOk) return kBadCall;
  if (!designer_) return fail(kGeneralFault, QStringLiteral("Der Designer steht nicht zur Verfügung."));
  DesignRequest request{parent, title, projectType, project, &declarations(), &prohibitions()};
  return designer_(request);
}

int ReportEngineJob::startPrint(int projectType, const QString& project, int destination, int boxStyle,
                                gui::WINDOW* parent, const QString& title) {
  (void)boxStyle;  // every box offers cancel
  if (callCheck() != kOk) return fail(kBadCall, QStringLiteral("Der Druckauftrag ist nicht geöffnet."));
  if (runActive()) dropRun();
  lastError_.clear();
  Result<ReportProject> loaded = loadProject(project, projectType);
  if (!loaded) return fail(loaded.status().subCode(), QString::fromStdString(loaded.status().message()));

  auto run = std::make_unique<Run>();
  run->project = std::move(loaded.value());
  run->title = title;
  if (destination & kToPreview) {
    run->destination = kToPreview;
    run->folder = workingFolder(printDirectory());
    if (!QFileInfo(run->folder).isDir()) {
      return fail(kExportError, QStringLiteral("Der Ordner %1 für die Vorschau ist nicht vorhanden.").arg(run->folder));
    }
  } else if (destination & kToPrinter) {
    run->destination = kToPrinter;
    run->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!printerSetup_ || !printerSetup_(*run->printer)) {
      return fail(kNoPrinter, QStringLiteral("Es ist kein Standarddrucker eingerichtet."));
    }
  } else if (destination & kToFile) {
    run->destination = kToFile;
    run->exportFile = QString::fromStdString(nativePath(exportFile_.toStdString()).string());
    if (exportFile_.trimmed().isEmpty() || !writable(run->exportFile)) {
      return fail(kExportError, QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(exportFile_));
    }
  } else {
    return fail(kGeneralFault, QStringLiteral("Unbekanntes Ausgabeziel %1.").arg(destination));
  }

  // A preview file left from an earlier run of this project must never be shown for this one.
  const QString stale = QDir(workingFolder(printDirectory())).filePath(previewName(run->project));
  if (QFileInfo::exists(stale) && !QFile::remove(stale)) {
    return fail(kExportError, QStringLiteral("Die alte Vorschaudatei %1 kann nicht gelöscht werden.").arg(stale));
  }
  recording_.clear();
  const int begun = guarded([&] {
    run->renderer = rendererFactory_();
    return run->renderer ? run->renderer->begin(run->project, declarations(), recording_) : kGeneralFault;
  });
  if (begun != kOk) {
    recording_.clear();
    const QString why = run->renderer ? run->renderer->error() : QString();
    return fail(begun, why.isEmpty() ? QStringLiteral("Das Projekt %1 kann mit diesen Daten nicht gedruckt werden.").arg(project) : why);
  }
  run->box = std::make_unique<ReportProgressBox>(parent, title);
  run->box->SHOW();
  run_ = std::move(run);
  lastType_ = projectType;
  setRunType(projectType);
  gui::APP::pumpPendingEvents();
  return kOk;
}

// A renderer call of the run; an error keeps the renderer's reason in lastError().
template <class Work>
int ReportEngineJob::rendered(Work&& work) {
  const int code = guarded(work);
  if (code == kOk || code == kNewPage) return code;
  const QString why = run_ && run_->renderer ? run_->renderer->error() : QString();
  return fail(code, why.isEmpty() ? QStringLiteral("Der Druck ist fehlgeschlagen (%1).").arg(code) : why);
}

// Checks a run call and lets events through; kOk when the call may go on.
int ReportEngineJob::runCall(bool listOnly) {
  if (runCheck(listOnly) != kOk) return kBadCall;
  gui::APP::pumpPendingEvents();
  if (!run_) return kBadCall;  // an event ended the run
  if (run_->box && run_->box->CANCELLED()) run_->cancelled = true;
  return run_->cancelled ? kCancelled : kOk;
}

int ReportEngineJob::beginRecord() {
  if (runCheck(false) != kOk) return kBadCall;
  run_->renderer->nextRecord();
  return kOk;
}

int ReportEngineJob::resetRecord() { return runCheck(false) == kOk ? kOk : kBadCall; }

int ReportEngineJob::print() {
  const bool list = runCheck(false) != kOk;
  const int r = runCall(list);
  if (r != kOk) return r;
  return rendered([&] {
    return list ? run_->renderer->printPage(declarations()) : run_->renderer->printRecord(declarations());
  });
}

int ReportEngineJob::printRow() {
  const int r = runCall(true);
  return r != kOk ? r : rendered([&] { return run_->renderer->printRow(declarations()); });
}

int ReportEngineJob::finishTable() {
  const int r = runCall(true);
  return r != kOk ? r : rendered([&] { return run_->renderer->finishTable(declarations()); });
}

int ReportEngineJob::setProgress(const QString& text, int percent) {
  if (!run_ || callCheck() != kOk) return kBadCall;
  if (run_->box) run_->box->SETPROGRESS(text, percent);
  return runCall(runType() == kProjectList);
}

int ReportEngineJob::endPrint(int flags) {
  (void)flags;
  if (!run_ || callCheck() != kOk) return kOk;
  std::unique_ptr<Run> run = std::move(run_);
  setRunType(0);
  if (run->box) run->box->ENDDIALOG(0);
  run->box.reset();
  if (run->cancelled) {
    recording_.clear();
    return kOk;
  }
  if (recording_.empty()) recording_.newPage(QSizeF(run->project.page.widthMm, run->project.page.heightMm));
  Status s;
  const int written = guarded([&] {
    switch (run->destination) {
      case kToPreview:
        s = recording_.save(QDir(run->folder).filePath(previewName(run->project)));
        break;
      case kToPrinter:
        s = printRecording(recording_, *run->printer, run->title);
        break;
      default:
        s = exportRecordingPdf(recording_, run->exportFile);
        break;
    }
    return kOk;
  });
  if (written != kOk) return fail(written, QStringLiteral("Die Ausgabe ist fehlgeschlagen."));
  if (!s) return fail(s.subCode() != 0 ? s.subCode() : kPrintError, QString::fromStdString(s.message()));
  return kOk;
}

QString ReportEngineJob::previewFile(const QString& project, const QString& folder) const {
  const QString dir = workingFolder(folder.trimmed().isEmpty() ? printDirectory() : folder);
  return QDir(dir).filePath(QFileInfo(resolveProjectPath(project, lastType_)).fileName() + kPreviewSuffix);
}

int ReportEngineJob::showPreview(const QString& project, const QString& folder, gui::WINDOW* parent) {
  if (callCheck() != kOk) return kBadCall;
  const QString file = previewFile(project, folder);
  if (!QFileInfo(file).isFile()) return fail(kProjectMissing, QStringLiteral("Es liegt keine Vorschau vor."));
  Result<PageRecording> pages = PageRecording::load(file);
  if (!pages) return fail(pages.status().subCode(), QString::fromStdString(pages.status().message()));
  ReportPreview preview(parent, pages.value(), previewCaption_, QFileInfo(project).completeBaseName());
  preview.SHOW();
  return kOk;
}

int ReportEngineJob::deletePreviewFiles(const QString& project, const QString& folder) {
  if (callCheck() != kOk) return kBadCall;
  const QString file = previewFile(project, folder);
  if (QFileInfo::exists(file) && !QFile::remove(file)) {
    return fail(kExportError, QStringLiteral("Die Vorschaudatei %1 kann nicht gelöscht werden.").arg(file));
  }
  return kOk;
}

}  // namespace mv::platform::report
