// RulerBar: paints and edits the paragraph format of the text area at the caret, in twips.
#include "platform/richtext/ruler_bar.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

#include "platform/richtext/rich_text_area.h"

namespace mv::platform {

namespace {
constexpr int kTwipsPerCm = 567;
constexpr int kGrab = 5;  // pixels around a marker that grab it
}  // namespace

RulerBar::RulerBar(RichTextArea* area, QWidget* parent) : QWidget(parent), area_(area) {
  setMinimumHeight(30);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(area_, &QTextEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
  connect(area_->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize RulerBar::sizeHint() const { return QSize(600, 30); }

double RulerBar::pixelsPerTwip() const { return area_->zoom() / 15.0; }

int RulerBar::xAt(int twips) const {
  const QPoint viewportOrigin = area_->viewport()->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
  const double margin = area_->document()->documentMargin();
  return viewportOrigin.x() + static_cast<int>(std::lround(margin + twips * pixelsPerTwip())) -
         area_->horizontalScrollBar()->value();
}

int RulerBar::twipsAt(int x) const {
  return static_cast<int>(std::lround((x - xAt(0)) / pixelsPerTwip()));
}

int RulerBar::textWidthTwips() const {
  const double margin = area_->document()->documentMargin();
  return static_cast<int>(std::lround((area_->viewport()->width() - 2 * margin) / pixelsPerTwip()));
}

void RulerBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  const int width = textWidthTwips();
  const QRect strip(xAt(0), 6, xAt(width) - xAt(0), height() - 12);
  p.fillRect(strip, Qt::white);
  p.setPen(palette().color(QPalette::WindowText));
  QFont f = font();
  f.setPointSizeF(7);
  p.setFont(f);
  for (int q = 1; q * kTwipsPerCm / 4 < width; ++q) {
    const int x = xAt(q * kTwipsPerCm / 4);
    if (q % 4 == 0) {
      p.drawText(QRect(x - 10, strip.top(), 20, strip.height()), Qt::AlignCenter, QString::number(q / 4));
    } else {
      const int len = q % 2 == 0 ? 6 : 3;
      p.drawLine(x, strip.center().y() - len / 2, x, strip.center().y() + len / 2);
    }
  }
  const ParaFormat para = area_->currentParagraphFormat();
  p.setBrush(palette().color(QPalette::Button));
  const int first = xAt(para.leftIndent + para.firstIndent), left = xAt(para.leftIndent);
  const int right = xAt(width - para.rightIndent), bottom = height() - 1;
  p.drawPolygon(QPolygon({QPoint(first - 4, 0), QPoint(first + 4, 0), QPoint(first, 6)}));
  p.drawPolygon(QPolygon({QPoint(left - 4, bottom), QPoint(left + 4, bottom), QPoint(left, bottom - 6)}));
  p.drawPolygon(QPolygon({QPoint(right - 4, bottom), QPoint(right + 4, bottom), QPoint(right, bottom - 6)}));
  for (const TabStop& t : para.tabs) {
    const int x = xAt(t.position), y = strip.bottom() - 2;
    p.drawLine(x, y - 5, x, y);
    if (t.kind == TabKind::Left || t.kind == TabKind::Center || t.kind == TabKind::Decimal) p.drawLine(x, y, x + 4, y);
    if (t.kind == TabKind::Right || t.kind == TabKind::Center || t.kind == TabKind::Decimal) p.drawLine(x - 4, y, x, y);
    if (t.kind == TabKind::Decimal) p.drawPoint(x + 2, y - 3);
  }
}

void RulerBar::mousePressEvent(QMouseEvent* e) {
  const int x = e->position().toPoint().x(), y = e->position().toPoint().y();
  const ParaFormat para = area_->currentParagraphFormat();
  auto near = [&](int twips) { return std::abs(xAt(twips) - x) <= kGrab; };
  drag_ = Handle::None;
  if (y < height() / 2 && near(para.leftIndent + para.firstIndent)) drag_ = Handle::First;
  else if (y >= height() / 2 && near(para.leftIndent)) drag_ = Handle::Left;
  else if (near(textWidthTwips() - para.rightIndent)) drag_ = Handle::Right;
  else {
    for (const TabStop& t : para.tabs) {
      if (near(t.position)) {
        drag_ = Handle::Tab;
        dragTab_ = t.position;
        break;
      }
    }
  }
  if (drag_ == Handle::None) {
    // A click on the scale sets a left tab stop there.
    const int pos = std::max(0, twipsAt(x));
    area_->changeParagraphs([pos](ParaFormat& p) { p.tabs.push_back(TabStop{pos, TabKind::Left}); });
    drag_ = Handle::Tab;
    dragTab_ = pos;
  }
  update();
}

void RulerBar::dragTo(int x) {
  const int twips = twipsAt(x);
  switch (drag_) {
    case Handle::First:
      area_->changeParagraphs([twips](ParaFormat& p) { p.firstIndent = twips - p.leftIndent; });
      break;
    case Handle::Left:
      // The left indent moves the first line with it, as in every word processor.
      area_->changeParagraphs([twips](ParaFormat& p) { p.leftIndent = std::max(0, twips); });
      break;
    case Handle::Right: {
      const int width = textWidthTwips();
      area_->changeParagraphs([twips, width](ParaFormat& p) { p.rightIndent = std::max(0, width - twips); });
      break;
    }
    case Handle::Tab: {
      const int from = dragTab_, to = std::max(0, twips);
      area_->changeParagraphs([from, to](ParaFormat& p) {
        for (TabStop& t : p.tabs)
          if (t.position == from) t.position = to;
      });
      dragTab_ = to;
      break;
    }
    case Handle::None: break;
  }
  update();
}

void RulerBar::mouseMoveEvent(QMouseEvent* e) {
  if (drag_ != Handle::None) dragTo(e->position().toPoint().x());
}

void RulerBar::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  if (drag_ == Handle::Tab && (at.y() < 0 || at.y() >= height())) {
    const int pos = dragTab_;
    area_->changeParagraphs([pos](ParaFormat& p) {
      p.tabs.erase(std::remove_if(p.tabs.begin(), p.tabs.end(), [pos](const TabStop& t) { return t.position == pos; }),
                   p.tabs.end());
    });
  } else if (drag_ != Handle::None) {
    dragTo(at.x());
  }
  drag_ = Handle::None;
  dragTab_ = -1;
  update();
}

}  // namespace mv::platform
