// ReportPreview: the modal preview of a recorded run. It is the window library's preview window
// (pages, first/previous/next/last, print, close) over the recording, with three more buttons: zoom
// in, zoom out and "Als PDF speichern". Printing asks through the print dialog for the printer, the
// copies and the page range. Like every modal dialog it passes the DialogBroker; a test works it with
// the buttons' names (PSHNEXT, PSHZOOMIN, PSHEXPORT ...).
#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "platform/gui/printer_preview.h"
#include "platform/gui/resource.h"
#include "platform/report/page_recording.h"
#include "platform/report/recording_output.h"

class QScrollArea;

namespace mv::platform::report {

namespace detail {
// Built before the preview window, which needs the device in its constructor.
struct PreviewParts {
  explicit PreviewParts(const PageRecording& recording) : report(recording), device(nullptr, &report) {
    report.prepare(device);
  }
  RecordingReport report;
  gui::PrinterDevice device;
};
}  // namespace detail

class ReportPreview : private detail::PreviewParts, public gui::PreviewWindow {
 public:
  static constexpr int kZoomSteps[] = {100, 150, 200, 300};

  // recording must outlive the window. docName names print jobs and suggests the PDF's file name.
  ReportPreview(gui::WINDOW* owner, const PageRecording& recording, const QString& caption,
                const QString& docName = QString());
  ~ReportPreview() override;

  int pageCount() const { return recording_.pageCount(); }
  // Zoom in percent of the page fitted into the window.
  int ZOOM() const { return kZoomSteps[zoomIndex_]; }
  void PSHZOOMIN();
  void PSHZOOMOUT();
  // Print dialog, then the chosen pages to the chosen printer; a failure is told in a box.
  void PSHREPORTPRINT();
  // Save-as dialog for a PDF file, then the export; a failure is told in a box.
  void PSHEXPORT();
  // Status of the last print or export (ok when none failed).
  const Status& lastOutput() const { return lastOutput_; }

 protected:
  void POSTINIT() override;

 private:
  void applyZoom();
  void addButton(const gui::ControlResource& resource);

  const PageRecording& recording_;
  QString docName_;
  int zoomIndex_ = 0;
  QPointer<QScrollArea> scroll_;  // owned by the dialog's widget tree, so guarded
  Status lastOutput_;
};

}  // namespace mv::platform::report
