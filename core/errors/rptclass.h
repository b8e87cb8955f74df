// RPTCLASS, the printing class of the error report, on the window library's printer device, and the
// report itself: DRUCKERROR prints the page header of LISTENKOPF (title "Systemprotokoll", program data,
// the error text) and then the call-stack rows in the list font, page by page. The report goes to the
// printer chosen in the print dialog; setErrorReportFile sends it to a PDF file instead (tests, machines
// without printer). Without an installed printer the caller shows "Das gewählte Ausgabegerät ist
// ungültig!" (caption "Druckerfehler"). Every text printed passes maskSecrets.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/gui/printer_device.h"

namespace mv {

inline constexpr const char* kInvalidPrinterText = "Das gewählte Ausgabegerät ist ungültig!";
inline constexpr const char* kInvalidPrinterCaption = "Druckerfehler";

// "" prints through the print dialog again.
void setErrorReportFile(const QString& pdfFile);

class RPTCLASS : public platform::gui::PrinterDevice, public platform::gui::PrintReport {
 public:
  explicit RPTCLASS(platform::gui::WINDOW* owner);

  // True when the report can be printed: a PDF file is set, or a printer is installed.
  bool canPrint() const;
  // Prints one row at (x, y) in the font and returns the y of the next row (+ gap).
  int row(int x, int y, const QString& text, const platform::gui::DeviceFont& font, int gap);

  platform::gui::DeviceFont TITELFONT, FETTFONT, BIGFONT, DATUMFONT, LISTFONT;

  // The report's content and the page loop.
  void setContent(const QString& errorText, const QStringList& callStack);
  int PRINTSTART(platform::gui::PrinterDevice& device) override;
  int PRINTPAGEBODY(platform::gui::PrinterDevice& device, bool draw) override;

 private:
  QString errorText_;
  QStringList callStack_;
  int nextRow_ = 0;
};

// Prints the page header at the top of the current page; returns the vertical position after it.
int LISTENKOPF(RPTCLASS& report, const QString& title, const QString& errorText);
// Prints the whole error report; false when it could not be printed (no printer, cancelled).
bool DRUCKERROR(RPTCLASS& report, const QString& errorText, const QStringList& callStack);

}  // namespace mv
