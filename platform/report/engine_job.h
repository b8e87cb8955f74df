// ReportEngineJob: the report job that prints. A run lays its pages out through a RunRenderer into a
// page recording while the progress box is shown, and at its end delivers the recording: as a preview
// file in the print working folder (shown by showPreview, removed by deletePreviewFiles), on the
// default printer, or as a PDF file.
//
// Rules it keeps:
//  - Everything happens on the GUI thread; each run call lets pending window events through first, so
//    the program stays alive and a cancel in the progress box arrives. After a cancel every run call
//    answers kCancelled until endPrint, which closes the box and outputs nothing.
//  - Failures that can be known at the start are reported by startPrint: kProjectMissing,
//    kProjectDamaged (foreign, unreadable or of another type), kNoPrinter (direct output without a
//    printer), kExportError (the working folder or the PDF file cannot be written).
//  - A startPrint during an active run ends that run first, without output, so the job is always free
//    for the next run even when a caller forgot to end one.
//  - Preview files are named after the project's file name plus ".mvp"; they hold nothing but the
//    recorded pages.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/report/page_recording.h"
#include "platform/report/project_file.h"
#include "platform/report/report_job.h"
#include "platform/report/run_renderer.h"

class QPrinter;

namespace mv::platform::report {

class ReportProgressBox;

// What the designer is asked to do.
struct DesignRequest {
  gui::WINDOW* parent = nullptr;
  QString title;
  int projectType = 0;
  QString project;
  const Declarations* declarations = nullptr;
  const std::vector<int>* prohibitions = nullptr;
};

class ReportEngineJob : public ReportJob {
 public:
  // Sets up printer for direct output; false when there is no printer.
  using PrinterSetup = std::function<bool(QPrinter& printer)>;
  using RendererFactory = std::function<std::unique_ptr<RunRenderer>()>;
  using Designer = std::function<int(const DesignRequest& request)>;

  ReportEngineJob();
  ~ReportEngineJob() override;

  // Where direct output goes; the default takes the system's default printer.
  void setPrinterSetup(PrinterSetup setup) { printerSetup_ = std::move(setup); }
  // The renderer of the next runs; the default is ProjectRenderer (render.h).
  void setRendererFactory(RendererFactory factory) { rendererFactory_ = std::move(factory); }
  // The designer design() opens; the default is runDesigner (designer.h). Null: design answers
  // kGeneralFault.
  void setDesigner(Designer designer) { designer_ = std::move(designer); }
  // The PDF file of runs to kToFile.
  void setExportFile(const QString& file) { exportFile_ = file; }
  // The caption of the preview window ("Vorschau" unless set).
  void setPreviewCaption(const QString& caption) { previewCaption_ = caption; }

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

  // The progress box of the active run; null when no run is active.
  ReportProgressBox* progressBox() const;
  // The pages of the active run, or of the last run that ended without cancel.
  const PageRecording& recording() const { return recording_; }
  // The preview file that a run to the preview would write for project in folder.
  QString previewFile(const QString& project, const QString& folder) const;
  // Why the last failing call failed (German), "" after success.
  const QString& lastError() const { return lastError_; }

 private:
  struct Run;
  void abandonRun() override { dropRun(); }
  int fail(int code, const QString& why);
  int runCall(bool listOnly);
  template <class Work>
  int rendered(Work&& work);
  void dropRun();

  PrinterSetup printerSetup_;
  RendererFactory rendererFactory_;
  Designer designer_;
  QString exportFile_;
  QString previewCaption_ = QStringLiteral("Vorschau");
  std::unique_ptr<Run> run_;
  PageRecording recording_;
  int lastType_ = kProjectCard;
  QString lastError_;
};

}  // namespace mv::platform::report
