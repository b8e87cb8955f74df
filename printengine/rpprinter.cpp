// RPPRINTER: units, margins, cursor, font metrics, text and shapes over the window library's printer
// device (see rpprinter.h).
#include "printengine/rpprinter.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace mv::drawnlists {

using platform::gui::COLOR;
using platform::gui::DeviceFont;
using platform::gui::DeviceFontMetrics;
using platform::gui::DevicePen;
using platform::gui::PrinterDevice;
using platform::gui::PrintReport;

namespace {

constexpr double kCmPerInch = 2.54;
constexpr double kMmPerInch = 25.4;

// NaN and infinity give 0, since lround has no defined result for them. Halves round away from
// zero: 2.5 gives 3 and -2.5 gives -3.
int nearest(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::lround(v));
}

// a / b, 0 when b is 0.
double over(double a, double b) { return b == 0 ? 0 : a / b; }

}  // namespace

// Proportional fonts get half the average on top, with the half rounded down by the shift: 7
// becomes 7 + 3 = 10. A fixed-pitch font keeps 7.
int averageCharWidthOf(int fontAverage, bool proportional) {
  return proportional ? fontAverage + (fontAverage >> 1) : fontAverage;
}

// Only width 1 together with a style other than 0 becomes 0. Style 0 with width 1 stays 1, and
// style 2 with width 3 stays 3.
int penWidthFor(int style, int width) { return (style != 0 && width == 1) ? 0 : width; }

std::optional<QBrush> _RPCREATEBRUSH(int fillCode, const COLOR& color) {
  return platform::gui::fillBrush(fillCode, color.toQColor());
}

// Between the base device's page loop and the report: the device's own page hooks first, then the
// report's callbacks with the device as RPPRINTER.
class RPPRINTER::Hooks : public PrintReport {
 public:
  explicit Hooks(RPPRINTER& device) : device_(device) {}
  // The page number and the cursor are cleared before the report's callback, so a cursor the
  // report sets there is kept. Without a report the answer is -1.
  int PRINTSTART(PrinterDevice&) override {
    device_.pageShown_ = 0;
    device_.row_ = device_.column_ = 0;
    return device_.report_ ? device_.report_->PRINTSTART(device_) : -1;
  }
  int PRINTSETPAGE(PrinterDevice&, int page) override { return device_.CALLPRINTSETPAGE(page); }
  int PRINTPAGEHEADER(PrinterDevice&, bool draw) override { return device_.CALLPRINTPAGEHEADER(draw); }
  // Unlike the header, the body does not reset the cursor; it goes on from where the callback
  // before it left off. The answer without a report is -2, not -1 as for the header and footer.
  int PRINTPAGEBODY(PrinterDevice&, bool draw) override {
    return device_.report_ ? device_.report_->PRINTPAGEBODY(device_, draw) : -2;
  }
  int PRINTPAGEFOOTER(PrinterDevice&, bool draw) override {
    return device_.report_ ? device_.report_->PRINTPAGEFOOTER(device_, draw) : -1;
  }

 private:
  RPPRINTER& device_;
};

// The base gets no report at first, because the hooks need this device to refer to; setReport
// hands them over once they exist.
RPPRINTER::RPPRINTER(platform::gui::WINDOW* owner, DrawnReport* report)
    : PrinterDevice(owner, nullptr), report_(report), hooks_(std::make_unique<Hooks>(*this)) {
  setReport(hooks_.get());
  SETFONT(QStringLiteral("Arial"), 12);
}

// Defined here because Hooks is a complete type only in this file, and the unique_ptr needs the
// complete type to delete it.
RPPRINTER::~RPPRINTER() = default;

bool RPPRINTER::ISVALID() const {
  // Checked first, so that no font metrics are read for a device without a resolution.
  if (horizontalResolution() <= 0 || verticalResolution() <= 0) return false;
  ensureMetrics();
  return averageWidth_ > 0 && lineHeight_ > 0;
}

int RPPRINTER::CURRENTPAGENUMBER() const {
  // While the report's PRINTSETPAGE runs, pageShown_ still holds the number of the page before, or
  // 0 ahead of the first page. Outside that callback the base device's own number counts.
  return changingPage_ ? pageShown_ : PrinterDevice::CURRENTPAGENUMBER();
}

// ---- font ----

