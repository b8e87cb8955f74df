// Recorded pages on the printer device: the page sequence, printing and PDF export.
#include "platform/report/recording_output.h"

#include <QPrinter>
#include <algorithm>

#include "platform/report/report_codes.h"

namespace mv::platform::report {

RecordingReport::RecordingReport(const PageRecording& recording) : recording_(recording) {
  setSequence(1, recording.pageCount(), 1);
}

void RecordingReport::setSequence(int first, int last, int copies) {
  sequence_.clear();
  first = std::max(first, 1);
  last = std::min(last, recording_.pageCount());
  for (int c = 0; c < std::max(copies, 1); ++c) {
    for (int p = first; p <= last; ++p) sequence_.push_back(p - 1);
  }
}

void RecordingReport::prepare(gui::PrinterDevice& device) const {
  device.setReport(const_cast<RecordingReport*>(this));
  device.TOPMARGIN(0);
  device.BOTTOMMARGIN(0);
  device.LEFTMARGIN(0);
  device.RIGHTMARGIN(0);
  const bool landscape = !recording_.empty() && recording_.page(0).sizeMm.width() > recording_.page(0).sizeMm.height();
  device.LANDSCAPE(landscape);
}

int RecordingReport::PRINTSETPAGE(gui::PrinterDevice&, int page) {
  const int count = sequenceLength();
  if (count == 0) return 1;
  at_ = std::clamp(page, 1, count) - 1;
  return at_ + 1;
}

int RecordingReport::PRINTPAGEBODY(gui::PrinterDevice& device, bool draw) {
  if (draw && device.painter() && at_ < sequenceLength()) {
    recording_.play(*device.painter(), sequence_[static_cast<size_t>(at_)], device.horizontalResolution(),
                    device.verticalResolution());
  }
  return at_ + 1 < sequenceLength() ? -1 : -2;
}

Status printRecording(const PageRecording& recording, QPrinter& printer, const QString& docName) {
  RecordingReport report(recording);
  int first = 1, last = recording.pageCount();
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = printer.fromPage();
    last = std::max(printer.fromPage(), printer.toPage());
  }
  report.setSequence(first, last, printer.supportsMultipleCopies() ? 1 : printer.copyCount());
  if (report.sequenceLength() == 0) {
    return Status::error("Während des Druckes ist ein Fehler aufgetreten: keine Seite im gewählten Bereich.", 0,
                         kPrintError);
  }
  if (!docName.isEmpty()) printer.setDocName(docName);
  gui::PrinterDevice device(nullptr, &report);
  report.prepare(device);
  const Status s = device.printTo(printer);
  if (!s) return Status::error("Während des Druckes ist ein Fehler aufgetreten: " + s.message(), 0, kPrintError);
  return Status::ok();
}

Status exportRecordingPdf(const PageRecording& recording, const QString& file) {
  RecordingReport report(recording);
  if (report.sequenceLength() == 0) {
    return Status::error("Während des Exportierens ist ein Fehler aufgetreten: keine Seiten.", 0, kExportError);
  }
  gui::PrinterDevice device(nullptr, &report);
  report.prepare(device);
  const Status s = device.exportPdf(file);
  if (!s) return Status::error("Während des Exportierens ist ein Fehler aufgetreten: " + s.message(), 0, kExportError);
  return Status::ok();
}

}  // namespace mv::platform::report
