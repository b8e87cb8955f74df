// RPPRINTER: the printer device of the code-drawn lists, on the window library's PrinterDevice (whose
// page loop, preview, print dialog and PDF output it uses as they are). It adds what the lists work in:
//  - a unit of measure for every position and size handed to it or read from it: 1 inches,
//    2 centimetres, 3 millimetres, 4 character cells of the current font, 5 logical units (dots of the
//    output); any other code passes positions unchanged as logical units and margins as inches;
//  - the margins in that unit (kept in inches by the base, so a later change of unit only changes how
//    they read), the print area in that unit;
//  - a print cursor (row, column; kept in logical units) that the text and drawing calls default to and
//    that each page starts at 0, 0;
//  - one current font with its metrics: the average character width (one and a half times Qt's
//    average for a proportional face) and the line height (height plus external leading);
//  - text at a point (TEXTOUT: no wrap, no clip, the column moves on by the measured width) and text in
//    a box (DRAWTEXT: laid out with word wrap per call, lines that do not fit the box's height left
//    out), lines and rectangles whose right and bottom edges are included.
//
// Rules it keeps:
//  - Drawing and measuring happen only inside an output run; outside one nothing is drawn, the cursor
//    stays and GETTEXTLENGTH is 0. Units, margins, the font and the cursor can be set at any time.
//  - ISVALID is true whenever output can be made: the preview and PDF need no installed printer. It is
//    false only when the device has no resolution or the font no metrics; the conversions then give 0
//    instead of dividing by 0.
//  - The metrics follow the output: they are read again when a run's resolution differs from the one
//    they were read at.
//  - Pens and brushes live for one call; a fill code that is neither -2, -1 nor a hatch 0..5 fills
//    nothing.
// All calls belong to the GUI thread.
#pragma once

#include <QBrush>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/gui/drawing.h"
#include "platform/gui/printer_device.h"

namespace mv::drawnlists {

class RPPRINTER;

// The report object of an RPPRINTER: the callbacks of its page loop, given the device. draw is false
// when the report only lays pages out (to count them).
class DrawnReport {
 public:
  virtual ~DrawnReport() = default;
  virtual int PRINTSTART(RPPRINTER& device) { (void)device; return -1; }
  // Positions the report on page (32000: the last one) and answers the page it is on.
  virtual int PRINTSETPAGE(RPPRINTER& device, int page) { (void)device; return page; }
  virtual int PRINTPAGEHEADER(RPPRINTER& device, bool draw) { (void)device; (void)draw; return -1; }
  // -1 when another page follows, -2 on the last page.
  virtual int PRINTPAGEBODY(RPPRINTER& device, bool draw) = 0;
  virtual int PRINTPAGEFOOTER(RPPRINTER& device, bool draw) { (void)device; (void)draw; return -1; }
};

enum UnitOfMeasure : int { UNITINCHES = 1, UNITCENTIMETRES = 2, UNITMILLIMETRES = 3, UNITCHARACTERS = 4, UNITLOGICAL = 5 };

// Average character width in logical units from the font's own average: a proportional face counts one
// and a half times it, halved as a whole number (7 gives 10).
int averageCharWidthOf(int fontAverage, bool proportional);
// The width a pen is made with: a broken style (anything but 0, solid) one unit wide becomes 0, the
// thinnest line of the output.
int penWidthFor(int style, int width);
// The brush of a fill code in a colour: -1 solid, 0..5 the hatches (horizontal, vertical, forward
// diagonal, backward diagonal, cross, diagonal cross); -2 and every other code none.
std::optional<QBrush> _RPCREATEBRUSH(int fillCode, const platform::gui::COLOR& color);

class RPPRINTER : public platform::gui::PrinterDevice {
 public:
  using COLOR = platform::gui::COLOR;
  using Opt = std::optional<double>;

  // Unit inches, Arial 12 pt, cursor 0, 0. report must outlive the device.
  RPPRINTER(platform::gui::WINDOW* owner, DrawnReport* report);
  ~RPPRINTER() override;

  bool ISVALID() const;
  // The page the device is on; while the report is asked to change pages, the page shown before.
  int CURRENTPAGENUMBER() const;

  void UNITOFMEASURE(int code) { unit_ = code; }
  int unitOfMeasure() const { return unit_; }

  // ---- font ----
  RPPRINTER& SETFONT(const QString& face, double points, bool bold = false, bool italic = false, bool underline = false,
                     int orientation = 0, int escapement = 0);
  // Makes the font of the current fields the device's font and reads its metrics; true.
  bool _CREATEFONT();
  const platform::gui::DeviceFont& currentFont() const { return font(); }
  // Orientation and escapement are kept as given; text is always drawn level.
  int orientation() const { return orientation_; }
  int escapement() const { return escapement_; }
  double AVGCHARWIDTH() const;
  double AVGCHARHEIGHT() const;
  // In logical units.
  int averageCharWidthLogical() const;
  int lineHeightLogical() const;

