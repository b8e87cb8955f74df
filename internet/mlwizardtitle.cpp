// The wizard's title band (see mlwizardtitle.h).
#include "internet/mlwizardtitle.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QPen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace mv {
namespace {

// Paints a title band from stored colours, texts and an icon, working out the layout afresh at
// each paint. EXPOSE hands the widget's size to paintBand, which fills the background, draws two
// mirrored gradients with FILLGRADIENT, then the icon, the caption and the text on top. Colours
// travel as packed integers and are split into bytes only for drawing. Nothing is cached between
// paints, so changed values show at the next repaint, which REFRESH asks for.
QColor qcolour(uint32_t c) { return QColor(GETREDVALUE(c), GETGREENVALUE(c), GETBLUEVALUE(c)); }

// Rounds to the nearest whole number before limiting, so 127.5 becomes 128 and a slight overshoot
// from repeated steps stays within a byte.
int channel(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

}  // namespace

// Red is the lowest byte, the reverse of the usual web notation: 0xFF8040 has red 64, green 128
// and blue 255.
int GETREDVALUE(uint32_t colour) { return int(colour & 0xff); }
int GETGREENVALUE(uint32_t colour) { return int((colour >> 8) & 0xff); }
int GETBLUEVALUE(uint32_t colour) { return int((colour >> 16) & 0xff); }

void FILLGRADIENT(QPainter& painter, int left, int top, int right, int bottom, uint32_t colour1, uint32_t colour2,
                  bool across) {
  const int r1 = GETREDVALUE(colour1), g1 = GETGREENVALUE(colour1), b1 = GETBLUEVALUE(colour1);
  const int r2 = GETREDVALUE(colour2), g2 = GETGREENVALUE(colour2), b2 = GETBLUEVALUE(colour2);
  const int n = across ? right - left : bottom - top;
  double sr = 0, sg = 0, sb = 0;
  // A gradient of no extent would divide by zero; with n = 0 the steps stay 0 and one line in
  // colour1 is drawn.
  if (n != 0) {
    sr = std::abs(r1 - r2) / double(n);
    sg = std::abs(g1 - g2) / double(n);
    sb = std::abs(b1 - b2) / double(n);
  }
  // The steps were computed as magnitudes; a channel that falls from colour1 to colour2 gets its
  // sign here.
  if (r2 < r1) sr = -sr;
  if (g2 < g1) sg = -sg;
  if (b2 < b1) sb = -sb;
  // A line's end point is not drawn: a line covers top to bottom − 1 (left to right − 1).
  const int length = across ? bottom - top : right - left;
  if (length <= 0 || n < 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (int i = 0; i <= n; ++i) {
    QPen pen(QColor(channel(r1 + sr * i), channel(g1 + sg * i), channel(b1 + sb * i)));
    pen.setWidth(1);
    // A cosmetic pen stays one pixel wide even when the painter is scaled.
    pen.setCosmetic(true);
    painter.setPen(pen);
    if (across) painter.drawLine(left + i, top, left + i, bottom - 1);
    else painter.drawLine(left, top + i, right - 1, top + i);
  }
  painter.restore();
}

std::unique_ptr<QFont> GETMENUFONTHANDLE() { return std::make_unique<QFont>(QApplication::font("QMenu")); }

MLWIZARDTITLE::MLWIZARDTITLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource)
    : CUSTOMCONTROL(owner, resource) {
  if (QWidget* w = widget()) w->setFocusPolicy(Qt::NoFocus);
}

void MLWIZARDTITLE::REFRESH() { REPAINT(); }

// The exposed area is ignored; the whole band is painted each time.
void MLWIZARDTITLE::EXPOSE(QPainter& painter, const QRect&) {
  if (QWidget* w = widget()) paintBand(painter, w->size());
}

void MLWIZARDTITLE::paintBand(QPainter& painter, QSize size) const {
  const int w = size.width(), h = size.height();
  const std::unique_ptr<QFont> menuFont = GETMENUFONTHANDLE();
  QFont bold = *menuFont;
  bold.setWeight(QFont::Bold);
  painter.save();
  painter.fillRect(QRect(0, 0, w, h), qcolour(background_));
  if (gradient_) {
    const int half = w / 2, g = gradientHeight_;
    FILLGRADIENT(painter, 0, h - g, half, h, gradientStart_, gradientEnd_, true);
    // Starts one column further on, because the left half already drew the column at half in the
    // end colour.
    FILLGRADIENT(painter, half + 1, h - g, w, h, gradientEnd_, gradientStart_, true);
  }
  int left = 0;
  if (!icon_.isNull()) {
    // For a band 60 high and an icon of 32 the margin is 14, and the text then starts at 32 + 14 +
    // 20 = 66.
    const int m = (h - iconSize_.height()) / 2;
    painter.drawPixmap(QRect(QPoint(m, m), iconSize_), icon_.pixmap(iconSize_));
    left = iconSize_.width() + m + 20;
  } else {
    left = 20;
  }
  // A QRect built from two points includes the second one, hence the extra − 1 that keeps margins
  // of 20 and 10 pixels.
  QRect text(QPoint(left, 10), QPoint(w - 20 - 1, h - 10 - 1));
  painter.setPen(QColor(Qt::black));
  painter.setFont(bold);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
  text.setTop(text.top() + 15);
  // The text may use the band down to the gradient strip; where it still does not fit, its font gets
  // smaller (down to 6 points), so that no line is cut off.
  if (gradient_ && gradientHeight_ > 0) text.setBottom(std::max(text.top(), h - gradientHeight_ - 2));
  QFont font = *menuFont;
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  // A 9-point font is measured at 9, 8.5 and so on down to 6.5; size 6 is then used without
  // measuring. A font given in pixels reports −1 here, so the loop is skipped and it keeps its
  // size.
  for (qreal size = font.pointSizeF(); size > 6; size -= 0.5) {
    if (QFontMetrics(font).boundingRect(text, flags, text_).height() <= text.height()) break;
    font.setPointSizeF(std::max<qreal>(6, size - 0.5));
  }
  painter.setFont(font);
  // Cuts off what does not fit even at the smallest size. It is set after the caption is drawn,
  // which lies above this rectangle, and restore lifts it.
  painter.setClipRect(text);
  painter.drawText(text, flags, text_);
  painter.restore();
}

}  // namespace mv
