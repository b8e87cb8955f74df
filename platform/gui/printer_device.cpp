// PrinterDevice: page loop over QPrinter, QPdfWriter and preview images; fonts, text and shapes on
// QPainter in logical units.
#include "platform/gui/printer_device.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "platform/gui/dialog_broker.h"
#include "platform/gui/printer_preview.h"
#include "platform/gui/window.h"

namespace mv::platform::gui {

namespace {

// Turns a report into pages on a printer, in a PDF file or in a preview image, with one page path
// for all three. Printing and PDF export loop in runPages, while renderPage draws a single page;
// both bind painter and device with beginRun, call drawOnePage and let go with endRun. Between
// these calls the report's callbacks draw through the text and shape methods, which do nothing
// outside a run. Positions count in dots of the bound resolution from the corner of the margins,
// and the LOGPRINTAREA methods answer in the same dots.
constexpr double kMetersPerInch = 0.0254;

void setResolution(QImage& image, int dpi) {
  // QImage keeps its resolution in whole dots per metre, so the value is rounded: 96 dpi gives
  // 3779.5 and is stored as 3780.
  const int perMeter = static_cast<int>(std::lround(dpi / kMetersPerInch));
  image.setDotsPerMeterX(perMeter);
  image.setDotsPerMeterY(perMeter);
}

Qt::PenStyle penStyle(int style) {
  switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

QPen makePen(const DevicePen& pen) {
  QPen p(pen.color);
  p.setStyle(penStyle(pen.style));
  // A broken line one unit wide is drawn as the thinnest line of the output, as printers do.
  int width = pen.width < 0 ? 0 : pen.width;
  // Width 0 makes the pen cosmetic: it stays one pixel wide even under renderPage's scaling. A
  // solid line of width 1 is not cosmetic and shrinks with the preview.
  if (width == 1 && pen.style >= 1 && pen.style <= 4) width = 0;
  p.setWidth(width);
  p.setCosmetic(width == 0);
  return p;
}

}  // namespace

// nullopt tells drawRectangle to leave the background as it is and draw at most the outline.
std::optional<QBrush> fillBrush(int fillCode, const QColor& color) {
  switch (fillCode) {
    case FILLSOLID: return QBrush(color);
    case 0: return QBrush(color, Qt::HorPattern);
    case 1: return QBrush(color, Qt::VerPattern);
    case 2: return QBrush(color, Qt::FDiagPattern);
    case 3: return QBrush(color, Qt::BDiagPattern);
    case 4: return QBrush(color, Qt::CrossPattern);
    case 5: return QBrush(color, Qt::DiagCrossPattern);
    default: return std::nullopt;  // hollow, or a code no hatch has
  }
}

PrinterDevice::PrinterDevice(WINDOW* owner, PrintReport* report)
    : owner_(owner), report_(report), metricSurface_(std::make_unique<QImage>(8, 8, QImage::Format_RGB32)) {
  // This small image stands in as the device when no run is bound, so metrics() then measures at
  // the default resolution.
  setResolution(*metricSurface_, kDefaultResolution);
}

PrinterDevice::~PrinterDevice() = default;

bool PrinterDevice::ISVALID() const { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

QSizeF PrinterDevice::pageInches() const {
  const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Inch);
  return landscape_ ? QSizeF(a4.height(), a4.width()) : a4;
}

int PrinterDevice::LOGPRINTAREAWIDTH() const {
  // The margins are inches: 0 top, 1 bottom, 2 left, 3 right. A4 is 8.27 inches wide, so side
  // margins of 1 inch each leave 6.27 inches, or 627 dots at 100 dpi. Margins wider than the page
  // give 0.
  const double inches = pageInches().width() - margins_[2] - margins_[3];
  return std::max(0, static_cast<int>(std::lround(inches * resolutionX_)));
}

int PrinterDevice::LOGPRINTAREALENGTH() const {
  const double inches = pageInches().height() - margins_[0] - margins_[1];
  return std::max(0, static_cast<int>(std::lround(inches * resolutionY_)));
}

QFont PrinterDevice::qfont(const QPaintDevice*) const {
  QFont f(mapFontFace(font_.face));
  // The size stays in points; the resolution of the device painted on or measured against turns it
  // into dots. Sizes of 0 or less become 12 points.
  f.setPointSizeF(font_.points > 0 ? font_.points : 12);
  f.setBold(font_.bold);
  f.setItalic(font_.italic);
  f.setUnderline(font_.underline);
  f.setKerning(false);
  return f;
}

void PrinterDevice::setFont(const DeviceFont& font) {
  font_ = font;
  // Outside a run only font_ is kept; beginRun and onPageStart hand it to the painter later.
  if (painter_) painter_->setFont(qfont(device_));
}

DeviceFontMetrics PrinterDevice::metrics() const {
  // Unlike textWidth, which answers 0 outside a run, this also works before one starts.
  const QPaintDevice* device = inRun() ? device_ : metricSurface_.get();
  const QFontMetricsF fm(qfont(device), const_cast<QPaintDevice*>(device));
  DeviceFontMetrics m;
  m.averageCharWidth = fm.averageCharWidth();
  m.height = fm.height();
  m.leading = fm.leading();
  m.ascent = fm.ascent();
  m.fixedPitch = QFontInfo(qfont(device)).fixedPitch();
  return m;
}

double PrinterDevice::textWidth(const QString& text) const {
  if (!inRun()) return 0;
  return QFontMetricsF(painter_->font(), const_cast<QPaintDevice*>(device_)).horizontalAdvance(text);
}

void PrinterDevice::textOut(int x, int y, const QString& text, int alignment, const QColor& color,
                            std::optional<QColor> background) {
  if (!inRun()) return;
  const double width = textWidth(text);
  // x is the left edge, the centre (1) or the right edge (2) of the text. With x 500 and a width
  // of 200 the text starts at 500, 400 or 300.
  const double left = alignment == 1 ? x - width / 2 : alignment == 2 ? x - width : x;
  const DeviceFontMetrics m = metrics();
  painter_->save();
  if (background) painter_->fillRect(QRectF(left, y, width, m.height), *background);
  painter_->setPen(color);
  // y is the top of the line, but drawText expects the baseline, hence the added ascent.
  painter_->drawText(QPointF(left, y + m.ascent), text);
  painter_->restore();
}

int PrinterDevice::drawTextBox(const QRect& box, const QString& text, int alignment, const QColor& color,
                               std::optional<QColor> background) {
  if (!inRun()) return 0;
  Qt::Alignment align = Qt::AlignLeft;
  if (alignment == 1) align = Qt::AlignHCenter;
  else if (alignment == 2) align = Qt::AlignRight;
  else if (alignment == 4) align = Qt::AlignJustify;
  painter_->save();
  if (background) painter_->fillRect(box, *background);
  QTextOption option(align | Qt::AlignTop);
  option.setWrapMode(QTextOption::WordWrap);
  painter_->setPen(color);
  painter_->drawText(QRectF(box), text, option);
  const QFontMetricsF fm(painter_->font(), const_cast<QPaintDevice*>(device_));
  // Measures with the same width, wrapping and font as the drawing above, so the caller learns how
  // much height the wrapped text takes, rounded up to whole dots.
  const QRectF used = fm.boundingRect(QRectF(box), static_cast<int>(align | Qt::TextWordWrap), text);
  painter_->restore();
  return static_cast<int>(std::ceil(used.height()));
}

void PrinterDevice::drawLine(QPoint from, QPoint to, const DevicePen& pen) {
  if (!inRun()) return;
  painter_->save();
  painter_->setPen(makePen(pen));
  painter_->drawLine(from, to);
  painter_->restore();
}

void PrinterDevice::drawRectangle(QPoint topLeft, QPoint bottomRight, const DevicePen& pen, int fillCode,
                                  const QColor& fill) {
  if (!inRun()) return;
  const QRect area = QRect(topLeft, bottomRight).normalized();  // inclusive corners
  painter_->save();
  // The fill comes first so that the outline stays visible on top of it.
  if (const std::optional<QBrush> brush = fillBrush(fillCode, fill)) painter_->fillRect(area, *brush);
  const QPen p = makePen(pen);
  if (p.style() != Qt::NoPen) {
    painter_->setPen(p);
    painter_->setBrush(Qt::NoBrush);
    // QRect counts both corners: from 10 to 20 it is 11 wide. The outline takes 10, so its right
    // edge runs along 20 and not 21.
    painter_->drawRect(QRectF(area.left(), area.top(), area.width() - 1, area.height() - 1));
  }
  painter_->restore();
}

void PrinterDevice::onPageStart(int) {
  // drawOnePage restores the painter at the end of each page, which also drops a font set during
  // that page. Setting font_ again carries the report's last font over to the next page.
  if (painter_) painter_->setFont(qfont(device_));
}

void PrinterDevice::beginRun(QPainter& painter, const QPaintDevice& device, RunKind kind) {
  // Painter and device are only borrowed, so endRun must come before either is destroyed.
  painter_ = &painter;
  device_ = &device;
  run_ = kind;
  resolutionX_ = std::max(1, device.logicalDpiX());
  resolutionY_ = std::max(1, device.logicalDpiY());
  painter.setFont(qfont(&device));
}

void PrinterDevice::endRun() {
  painter_ = nullptr;
  device_ = nullptr;
  run_ = RunKind::None;
  page_ = 0;
  // Area sizes asked for between runs count in the default resolution again.
  resolutionX_ = resolutionY_ = kDefaultResolution;
}

// One page: the device's hook, then the report's; answers the page the report was on.
int PrinterDevice::drawOnePage(int page, bool* last) {
  painter_->save();
  // Moves the origin to the left and top margin. The save and restore around the page keep this
  // shift from adding up over several pages.
  painter_->translate(margins_[2] * resolutionX_, margins_[0] * resolutionY_);
  page_ = page;
  onPageStart(page);
  const int shown = report_->PRINTSETPAGE(*this, page);
  // The report may move to another page: asked for 5 and answering 3, it prints as page 3. An
  // answer of 0 or less keeps the requested number.
  page_ = shown > 0 ? shown : page;
  report_->PRINTPAGEHEADER(*this, true);
  const int body = report_->PRINTPAGEBODY(*this, true);
  report_->PRINTPAGEFOOTER(*this, true);
  painter_->restore();
  // A body result of -1 means that more pages follow; any other value ends the report.
  if (last) *last = body != -1;
  return page_;
}

Status PrinterDevice::runPages(QPagedPaintDevice& device, RunKind kind) {
  if (!report_) return Status::error("Es ist kein Bericht zum Drucken angegeben.");
  QPainter painter;
  if (!painter.begin(&device)) return Status::error("Die Ausgabe kann nicht begonnen werden.");
  beginRun(painter, device, kind);
  report_->PRINTSTART(*this);
  bool last = false;
  for (int page = 1; page <= kMaxPages && !last; ++page) {
    // Beginning the painter already opens the first page, so newPage is called from the second on.
    // A report that answers -1 twice and then 0 gives three pages; kMaxPages stops one that keeps
    // answering -1.
    if (page > 1 && !device.newPage()) {
      endRun();
      painter.end();
      return Status::error("Eine neue Seite kann nicht begonnen werden.");
    }
    drawOnePage(page, &last);
  }
  endRun();
  if (!painter.end()) return Status::error("Die Ausgabe kann nicht abgeschlossen werden.");
  return Status::ok();
}

Status PrinterDevice::exportPdf(const QString& file) {
  {
    // The inner block destroys the writer before the file is checked below. Its page margins are
    // zero because drawOnePage adds the report's margins itself.
    QPdfWriter writer(file);
    writer.setResolution(kDefaultResolution);
    writer.setCreator(QStringLiteral("Merovista"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    const Status s = runPages(writer, RunKind::Export);
    if (!s) return Status::error("Die PDF-Datei \"" + file.toStdString() + "\" kann nicht geschrieben werden.");
  }
  if (!QFileInfo(file).exists() || QFileInfo(file).size() == 0)
    return Status::error("Die PDF-Datei \"" + file.toStdString() + "\" kann nicht geschrieben werden.");
  return Status::ok();
}

namespace {
QString& defaultPrintFile() {
  static QString file;
  return file;
}
}  // namespace

void setDefaultPrintFile(const QString& pdfFile) { defaultPrintFile() = pdfFile; }

Status useDefaultPrinter(QPrinter& printer) {
  printer.setPageSize(QPageSize(QPageSize::A4));
  // A file set through setDefaultPrintFile takes precedence over printers. Otherwise the system's
  // default printer is used, then the first one available, and with none the result is an error.
  if (!defaultPrintFile().isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(defaultPrintFile());
    return Status::ok();
  }
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  QString name = info.isNull() ? QString() : info.printerName();
  if (name.isEmpty() && !QPrinterInfo::availablePrinterNames().isEmpty())
    name = QPrinterInfo::availablePrinterNames().front();
  if (name.isEmpty()) return Status::error("Das gewählte Ausgabegerät ist ungültig!");
  printer.setOutputFormat(QPrinter::NativeFormat);
  printer.setPrinterName(name);
  return Status::ok();
}

Status PrinterDevice::printTo(QPrinter& printer) {
  // Full page puts the origin at the paper's corner, as the margins in drawOnePage need. The
  // orientation is set again here, so landscape_ decides whatever the printer held before.
  printer.setFullPage(true);
  printer.setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
  return runPages(printer, RunKind::Print);
}

bool PrinterDevice::PRINT() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Without a choice the result is false and no message appears; a failed print gives false after
  // a message.
  if (!DialogBroker::instance().choosePrinter(owner_ ? owner_->widget() : nullptr, printer)) return false;
  const Status s = printTo(printer);
  if (!s) {
    DialogBroker::instance().messageBox(owner_ ? owner_->widget() : nullptr, QStringLiteral("Drucken"),
                                        QString::fromStdString(s.message()), BUTTONOKAY | BOXICONEXCLAMATION);
  }
  return s.isOk();
}

QImage PrinterDevice::renderPage(int page, int dpi, int* shown, bool* last) {
  const QSizeF inches = pageInches();
  dpi = std::clamp(dpi, 10, kDefaultResolution);
  // Fractions of a pixel are cut off: A4 at 96 dpi becomes 793 by 1122 pixels.
  QImage image(static_cast<int>(inches.width() * dpi), static_cast<int>(inches.height() * dpi), QImage::Format_RGB32);
  image.fill(Qt::white);
  if (!report_) return image;
  // The image counts kDefaultResolution dots per inch for the fonts; the painter scales down.
  setResolution(image, kDefaultResolution);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The report works in the same units as in the PDF export. At half the default resolution, 100
  // units cover 50 pixels.
  painter.scale(double(dpi) / kDefaultResolution, double(dpi) / kDefaultResolution);
  beginRun(painter, image, RunKind::Preview);
  // A call outside PRINTPREVIEW starts the report itself; within a preview that has already
  // happened once.
  if (!previewStarted_) report_->PRINTSTART(*this);
  bool isLast = false;
  const int on = drawOnePage(page, &isLast);
  endRun();
  painter.end();
  // Gives the finished image its real resolution, so that its physical size matches the page.
  setResolution(image, dpi);
  if (shown) *shown = on;
  if (last) *last = isLast;
  return image;
}

void PrinterDevice::PRINTPREVIEW(const QString& caption) {
  if (!report_) return;
  previewStarted_ = false;
  {
    // The run's start, once for the whole preview.
    QPainter painter(metricSurface_.get());
    // PRINTSTART needs a bound run for fonts and text widths, so it gets the small metric image;
    // what it draws there is not shown.
    beginRun(painter, *metricSurface_, RunKind::Preview);
    report_->PRINTSTART(*this);
    endRun();
  }
  previewStarted_ = true;
  PreviewWindow preview(owner_, *this, caption);
  preview.SHOW();
  previewStarted_ = false;
}

}  // namespace mv::platform::gui