RPPRINTER& RPPRINTER::SETFONT(const QString& face, double points, bool bold, bool italic, bool underline,
                              int orientation, int escapement) {
  DeviceFont f;
  f.face = face;
  f.points = points;
  f.bold = bold;
  f.italic = italic;
  f.underline = underline;
  // The font must be set before _CREATEFONT, which takes it back from the device and selects it
  // again.
  setFont(f);
  orientation_ = orientation;
  escapement_ = escapement;
  _CREATEFONT();
  return *this;
}

// Resolution 0 marks the metrics as out of date: the next ensureMetrics on a device with a real
// resolution finds a difference and reads them anew.
bool RPPRINTER::_CREATEFONT() {
  setFont(font());  // selects it on the output when a run is on
  // The metrics are read when they are first asked for, on the output of that moment.
  metricsResolutionX_ = metricsResolutionY_ = 0;
  return true;
}

void RPPRINTER::ensureMetrics() const {
  // The metrics are cached per pair of resolutions. When the output changes to one with another
  // resolution they are read again, since widths and heights are counted in its dots.
  if (metricsResolutionX_ == horizontalResolution() && metricsResolutionY_ == verticalResolution()) return;
  const DeviceFontMetrics m = readMetrics();
  // The width is rounded before the half is added: 7.4 becomes 7 and then 10 for a proportional
  // font.
  averageWidth_ = averageCharWidthOf(nearest(m.averageCharWidth), !m.fixedPitch);
  // Height and leading are rounded one by one, so 14.4 and 2.4 give 14 + 2 = 16, although their
  // sum of 16.8 would round to 17.
  lineHeight_ = nearest(m.height) + nearest(m.leading);
  metricsResolutionX_ = horizontalResolution();
  metricsResolutionY_ = verticalResolution();
}

int RPPRINTER::averageCharWidthLogical() const {
  ensureMetrics();
  return averageWidth_;
}

int RPPRINTER::lineHeightLogical() const {
  ensureMetrics();
  return lineHeight_;
}

double RPPRINTER::AVGCHARWIDTH() const { return _XLATEHLOGICAL2UNITOFMEASURE(averageCharWidthLogical()); }
double RPPRINTER::AVGCHARHEIGHT() const { return _XLATEVLOGICAL2UNITOFMEASURE(lineHeightLogical()); }

// ---- conversions ----

RPPRINTER::Axis RPPRINTER::horizontal() const { return {horizontalResolution(), averageCharWidthLogical()}; }
// The cell of this axis is the line height, that of the horizontal axis the average character
// width. In character units a row therefore counts lines and a column counts average characters.
RPPRINTER::Axis RPPRINTER::vertical() const { return {verticalResolution(), lineHeightLogical()}; }

namespace {

// At a resolution of 300, 1 inch, 2.54 cm and 25.4 mm all give 300; 2 characters with a cell of 30
// give 60. Any other unit is taken as logical and passes unchanged. The result is not rounded; the
// callers do that.
double unitToLogical(int unit, double v, int resolution, int cell) {
  switch (unit) {
    case UNITINCHES: return v * resolution;
    case UNITCENTIMETRES: return v * resolution / kCmPerInch;
    case UNITMILLIMETRES: return v * resolution / kMmPerInch;
    case UNITCHARACTERS: return v * cell;
    default: return v;
  }
}

// The reverse of unitToLogical: 150 dots at a resolution of 300 are 0.5 inch or 1.27 cm. Dividing
// through over gives 0 when the resolution or the cell is 0.
double logicalToUnit(int unit, double v, int resolution, int cell) {
  switch (unit) {
    case UNITINCHES: return over(v, resolution);
    case UNITCENTIMETRES: return over(v, resolution) * kCmPerInch;
    case UNITMILLIMETRES: return over(v, resolution) * kMmPerInch;
    case UNITCHARACTERS: return over(v, cell);
    default: return v;
  }
}

// Used for the margins, which the base device keeps in inches. Two characters with a cell of 30 at
// a resolution of 300 make 60 / 300 = 0.2 inch. Inches fall to the default and pass unchanged.
double unitToInches(int unit, double v, int resolution, int cell) {
  switch (unit) {
    case UNITCENTIMETRES: return v / kCmPerInch;
    case UNITMILLIMETRES: return v / kMmPerInch;
    case UNITCHARACTERS: return over(v * cell, resolution);
    case UNITLOGICAL: return over(v, resolution);
    default: return v;
  }
}

double inchesToUnit(int unit, double v, int resolution, int cell) {
  switch (unit) {
    case UNITCENTIMETRES: return v * kCmPerInch;
    case UNITMILLIMETRES: return v * kMmPerInch;
    case UNITCHARACTERS: return over(v * resolution, cell);
    // Only logical units are rounded to whole dots: 0.333 inch at a resolution of 300 is 99.9 and
    // gives 100. The other units keep their fraction.
    case UNITLOGICAL: return nearest(v * resolution);
    default: return v;
  }
}

}  // namespace

