// The band strip: rows of bands, widths given way from the right, headers and band colours.
#include "controls/toolbar/rebar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace mv {

// Keeps the bands in order in bands_ and turns them into rectangles: relayout groups the visible
// ones into rows, settles their widths, stores the result in rects_ and places the children.
// Painting and hit tests read rects_ by the same index as bands_. insert, remove and move lay out
// again themselves; whoever changes a band through band() must call relayout afterwards. The strip
// sets its own height from the rows, while its width comes from outside.
Rebar::Rebar(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setObjectName(QStringLiteral("rebar"));
}

// The pointer leads into the vector, so an insert, remove or move can leave it invalid or on
// another band; keep the id instead.
RebarBand* Rebar::band(int index) {
  return index >= 0 && index < count() ? &bands_[size_t(index)] : nullptr;
}
const RebarBand* Rebar::band(int index) const {
  return index >= 0 && index < count() ? &bands_[size_t(index)] : nullptr;
}

int Rebar::indexOfChild(const QWidget* child) const {
  // Without this test null would match a band that has no child.
  if (!child) return -1;
  for (int i = count() - 1; i >= 0; --i) {
    if (bands_[size_t(i)].child == child) return i;
  }
  return -1;
}

int Rebar::indexOfId(int id) const {
  for (int i = 0; i < count(); ++i) {
    if (bands_[size_t(i)].id == id) return i;
  }
  return -1;
}

int Rebar::insert(RebarBand band, int index) {
  // The counter only goes up, so the id of a removed band is not given out again.
  band.id = nextId_++;
  if (band.child) {
    band.child->setParent(this);
    // The filter lets the strip see layout requests sent to the child itself; remove takes it off
    // again.
    band.child->installEventFilter(this);
    band.child->show();
  }
  if (index < 0 || index > count()) index = count();
  bands_.insert(bands_.begin() + index, std::move(band));
  relayout();
  return index;
}

bool Rebar::remove(int index) {
  if (!band(index)) return false;
  if (QWidget* child = bands_[size_t(index)].child) child->removeEventFilter(this);
  bands_.erase(bands_.begin() + index);
  relayout();
  return true;
}

bool Rebar::move(int from, int to) {
  if (!band(from) || !band(to)) return false;
  RebarBand b = std::move(bands_[size_t(from)]);
  bands_.erase(bands_.begin() + from);
  // The target counts in the list without the moved band, which makes it the final index: moving 0
  // to 2 in A, B, C gives B, C, A.
  bands_.insert(bands_.begin() + to, std::move(b));
  relayout();
  return true;
}

int Rebar::headerSize(const RebarBand& b) const {
  // A set width wins even when the title is hidden or empty, so a header can take room without
  // text.
  if (b.headerWidth >= 0) return b.headerWidth;
  if (b.header.isEmpty() || (b.style & RBBS_HIDETITLE)) return 0;
  // The 8 pixels leave 4 on either side of the text, matching the offset in paintEvent.
  return QFontMetrics(font()).horizontalAdvance(b.header) + 8;
}

int Rebar::idealChildWidth(const RebarBand& b) const {
  if (b.idealWidth) return *b.idealWidth;
  return b.child ? b.child->sizeHint().width() : 0;
}

int Rebar::bandWidth(const RebarBand& b) const {
  // A set width includes the header, whereas the ideal width is the child's alone and gets the
  // header added.
  return b.width ? *b.width : idealChildWidth(b) + headerSize(b);
}

int Rebar::minimumBandWidth(const RebarBand& b) const {
  // Without a set minimum the ideal width is the floor, so such a band never shrinks below its
  // child's ideal size.
  return std::max(0, b.minWidth ? *b.minWidth : idealChildWidth(b)) + headerSize(b);
}

int Rebar::childHeight(const RebarBand& b) const {
  int h = b.child ? b.child->sizeHint().height() : 0;
  if (b.minHeight) h = std::max(h, *b.minHeight);
  // The maximum is applied last and wins over the minimum: 30 at least and 24 at most gives 24.
  // Zero or less means no limit.
  if (b.maxHeight && *b.maxHeight > 0) h = std::min(h, *b.maxHeight);
  return h;
}

std::vector<Rebar::Row> Rebar::rows() const {
  std::vector<Row> out;
  for (int i = 0; i < count(); ++i) {
    const RebarBand& b = bands_[size_t(i)];
    // Skipped before the break flag is looked at, so a hidden band does not start a row.
    if (b.style & RBBS_HIDDEN) continue;
    if (out.empty() || ((b.style & RBBS_BREAK) && !out.back().bands.empty())) out.push_back(Row{});
    out.back().bands.push_back(i);
    out.back().height = std::max(out.back().height, childHeight(b));
  }
  return out;
}