  // ---- print area, margins and cursor in the unit ----
  double PRINTAREAWIDTH() const;
  double PRINTAREALENGTH() const;
  double TOPMARGIN() const;
  void TOPMARGIN(double margin);
  double BOTTOMMARGIN() const;
  void BOTTOMMARGIN(double margin);
  double LEFTMARGIN() const;
  void LEFTMARGIN(double margin);
  double RIGHTMARGIN() const;
  void RIGHTMARGIN(double margin);
  double PROW() const;
  int PROW(double row);  // answers the stored row in logical units
  double PCOL() const;
  int PCOL(double column);
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }

  // ---- text ----
  // One line with its top at row; alignment 1 centres it on column, 2 ends it there, anything else
  // starts it there. Afterwards the cursor row is row and the column has moved by the text's width.
  RPPRINTER& TEXTOUT(Opt row, Opt column, const QString& text, int alignment = 0, const COLOR& color = COLOR(),
                     std::optional<COLOR> background = std::nullopt);
  double GETTEXTLENGTH(const QString& text) const;
  // Text in the box at (row, column) of height (default AVGCHARHEIGHT) and width (default AVGCHARWIDTH
  // times the text's length); alignment 1 centred, 2 right, 4 justified, anything else left. With a
  // background the filled box is drawn first. Afterwards the cursor stands on the box's last line
  // (row: box bottom - line height - 1, column: box right - 1, in logical units).
  RPPRINTER& DRAWTEXT(Opt row, Opt column, const QString& text = QString(), Opt height = std::nullopt,
                      Opt width = std::nullopt, int alignment = 0, std::optional<COLOR> background = std::nullopt);

  // ---- lines and rectangles (pen width in logical units, pen style 0..6 as the base takes them) ----
  RPPRINTER& DRAWLINE(Opt row1 = std::nullopt, Opt column1 = std::nullopt, Opt row2 = std::nullopt,
                      Opt column2 = std::nullopt, int penWidth = 1, int penStyle = 0, const COLOR& penColor = COLOR());
  // fillCode absent: hollow; present: fillColor (default the basic colour 7) through _RPCREATEBRUSH.
  RPPRINTER& DRAWRECTANGLE(Opt row1 = std::nullopt, Opt column1 = std::nullopt, Opt row2 = std::nullopt,
                           Opt column2 = std::nullopt, int penWidth = 1, int penStyle = 0,
                           const COLOR& penColor = COLOR(), std::optional<int> fillCode = std::nullopt,
                           std::optional<COLOR> fillColor = std::nullopt);

  // ---- page hooks, run at the start of every page before the report's own ----
  int CALLPRINTSETPAGE(int page);
  int CALLPRINTPAGEHEADER(bool draw);

  // ---- conversions between the unit, logical units and inches ----
  int _XLATEHUNITOFMEASURE2LOGICAL(double value) const;
  int _XLATEVUNITOFMEASURE2LOGICAL(double value) const;
  double _XLATEHLOGICAL2UNITOFMEASURE(double value) const;
  double _XLATEVLOGICAL2UNITOFMEASURE(double value) const;
  double _XLATEHUNITOFMEASURE2INCHES(double value) const;
  double _XLATEVUNITOFMEASURE2INCHES(double value) const;
  double _XLATEHINCHES2UNITOFMEASURE(double value) const;
  double _XLATEVINCHES2UNITOFMEASURE(double value) const;

 protected:
  // The metrics of the current font on the output; a test puts a device without metrics in its place.
  virtual platform::gui::DeviceFontMetrics readMetrics() const { return metrics(); }

 private:
  class Hooks;
  struct Axis {
    int resolution;
    int cell;
  };
  Axis horizontal() const;
  Axis vertical() const;
  void ensureMetrics() const;
  void layOutBox(const QRect& box, const QString& text, int alignment);

  DrawnReport* report_;
  std::unique_ptr<Hooks> hooks_;
  int unit_ = UNITINCHES;
  int orientation_ = 0;
  int escapement_ = 0;
  mutable int averageWidth_ = 0;
  mutable int lineHeight_ = 0;
  mutable int metricsResolutionX_ = 0;
  mutable int metricsResolutionY_ = 0;
  int row_ = 0;
  int column_ = 0;
  int pageShown_ = 0;
  bool changingPage_ = false;
};

}  // namespace mv::drawnlists