// Positions end as whole dots here, while the way back keeps fractions, so a value that went both
// ways may differ slightly from the one given.
int RPPRINTER::_XLATEHUNITOFMEASURE2LOGICAL(double v) const {
  const Axis a = horizontal();
  return nearest(unitToLogical(unit_, v, a.resolution, a.cell));
}
int RPPRINTER::_XLATEVUNITOFMEASURE2LOGICAL(double v) const {
  const Axis a = vertical();
  return nearest(unitToLogical(unit_, v, a.resolution, a.cell));
}
double RPPRINTER::_XLATEHLOGICAL2UNITOFMEASURE(double v) const {
  const Axis a = horizontal();
  return logicalToUnit(unit_, v, a.resolution, a.cell);
}
double RPPRINTER::_XLATEVLOGICAL2UNITOFMEASURE(double v) const {
  const Axis a = vertical();
  return logicalToUnit(unit_, v, a.resolution, a.cell);
}
double RPPRINTER::_XLATEHUNITOFMEASURE2INCHES(double v) const {
  const Axis a = horizontal();
  return unitToInches(unit_, v, a.resolution, a.cell);
}
double RPPRINTER::_XLATEVUNITOFMEASURE2INCHES(double v) const {
  const Axis a = vertical();
  return unitToInches(unit_, v, a.resolution, a.cell);
}
double RPPRINTER::_XLATEHINCHES2UNITOFMEASURE(double v) const {
  const Axis a = horizontal();
  return inchesToUnit(unit_, v, a.resolution, a.cell);
}
double RPPRINTER::_XLATEVINCHES2UNITOFMEASURE(double v) const {
  const Axis a = vertical();
  return inchesToUnit(unit_, v, a.resolution, a.cell);
}

// ---- print area, margins, cursor ----

double RPPRINTER::PRINTAREAWIDTH() const { return _XLATEHLOGICAL2UNITOFMEASURE(LOGPRINTAREAWIDTH()); }
double RPPRINTER::PRINTAREALENGTH() const { return _XLATEVLOGICAL2UNITOFMEASURE(LOGPRINTAREALENGTH()); }

// The margin is converted on each call. After a change of the unit, or of the font in character
// units, the same margin reads as another number.
double RPPRINTER::TOPMARGIN() const { return _XLATEVINCHES2UNITOFMEASURE(PrinterDevice::TOPMARGIN()); }
// The value is turned into inches with the unit and font of this moment; a later font change does
// not move a margin that was given in characters.
void RPPRINTER::TOPMARGIN(double m) { PrinterDevice::TOPMARGIN(_XLATEVUNITOFMEASURE2INCHES(m)); }
double RPPRINTER::BOTTOMMARGIN() const { return _XLATEVINCHES2UNITOFMEASURE(PrinterDevice::BOTTOMMARGIN()); }
void RPPRINTER::BOTTOMMARGIN(double m) { PrinterDevice::BOTTOMMARGIN(_XLATEVUNITOFMEASURE2INCHES(m)); }
double RPPRINTER::LEFTMARGIN() const { return _XLATEHINCHES2UNITOFMEASURE(PrinterDevice::LEFTMARGIN()); }
void RPPRINTER::LEFTMARGIN(double m) { PrinterDevice::LEFTMARGIN(_XLATEHUNITOFMEASURE2INCHES(m)); }
double RPPRINTER::RIGHTMARGIN() const { return _XLATEHINCHES2UNITOFMEASURE(PrinterDevice::RIGHTMARGIN()); }
void RPPRINTER::RIGHTMARGIN(double m) { PrinterDevice::RIGHTMARGIN(_XLATEHUNITOFMEASURE2INCHES(m)); }

