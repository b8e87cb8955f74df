// RPTCLASS, the printing class of the error report, and the report itself: DRUCKERROR prints the page
// header of LISTENKOPF (title "Systemprotokoll", program data, the error text) and then the call-stack
// rows in the list font, starting a new page where one is full. The printer is the system's default
// printer; setErrorReportFile sends the report to a PDF file instead (tests, machines without printer).
// A printer that cannot print makes RPTCLASS invalid; the caller then shows "Das gewählte Ausgabegerät
// ist ungültig!" (caption "Druckerfehler").
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;
class QPrinter;

namespace mv {

inline constexpr const char* kInvalidPrinterText = "Das gewählte Ausgabegerät ist ungültig!";
inline constexpr const char* kInvalidPrinterCaption = "Druckerfehler";

// "" prints on the default printer again.
void setErrorReportFile(const QString& pdfFile);

class RPTCLASS {
 public:
  // A print job named jobTitle on the report printer; begins its first page when the printer is valid.
  explicit RPTCLASS(const QString& jobTitle);
  ~RPTCLASS();
  RPTCLASS(const RPTCLASS&) = delete;
  RPTCLASS& operator=(const RPTCLASS&) = delete;

  bool isValid() const { return painter_ != nullptr; }
  QPainter& painter() { return *painter_; }
  // Height of a printed row in a font, in device units.
  int lineHeight(const QFont& font) const;
  // Prints text at (x, y) (top of the row) in the font.
  void print(int x, int y, const QString& text, const QFont& font);
  // The lowest usable vertical position of a page.
  int pageBottom() const;
  void newPage();
  // Ends the job (the document is sent / written).
  void finish();

  QFont TITELFONT, FETTFONT, BIGFONT, DATUMFONT, LISTFONT;

 private:
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
};

// Prints the page header; returns the vertical position after it.
int LISTENKOPF(RPTCLASS& report, const QString& title, const QString& errorText);
// Prints the whole error report. False when the printer is invalid (nothing printed).
bool DRUCKERROR(RPTCLASS& report, const QString& errorText, const QStringList& callStack);

}  // namespace mv
