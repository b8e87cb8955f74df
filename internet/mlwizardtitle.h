// MLWIZARDTITLE: the title band across the top of the update wizard, a control that paints itself
// whole: the background colour, a thin gradient strip along the bottom edge (the start colour at both
// ends, the end colour in the middle), an optional icon at the left, centred vertically with its left
// margin equal to its top margin, a bold caption and a word-wrapped text beside it. The assigns only
// store; REFRESH asks for the repaint. Colours are RGB values with red in bits 0-7, green in 8-15 and
// blue in 16-23. With them: the gradient fill, the menu font and the three colour-byte functions.
#pragma once

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QSize>
#include <cstdint>
#include <memory>

#include "platform/gui/controls.h"

namespace mv {

// The red, green and blue byte of an RGB value (0-255).
int GETREDVALUE(uint32_t colour);
int GETGREENVALUE(uint32_t colour);
int GETBLUEVALUE(uint32_t colour);
// The RGB value of three bytes.
constexpr uint32_t rgbValue(int red, int green, int blue) {
  return uint32_t(red & 0xff) | uint32_t(green & 0xff) << 8 | uint32_t(blue & 0xff) << 16;
}

// Fills the rectangle (left, top, right, bottom; right and bottom outside it) with a linear gradient of
// one-pixel lines from colour1 to colour2: across = vertical lines, left to right (right − left + 1
// lines, the last on the right edge), else horizontal lines, top to bottom. Channels are rounded.
void FILLGRADIENT(QPainter& painter, int left, int top, int right, int bottom, uint32_t colour1, uint32_t colour2,
                  bool across);

// A new font made from the system's menu font; the caller owns it. Never none under Qt.
std::unique_ptr<QFont> GETMENUFONTHANDLE();

class MLWIZARDTITLE : public platform::gui::CUSTOMCONTROL {
 public:
  MLWIZARDTITLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);

  void ICON(const QIcon& icon) { icon_ = icon; }
  void MYCAPTION(const QString& caption) { caption_ = caption; }
  void CTEXT(const QString& text) { text_ = text; }
  void NBACKGROUNDCOLOR(uint32_t colour) { background_ = colour; }
  void LGRADIENT(bool on) { gradient_ = on; }
  void NGRADIENTHEIGHT(int32_t height) { gradientHeight_ = height; }
  void NGRADIENTSTARTCOLOR(uint32_t colour) { gradientStart_ = colour; }
  void NGRADIENTENDCOLOR(uint32_t colour) { gradientEnd_ = colour; }
  void ICONSIZE(QSize size) { iconSize_ = size; }
  // Asks for the band to be painted again.
  void REFRESH();

  // Paints the whole band on a surface of that size (the control's own size on screen).
  void paintBand(QPainter& painter, QSize size) const;
  void EXPOSE(QPainter& painter, const QRect& area) override;

  // What the band shows, for tests.
  const QString& caption() const { return caption_; }
  const QString& text() const { return text_; }

 private:
  QIcon icon_;
  QString caption_ = QStringLiteral("WizardTitel");
  QString text_ = QStringLiteral("WizardText");
  uint32_t background_ = rgbValue(255, 255, 255);
  bool gradient_ = true;
  int32_t gradientHeight_ = 7;
  uint32_t gradientStart_ = rgbValue(128, 128, 255);
  uint32_t gradientEnd_ = rgbValue(255, 255, 255);
  QSize iconSize_{32, 32};
};

}  // namespace mv