// The cursor is kept in logical dots, so it stays at the same place on the page when the unit
// changes.
double RPPRINTER::PROW() const { return _XLATEVLOGICAL2UNITOFMEASURE(row_); }
// The setter answers the new position in logical dots, not in the current unit as the getter does.
int RPPRINTER::PROW(double row) { return row_ = _XLATEVUNITOFMEASURE2LOGICAL(row); }
double RPPRINTER::PCOL() const { return _XLATEHLOGICAL2UNITOFMEASURE(column_); }
int RPPRINTER::PCOL(double column) { return column_ = _XLATEHUNITOFMEASURE2LOGICAL(column); }

// ---- text ----

double RPPRINTER::GETTEXTLENGTH(const QString& text) const {
  // Outside a run the length is 0, so a layout must not be measured before the run starts.
  if (!inRun()) return 0;
  return _XLATEHLOGICAL2UNITOFMEASURE(textWidth(text));
}

RPPRINTER& RPPRINTER::TEXTOUT(Opt row, Opt column, const QString& text, int alignment, const COLOR& color,
                              std::optional<COLOR> background) {
  // Outside a run nothing is drawn and the cursor stays where it was.
  if (!inRun()) return *this;
  // A missing row or column means the cursor, which goes through the current unit and is rounded
  // back to a dot.
  const int y = _XLATEVUNITOFMEASURE2LOGICAL(row.value_or(PROW()));
  const int x = _XLATEHUNITOFMEASURE2LOGICAL(column.value_or(PCOL()));
  // Alignment codes other than 1 and 2 count as 0.
  const int align = (alignment == 1 || alignment == 2) ? alignment : 0;
  std::optional<QColor> back;
  if (background) back = background->toQColor();
  textOut(x, y, text, align, color.toQColor(), back);
  // The row stays on the line just printed and the column moves on by the text's width, so a
  // following call without positions continues behind left-aligned text.
  row_ = y;
  PCOL(_XLATEHLOGICAL2UNITOFMEASURE(x) + GETTEXTLENGTH(text));
  return *this;
}

// Lays the text out in the box with word wrap (a word wider than the box breaks anywhere) and draws
// the lines that fit its height; the first line is always drawn.
void RPPRINTER::layOutBox(const QRect& box, const QString& text, int alignment) {
  QPainter* p = painter();
  if (!p || text.isEmpty()) return;
  Qt::Alignment align = Qt::AlignLeft;
  if (alignment == 1) align = Qt::AlignHCenter;
  else if (alignment == 2) align = Qt::AlignRight;
  else if (alignment == 4) align = Qt::AlignJustify;
  QTextOption option(align);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // The layout takes the painter's own font and device, so lines are measured in the dots of the
  // output they are drawn on.
  QTextLayout layout(text, p->font(), p->device());
  layout.setTextOption(option);
  layout.beginLayout();
  double top = 0;
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width has to be set before the height is asked for, because it decides which text falls
    // into the line.
    line.setLineWidth(box.width());
    if (lines > 0 && top + line.height() > box.height()) break;
    line.setPosition(QPointF(0, top));
    top += line.height();
    ++lines;
  }
  layout.endLayout();
  // The pen is changed for the text only; save and restore give the painter back as it was.
  p->save();
  p->setPen(Qt::black);
  // The lines were placed relative to the layout's origin; the corner of the box moves them to
  // their place on the page.
  for (int i = 0; i < lines; ++i) layout.lineAt(i).draw(p, QPointF(box.left(), box.top()));
  p->restore();
}