void Rebar::relayout() {
  rects_.assign(size_t(count()), QRect());
  const int available = std::max(1, width());
  int y = 0;
  for (const Row& row : rows()) {
    std::vector<int> widths;
    int total = 0;
    for (int i : row.bands) {
      const RebarBand& b = bands_[size_t(i)];
      // Raising each width to its minimum here keeps the amount given up below from turning
      // negative.
      widths.push_back(std::max(bandWidth(b), minimumBandWidth(b)));
      total += widths.back();
    }
    // Too narrow: the bands give way from the right, each down to its minimum.
    for (size_t k = widths.size(); k-- > 0 && total > available;) {
      // Widths 200, 150, 100 with minimums 120, 60, 100 in 380 are 70 too wide: the third gives
      // nothing, the second drops to 80 and the first stays. If all reach their minimum, the row
      // runs past the right edge.
      const int least = minimumBandWidth(bands_[size_t(row.bands[k])]);
      const int give = std::min(widths[k] - least, total - available);
      widths[k] -= give;
      total -= give;
    }
    // The last band of the row takes what is left over.
    if (total < available && !widths.empty()) widths.back() += available - total;
    int x = 0;
    for (size_t k = 0; k < row.bands.size(); ++k) {
      const int i = row.bands[k];
      rects_[size_t(i)] = QRect(x, y, widths[k], row.height);
      x += widths[k];
    }
    y += row.height;
  }
  for (int i = 0; i < count(); ++i) {
    RebarBand& b = bands_[size_t(i)];
    if (!b.child) continue;
    const QRect r = rects_[size_t(i)];
    // Hidden bands still have the empty rectangle from the start; a band without width or height
    // is treated alike.
    if (r.isEmpty()) {
      b.child->hide();
      continue;
    }
    const int header = headerSize(b);
    b.child->setGeometry(r.adjusted(header, 0, 0, 0));
    b.child->show();
  }
  // A new height resizes the strip, and resizeEvent lays out again; the comparison keeps that from
  // going on endlessly.
  if (y != height()) {
    setFixedHeight(std::max(y, 1));
    updateGeometry();
  }
  update();
}

QRect Rebar::bandRect(int index) const {
  return index >= 0 && size_t(index) < rects_.size() ? rects_[size_t(index)] : QRect();
}

int Rebar::hitTest(const QPoint& point, bool* client) const {
  for (int i = 0; i < count(); ++i) {
    const QRect r = bandRect(i);
    if (!r.contains(point)) continue;
    // client is left untouched when no band is hit, so callers should look at it only for an index
    // of 0 or more.
    if (client) *client = point.x() >= r.left() + headerSize(bands_[size_t(i)]);
    return i;
  }
  return -1;
}

QSize Rebar::sizeHint() const {
  int w = 0, h = 0;
  for (const Row& row : rows()) {
    int rowWidth = 0;
    for (int i : row.bands) rowWidth += bandWidth(bands_[size_t(i)]);
    w = std::max(w, rowWidth);
    h += row.height;
  }
  return QSize(w, std::max(h, 1));
}

// A minimum width of 1 lets the window get narrower than the bands, which then give way in
// relayout.
QSize Rebar::minimumSizeHint() const { return QSize(1, sizeHint().height()); }

bool Rebar::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) relayout();
  return QWidget::event(event);
}

// A band's toolbar that gains or loses buttons asks for a new layout of the strip.
bool Rebar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::LayoutRequest && indexOfChild(qobject_cast<QWidget*>(watched)) >= 0) relayout();
  return QWidget::eventFilter(watched, event);
}

void Rebar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void Rebar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int i = 0; i < count(); ++i) {
    const RebarBand& b = bands_[size_t(i)];
    const QRect r = bandRect(i);
    if (r.isEmpty()) continue;
    // A brush takes precedence over the plain background colour.
    if (b.backgroundBrush.style() != Qt::NoBrush) p.fillRect(r, b.backgroundBrush);
    else if (b.background) p.fillRect(r, *b.background);
    const int header = headerSize(b);
    if (header > 0 && !b.header.isEmpty() && !(b.style & RBBS_HIDETITLE)) {
      p.setPen(b.foreground.value_or(palette().color(QPalette::WindowText)));
      // The intersection cuts long text off at the header's end, before the child begins.
      p.drawText(r.adjusted(4, 0, 0, 0).intersected(QRect(r.left() + 4, r.top(), header - 4, r.height())),
                 Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, b.header);
    }
    // an etched line between rows and bands, as the strip shows them
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    if (r.left() > 0) p.drawLine(r.topLeft(), r.bottomLeft());
  }
}

}  // namespace mv
