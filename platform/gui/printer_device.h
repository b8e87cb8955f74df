// PrinterDevice: the base of the code-drawn lists. A report object (PrintReport) draws page by page
// through callbacks; the device runs the page loop for a printer (chosen in the print dialog), for a
// PDF file or for the preview window, and offers the drawing the reports need: fonts with metrics,
// text at a point and in a box, lines and rectangles, all in logical units on QPainter.
//
// Rules it keeps:
//  - Logical units are dots of the output's resolution (600 per inch for PDF, preview and metrics
//    outside a run; the printer's own when printing). Positions count from the top-left corner of the
//    print area, which is the page minus the margins; margins are kept in inches.
//  - Drawing and measuring happen only inside an output run; outside one every drawing call does
//    nothing and textWidth answers 0. The font and the margins can be set at any time.
//  - Each page starts with the device's own page hook (onPageStart: the current font selected), then
//    PRINTSETPAGE, PRINTPAGEHEADER, PRINTPAGEBODY and PRINTPAGEFOOTER of the report. A body answering
//    -1 asks for another page, -2 (or anything else) ends the run. A run stops after kMaxPages pages
//    whatever the body answers, so a report that never ends cannot run away.
//  - Pens and brushes live for one drawing call; the painter's state is restored after each call.
//  - Divisions by a resolution or a metric guard against 0.
// All calls belong to the GUI thread.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

#include "platform/gui/drawing.h"
#include "platform/runtime/status.h"

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;
class QPrinter;

namespace mv::platform::gui {

class PrinterDevice;
class WINDOW;

// The output of prints that choose no printer (a rich-text control's print): the system's default
// printer, or, once a PDF file is set here, that file (tests set one; "" goes back to the printer).
void setDefaultPrintFile(const QString& pdfFile);
// Sets printer up for that output on A4. Fails with "Das gewählte Ausgabegerät ist ungültig!" when
// no file is set and no printer is installed.
Status useDefaultPrinter(QPrinter& printer);

// The callbacks of a report drawn in code. draw is false when the device only counts pages.
class PrintReport {
 public:
  virtual ~PrintReport() = default;
  // Once before the first page of a run.
  virtual int PRINTSTART(PrinterDevice& device) { (void)device; return -1; }
  // Positions the report on page n (32000 stands for the last page) and answers the page it is on.
  virtual int PRINTSETPAGE(PrinterDevice& device, int page) { (void)device; return page; }
  virtual int PRINTPAGEHEADER(PrinterDevice& device, bool draw) { (void)device; (void)draw; return -1; }
  // Draws the page's body: -1 when another page follows, -2 on the last page.
  virtual int PRINTPAGEBODY(PrinterDevice& device, bool draw) = 0;
  virtual int PRINTPAGEFOOTER(PrinterDevice& device, bool draw) { (void)device; (void)draw; return -1; }
};

// A font as the reports ask for it.
struct DeviceFont {
  QString face = QStringLiteral("Arial");
  double points = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// Metrics of the current font in logical units.
struct DeviceFontMetrics {
  double averageCharWidth = 0;  // Qt's average character width
  double height = 0;            // ascent + descent
  double leading = 0;           // external leading
  double ascent = 0;
  bool fixedPitch = false;
  double lineHeight() const { return height + leading; }
};

// Pen styles (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 solid inside the frame).
struct DevicePen {
  int width = 1;  // logical units; 0 is the thinnest line the output can draw
  int style = 0;
  QColor color = Qt::black;
};

enum FillCode : int {
  FILLSOLID = -1,
  FILLHOLLOW = -2,
  // 0..5: hatches horizontal, vertical, forward diagonal, backward diagonal, cross, diagonal cross
};

// The brush of a fill code in color: solid, a hatch 0..5, or none (FILLHOLLOW and every other code).
std::optional<QBrush> fillBrush(int fillCode, const QColor& color);

enum class RunKind { None, Print, Preview, Export };

class PrinterDevice {
 public:
  static constexpr int kMaxPages = 32000;
  static constexpr int kLastPage = 32000;  // PRINTSETPAGE's "the last page"
  static constexpr int kDefaultResolution = 600;

  // owner: the window for the print dialog and the preview (may be null). report must outlive the
  // device (or be replaced with setReport).
  PrinterDevice(WINDOW* owner, PrintReport* report);
  virtual ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  void setReport(PrintReport* report) { report_ = report; }
  // True when a printer is installed; a device without printer still previews and writes PDF.
  bool ISVALID() const;
  bool LANDSCAPE() const { return landscape_; }
  void LANDSCAPE(bool on) { landscape_ = on; }
  // The page being drawn (1-based); 0 outside a run.
  int CURRENTPAGENUMBER() const { return page_; }

