// The style layer of a view scheme: a Qt proxy style that draws popup-menu items (background, the
// band under the image column, the highlight rectangle, image, check mark, text and right-aligned
// shortcut text, separators) and menu-bar items from a SEVIEWSCHEME, and measures items from the
// scheme's margins and the metrics the menu object keeps on each of its Qt menus. Everything else is
// the base style's. Internal to the menu library.
#pragma once

#include <QProxyStyle>

class QPainter;
class QWidget;

namespace mv {

class SEVIEWSCHEME;

// What a SEMENUXP measured for one of its Qt menus: item height, width of the image column (and the
// band) and the size of its images (0 without an image list).
struct MenuMetrics {
  int itemHeight = 20;
  int imageColumn = 20;
  int imageWidth = 0;
  int imageHeight = 0;
};
MenuMetrics menuMetricsOf(const QWidget* menu);
void setMenuMetrics(QWidget* menu, const MenuMetrics& metrics);
// Whether the user moves through the menu with the arrow keys (a disabled item is highlighted then).
bool keyboardNavigation(const QWidget* menu);
void setKeyboardNavigation(QWidget* menu, bool on);

class MenuSchemeStyle : public QProxyStyle {
 public:
  explicit MenuSchemeStyle(SEVIEWSCHEME& scheme) : scheme_(scheme) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override;

 private:
  void drawMenuItem(const QStyleOption* option, QPainter* p, const QWidget* widget) const;
  void drawMenuBarItem(const QStyleOption* option, QPainter* p) const;
  void drawButtonFrame(QPainter* p, QRect r, bool pressed, bool hollow, bool noShadow) const;
  SEVIEWSCHEME& scheme_;
};

// The band: vertical lines from the left colour to the right colour over left .. right (inclusive).
void drawHorzGradient(QPainter& p, const QRect& band, unsigned leftColor, unsigned rightColor);

}  // namespace mv
