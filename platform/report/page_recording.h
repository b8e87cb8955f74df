// PageRecording: the pages of a run as a device-independent list of drawing items in millimetres from
// the sheet's top-left corner. A run records once; the preview, the printer and PDF export replay the
// same list, so what is previewed is what is printed.
//
// Rules it keeps:
//  - Sizes and positions are millimetres; font sizes are points. Replay maps them onto any paint device
//    at its own resolution.
//  - Items are drawn in the order they were added. A picture is drawn scaled into its box; it is kept
//    once in memory however many pages show it (QImage shares its data).
//  - A recording written to a file (save) and read back (load) is the same recording. load trusts
//    nothing of the file: every count and length is checked against what remains, and a damaged file is
//    a failed Status with kProjectDamaged as subCode, never a crash.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

#include "platform/runtime/status.h"

class QPainter;
class QFont;

namespace mv::platform::report {

struct RecordedFont {
  QString family = QStringLiteral("Arial");
  double points = 10;
  bool bold = false;
  bool italic = false;
  bool operator==(const RecordedFont&) const = default;
};

struct RecordedItem {
  enum class Kind : quint8 { Text = 1, Line = 2, Rect = 3, Picture = 4 };
  Kind kind = Kind::Text;
  QRectF box;          // text: the line's box (top-left is the text's top-left); rect, picture: the box
  QPointF from, to;    // line
  QString text;        // text
  RecordedFont font;   // text
  QColor color = Qt::black;  // text colour, pen colour
  double penMm = 0.2;  // line and rectangle outline; 0 draws none for rectangles
  QColor fill;         // rectangle fill; invalid for none
  int align = 0;       // text: 0 left, 1 centred, 2 right within box
  QImage image;        // picture
};

struct RecordedPage {
  QSizeF sizeMm{210, 297};
  std::vector<RecordedItem> items;
};

class PageRecording {
 public:
  static constexpr quint32 kMaxPages = 100000;
  static constexpr quint32 kMaxItemsPerPage = 1000000;

  // Starts a new page of the given size; the items added next go there.
  void newPage(QSizeF sizeMm);
  // Adds to the current page (a page of A4 is begun when there is none).
  void addText(const QRectF& boxMm, const QString& text, const RecordedFont& font, int align = 0,
               const QColor& color = Qt::black);
  void addLine(QPointF fromMm, QPointF toMm, double penMm = 0.2, const QColor& color = Qt::black);
  void addRect(const QRectF& rectMm, double penMm = 0.2, const QColor& pen = Qt::black, const QColor& fill = QColor());
  // A picture scaled into boxMm (a null image draws nothing).
  void addImage(const QRectF& boxMm, const QImage& image);

  int pageCount() const { return static_cast<int>(pages_.size()); }
  bool empty() const { return pages_.empty(); }
  // Requires 0 <= index < pageCount().
  const RecordedPage& page(int index) const { return pages_[static_cast<size_t>(index)]; }
  // Every text item of a page joined with line ends, for tests and searching.
  QString pageText(int index) const;
  void clear() { pages_.clear(); }

  // Draws page index on painter, whose device has dpiX/dpiY dots per inch, with the sheet's top-left at
  // the painter's origin. The painter's state is restored afterwards.
  void play(QPainter& painter, int index, double dpiX, double dpiY) const;

  Status save(const QString& file) const;
  static Result<PageRecording> load(const QString& file);

 private:
  RecordedPage& current();
  std::vector<RecordedPage> pages_;
};

// The font of a recorded text at the scale replay uses: pixel size in 1/720 inch.
QFont replayFont(const RecordedFont& font);
// Millimetres per replay unit (1/720 inch).
inline constexpr double kMmPerReplayUnit = 25.4 / 720.0;

}  // namespace mv::platform::report
