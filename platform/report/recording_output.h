// Output of a page recording through the window library's printer device: RecordingReport replays
// recorded pages in the device's page loop, so the preview, the print dialog and PDF export of the
// printer device serve recorded runs too.
//
// Rules it keeps:
//  - The device's margins are 0: recorded positions count from the sheet's corner. The paper is A4,
//    landscape when the recording's first page is wider than high.
//  - The pages emitted are a sequence of recorded pages (a page range, repeated for copies); the body
//    of the sequence's last page answers "last page", so the loop ends there.
#pragma once

#include <QString>
#include <vector>

#include "platform/gui/printer_device.h"
#include "platform/report/page_recording.h"
#include "platform/runtime/status.h"

class QPrinter;

namespace mv::platform::report {

class RecordingReport : public gui::PrintReport {
 public:
  // recording must outlive the report. Emits every page once.
  explicit RecordingReport(const PageRecording& recording);
  // Emits pages first..last (1-based, clamped to the recording), copies times.
  void setSequence(int first, int last, int copies);
  int sequenceLength() const { return static_cast<int>(sequence_.size()); }
  // Points a device at this report with the margins and orientation the recording needs.
  void prepare(gui::PrinterDevice& device) const;

  int PRINTSETPAGE(gui::PrinterDevice& device, int page) override;
  int PRINTPAGEBODY(gui::PrinterDevice& device, bool draw) override;

 private:
  const PageRecording& recording_;
  std::vector<int> sequence_;  // 0-based recorded pages
  int at_ = 0;                 // position in sequence_
};

// Prints the recording on printer as it is set up: the printer's page range when it has one (pages
// outside the recording are left out), copyCount times when the printer cannot make copies itself.
// docName names the print job. Fails with kPrintError as subCode.
Status printRecording(const PageRecording& recording, QPrinter& printer, const QString& docName = QString());

// Writes every page into a PDF file. Fails with kExportError as subCode.
Status exportRecordingPdf(const PageRecording& recording, const QString& file);

}  // namespace mv::platform::report