RPPRINTER& RPPRINTER::DRAWTEXT(Opt row, Opt column, const QString& text, Opt height, Opt width, int alignment,
                               std::optional<COLOR> background) {
  if (!inRun()) return *this;
  const double r = row.value_or(PROW());
  const double c = column.value_or(PCOL());
  // Without a height the box is one text line high.
  const double h = height.value_or(AVGCHARHEIGHT());
  const double w = width.value_or(AVGCHARWIDTH() * static_cast<int16_t>(text.size()));
  // The background is painted before the text, which it would otherwise cover. Border and filling
  // have the same colour, and DRAWRECTANGLE leaves the cursor alone.
  if (background) DRAWRECTANGLE(r, c, r + h, c + w, 1, 0, *background, platform::gui::FILLSOLID, *background);
  const int y = _XLATEVUNITOFMEASURE2LOGICAL(r);
  const int x = _XLATEHUNITOFMEASURE2LOGICAL(c);
  // The extra dot makes the box include its end position; the cursor steps below take it off
  // again.
  const int boxHeight = _XLATEVUNITOFMEASURE2LOGICAL(h) + 1;
  const int boxWidth = _XLATEHUNITOFMEASURE2LOGICAL(w) + 1;
  // Code 4, justified text, is accepted here in addition to the codes of TEXTOUT.
  const int align = (alignment == 1 || alignment == 2 || alignment == 4) ? alignment : 0;
  layOutBox(QRect(x, y, boxWidth, boxHeight), text, align);
  // The cursor goes to the last line the box has room for: with y 100, a height of 120 and lines
  // of 40, that is 100 + 121 - 40 - 1 = 180. A box of one line leaves the row at y.
  row_ = y + boxHeight - lineHeightLogical() - 1;
  column_ = x + boxWidth - 1;
  return *this;
}

// ---- lines and rectangles ----

RPPRINTER& RPPRINTER::DRAWLINE(Opt row1, Opt column1, Opt row2, Opt column2, int penWidth, int penStyle,
                               const COLOR& penColor) {
  if (!inRun()) return *this;
  // Each coordinate left out is replaced by the cursor on its own, and drawing does not move the
  // cursor.
  const QPoint from(_XLATEHUNITOFMEASURE2LOGICAL(column1.value_or(PCOL())), _XLATEVUNITOFMEASURE2LOGICAL(row1.value_or(PROW())));
  const QPoint to(_XLATEHUNITOFMEASURE2LOGICAL(column2.value_or(PCOL())), _XLATEVUNITOFMEASURE2LOGICAL(row2.value_or(PROW())));
  drawLine(from, to, DevicePen{penWidthFor(penStyle, penWidth), penStyle, penColor.toQColor()});
  return *this;
}

RPPRINTER& RPPRINTER::DRAWRECTANGLE(Opt row1, Opt column1, Opt row2, Opt column2, int penWidth, int penStyle,
                                    const COLOR& penColor, std::optional<int> fillCode,
                                    std::optional<COLOR> fillColor) {
  if (!inRun()) return *this;
  // The base device includes the second corner, so the painted rectangle reaches it.
  const QPoint topLeft(_XLATEHUNITOFMEASURE2LOGICAL(column1.value_or(PCOL())), _XLATEVUNITOFMEASURE2LOGICAL(row1.value_or(PROW())));
  const QPoint bottomRight(_XLATEHUNITOFMEASURE2LOGICAL(column2.value_or(PCOL())),
                           _XLATEVUNITOFMEASURE2LOGICAL(row2.value_or(PROW())));
  const DevicePen pen{penWidthFor(penStyle, penWidth), penStyle, penColor.toQColor()};
  const COLOR fill = fillColor.value_or(COLOR(platform::gui::COLORWHITE));
  // Without a fill code the rectangle is hollow, even when a fill colour is given.
  drawRectangle(topLeft, bottomRight, pen, fillCode.value_or(platform::gui::FILLHOLLOW), fill.toQColor());
  return *this;
}

// ---- page hooks ----

int RPPRINTER::CALLPRINTSETPAGE(int page) {
  // Each page begins with the cursor at 0 and freshly selected font metrics, before the report's
  // callback can measure or place anything.
  row_ = column_ = 0;
  _CREATEFONT();
  // Set only around the callback, so that CURRENTPAGENUMBER answers from pageShown_ during it.
  changingPage_ = true;
  const int shown = report_ ? report_->PRINTSETPAGE(*this, page) : page;
  changingPage_ = false;
  // For page 3, an answer of 7 is kept as 7, while 0 or a negative answer keeps 3. The caller gets
  // the report's answer unchanged either way.
  pageShown_ = shown > 0 ? shown : page;
  return shown;
}

int RPPRINTER::CALLPRINTPAGEHEADER(bool draw) {
  // The header starts at the cursor's origin whether it is drawn or not, so both passes run
  // through the same positions.
  row_ = column_ = 0;
  return report_ ? report_->PRINTPAGEHEADER(*this, draw) : -1;
}

}  // namespace mv::drawnlists