  // Logical units per inch of the current output (kDefaultResolution outside a run).
  int horizontalResolution() const { return resolutionX_; }
  int verticalResolution() const { return resolutionY_; }
  // Margins in inches (negative values are taken as 0).
  double TOPMARGIN() const { return margins_[0]; }
  void TOPMARGIN(double inches) { margins_[0] = inches < 0 ? 0 : inches; }
  double BOTTOMMARGIN() const { return margins_[1]; }
  void BOTTOMMARGIN(double inches) { margins_[1] = inches < 0 ? 0 : inches; }
  double LEFTMARGIN() const { return margins_[2]; }
  void LEFTMARGIN(double inches) { margins_[2] = inches < 0 ? 0 : inches; }
  double RIGHTMARGIN() const { return margins_[3]; }
  void RIGHTMARGIN(double inches) { margins_[3] = inches < 0 ? 0 : inches; }
  // The print area (page minus margins) in logical units, for A4 in the page's orientation.
  int LOGPRINTAREAWIDTH() const;
  int LOGPRINTAREALENGTH() const;

  RunKind runKind() const { return run_; }
  bool inRun() const { return run_ != RunKind::None && painter_ != nullptr; }

  // ---- fonts ----
  void setFont(const DeviceFont& font);
  const DeviceFont& font() const { return font_; }
  // Metrics of the current font on the output (on a 600-per-inch surface outside a run).
  DeviceFontMetrics metrics() const;

  // ---- drawing, in logical units from the print area's top-left corner ----
  // Width of text in the current font; 0 outside a run.
  double textWidth(const QString& text) const;
  // One line at (x, y), y the top of the text. alignment 1 centres on x, 2 ends at x, others start
  // there. No wrapping, no clipping. background: a filled box behind the text first.
  void textOut(int x, int y, const QString& text, int alignment = 0, const QColor& color = Qt::black,
               std::optional<QColor> background = std::nullopt);
  // Text laid out in a box with word wrap; alignment 0 left, 1 centred, 2 right, 4 justified.
  // Answers the height the text took (0 outside a run).
  int drawTextBox(const QRect& box, const QString& text, int alignment = 0, const QColor& color = Qt::black,
                  std::optional<QColor> background = std::nullopt);
  void drawLine(QPoint from, QPoint to, const DevicePen& pen = DevicePen());
  // A rectangle whose right and bottom edges are included; fill code FILLSOLID, FILLHOLLOW or a hatch
  // 0..5 (any other code: no fill).
  void drawRectangle(QPoint topLeft, QPoint bottomRight, const DevicePen& pen = DevicePen(), int fillCode = FILLHOLLOW,
                     const QColor& fill = Qt::white);
  // The painter of the run (null outside one), for drawing the device does not offer.
  QPainter* painter() const { return painter_; }

  // ---- runs ----
  // Shows the print dialog and prints every page to the chosen printer; false when cancelled or when
  // nothing could be printed. Returns when the print has ended.
  bool PRINT();
  // Prints to printer as it is set up (no dialog).
  Status printTo(QPrinter& printer);
  // Writes every page to a PDF file at kDefaultResolution.
  Status exportPdf(const QString& file);
  // Opens the preview window with page navigation (first, previous, next, last, print); returns when
  // the window is closed.
  void PRINTPREVIEW(const QString& caption = QStringLiteral("Druckvorschau"));
  // Draws page n (kLastPage: the last) into an image at dpi dots per inch, as the preview shows it;
  // *shown receives the page the report was on and *last whether it was the last page.
  QImage renderPage(int page, int dpi = 96, int* shown = nullptr, bool* last = nullptr);

 protected:
  // Runs at the start of each page before the report's callbacks: selects the current font. A
  // subclass that keeps a cursor resets it here.
  virtual void onPageStart(int page);

 private:
  Status runPages(QPagedPaintDevice& device, RunKind kind);
  void beginRun(QPainter& painter, const QPaintDevice& device, RunKind kind);
  void endRun();
  QSizeF pageInches() const;
  QFont qfont(const QPaintDevice* device) const;
  int drawOnePage(int page, bool* last);

  WINDOW* owner_;
  PrintReport* report_;
  bool landscape_ = false;
  double margins_[4] = {0.5, 0.5, 0.5, 0.5};  // top, bottom, left, right
  DeviceFont font_;
  RunKind run_ = RunKind::None;
  QPainter* painter_ = nullptr;
  const QPaintDevice* device_ = nullptr;
  int resolutionX_ = kDefaultResolution;
  int resolutionY_ = kDefaultResolution;
  int page_ = 0;
  std::unique_ptr<QImage> metricSurface_;
  bool previewStarted_ = false;
};

}  // namespace mv::platform::gui
