// DisplayListPrinter: a printer that keeps what is drawn on it as a list of items per page instead of
// putting ink on paper. A PrinterDevice prints to it like to any QPrinter (printTo), so the texts,
// lines and rectangles of a code-drawn list can be looked at with their positions, at a resolution of
// the caller's choice (600 dots per inch, or the resolution of some printer).
//
// Rules it keeps:
//  - Positions are in the printer's dots from the sheet's top-left corner (the painter's transform is
//    applied), so an item drawn at the print area's origin carries the left and top margins.
//  - A text item is one run of text as the painter lays it out: a line of a wrapped box is one item.
//  - The sheet is A4 in the orientation the device asks for; pages are counted from 0.
// All calls belong to the GUI thread.
#pragma once

#include <QBrush>
#include <QFont>
#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QPrinter>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace mv::platform::gui {

struct DisplayItem {
  enum class Kind { Text, Line, Rect, Shape };
  Kind kind = Kind::Text;
  // Text: the run, its font, where its baseline starts, its measured width and ascent, the pen's colour.
  QString text;
  QFont font;
  QPointF origin;
  double width = 0;
  double ascent = 0;
  // Line: the two points; Rect and Shape: the area (a shape's bounding box).
  QLineF line;
  QRectF rect;
  // The pen and brush in force (pen width in dots; 0 is the thinnest line).
  QPen pen;
  QBrush brush;

  // The top-left corner of a text run.
  QPointF textTopLeft() const { return QPointF(origin.x(), origin.y() - ascent); }
};

struct DisplayPage {
  std::vector<DisplayItem> items;
  // The texts of the page in drawing order.
  QStringList texts() const;
  // The text items whose text is text.
  std::vector<const DisplayItem*> find(const QString& text) const;
  // The items of a kind.
  std::vector<const DisplayItem*> ofKind(DisplayItem::Kind kind) const;
};

namespace detail {
class DisplayListEngine;
// Holds the engine so that it outlives the printer that uses it (a base is destroyed after the class).
struct DisplayListEngineHolder {
  explicit DisplayListEngineHolder(int dotsPerInch);
  ~DisplayListEngineHolder();
  std::unique_ptr<DisplayListEngine> engine;
};
}  // namespace detail

class DisplayListPrinter : private detail::DisplayListEngineHolder, public QPrinter {
 public:
  explicit DisplayListPrinter(int dotsPerInch = 600);
  ~DisplayListPrinter() override;
  DisplayListPrinter(const DisplayListPrinter&) = delete;
  DisplayListPrinter& operator=(const DisplayListPrinter&) = delete;

  int dotsPerInch() const;
  // Every page of the last run (a new run starts afresh).
  const std::vector<DisplayPage>& pages() const;
};

}  // namespace mv::platform::gui
