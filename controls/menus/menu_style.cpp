// The scheme's style layer: menu items and menu-bar items drawn as the owner-drawn menus of the
// program look (image column with band, highlight rectangle with frame, embossed disabled text).
#include "controls/menus/menu_style.h"

#include <QIcon>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionMenuItem>
#include <QVariant>
#include <QWidget>
#include <cmath>

#include "controls/menus/seviewscheme.h"
#include "platform/gui/menu.h"

namespace mv {

namespace gui = platform::gui;

namespace {

// These name dynamic Qt properties on the menu widget. They carry the measurements and the
// keyboard flag from the code that sets up a menu to the style, which is handed just a plain
// QWidget.
constexpr const char* kItemHeight = "mvItemHeight";
constexpr const char* kImageColumn = "mvImageColumn";
constexpr const char* kImageWidth = "mvImageWidth";
constexpr const char* kImageHeight = "mvImageHeight";
constexpr const char* kKeyboardNav = "mvKeyboardNav";
constexpr int kArrowRoom = 12;  // room for the arrow of a popup item

QColor sysColor(gui::SystemColor role) { return gui::COLOR::system(role).toQColor(); }

// Windows' MulDiv: a * b / c rounded to the nearest whole number.
int mulDiv(int a, int b, int c) {
  // A zero divisor gives -1, as the Windows function does. The product is formed in double, so it
  // cannot overflow an int, and halves round away from zero: -5 * 1 / 2 gives -3.
  if (c == 0) return -1;
  return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

// Picks one byte of a colour value; red is the lowest, then green, then blue. 0x00C08040 gives red
// 0x40 at shift 0, green 0x80 at 8 and blue 0xC0 at 16.
int part(unsigned value, int shift) { return static_cast<int>((value >> shift) & 0xFFu); }

}  // namespace

MenuMetrics menuMetricsOf(const QWidget* menu) {
  MenuMetrics m;
  if (!menu) return m;
  const QVariant h = menu->property(kItemHeight);
  // Item height and image column keep the defaults of MenuMetrics unless the property has been
  // set, which also covers a null menu.
  if (h.isValid()) m.itemHeight = h.toInt();
  const QVariant c = menu->property(kImageColumn);
  if (c.isValid()) m.imageColumn = c.toInt();
  // An unset image size reads as 0 here, and drawMenuItem takes that to mean 16 pixels.
  m.imageWidth = menu->property(kImageWidth).toInt();
  m.imageHeight = menu->property(kImageHeight).toInt();
  return m;
}

void setMenuMetrics(QWidget* menu, const MenuMetrics& m) {
  if (!menu) return;
  menu->setProperty(kItemHeight, m.itemHeight);
  menu->setProperty(kImageColumn, m.imageColumn);
  menu->setProperty(kImageWidth, m.imageWidth);
  menu->setProperty(kImageHeight, m.imageHeight);
}

bool keyboardNavigation(const QWidget* menu) { return menu && menu->property(kKeyboardNav).toBool(); }

void setKeyboardNavigation(QWidget* menu, bool on) {
  // The repaint is requested on a real change only. It is needed because drawMenuItem consults
  // this flag to decide whether a disabled item shows its highlight.
  if (menu && keyboardNavigation(menu) != on) {
    menu->setProperty(kKeyboardNav, on);
    menu->update();
  }
}

void drawHorzGradient(QPainter& p, const QRect& band, unsigned leftColor, unsigned rightColor) {
  const int w = band.width();
  // The loop includes n = w, so the last line has exactly the right colour and lies one pixel past
  // band.right(). For w = 4 and a red part going from 0 to 200, the lines get 0, 50, 100, 150 and
  // 200.
  for (int n = 0; n <= w; ++n) {
    QColor c;
    // An empty band gives a single line in the left colour; the interpolation would have to divide
    // by zero.
    if (w == 0) {
      c = colorOfValue(leftColor);
    } else {
      c = QColor(part(leftColor, 0) + mulDiv(part(rightColor, 0) - part(leftColor, 0), n, w),
                 part(leftColor, 8) + mulDiv(part(rightColor, 8) - part(leftColor, 8), n, w),
                 part(leftColor, 16) + mulDiv(part(rightColor, 16) - part(leftColor, 16), n, w));
    }
    p.setPen(QPen(c, 1));
    p.drawLine(band.left() + n, band.top(), band.left() + n, band.bottom());
  }
}

// The rectangle is taken by value because the pressed form trims it. Pressed uses the menu-bar
// colours; otherwise noShadow chooses between the select and the hot colour for the fill, and
// hollow leaves the fill out.
void MenuSchemeStyle::drawButtonFrame(QPainter* p, QRect r, bool pressed, bool hollow, bool noShadow) const {
  const SEVIEWSCHEME& s = scheme_;
  p->save();
  if (pressed) {
    p->setBrush(colorOfValue(s.COLORBARBUTTONSELECT));
    p->setPen(QPen(colorOfValue(s.COLORBARBUTTONFRAME), 1));
    if (!noShadow) {
      const int w = static_cast<int>(s.BARBUTTONSHADOWWIDTH);
      const int oldRight = r.right();
      // The button gives up w pixels on the right, which the shadow then fills, starting 2 * w
      // below the top. With r from x = 0 to 49 and w = 4, the button ends at 45 and the shadow
      // covers 46 to 49.
      r.setRight(r.right() - w);
      r.setLeft(r.left() + 1);
      p->drawRect(r.adjusted(0, 0, -1, -1));
      p->fillRect(QRect(QPoint(r.right() + 1, r.top() + 2 * w), QPoint(oldRight, r.bottom())),
                  colorOfValue(s.COLORBARBUTTONSHADOW));
      p->restore();
      return;
    }
  } else {
    if (hollow) {
      p->setBrush(Qt::NoBrush);
    } else {
      p->setBrush(colorOfValue(noShadow ? s.COLORBUTTONSELECT : s.COLORBUTTONHOT));
    }
    p->setPen(QPen(colorOfValue(s.COLORBUTTONFRAME), 1));
  }
  // drawRect with a one-pixel pen reaches one pixel beyond the given size, so the rectangle is
  // reduced to keep the frame inside r.
  p->drawRect(r.adjusted(0, 0, -1, -1));
  p->restore();
}

// Paints from back to front: background, band, highlight, image or tick, text, arrow. The order
// matters because the highlight is filled and would cover what was drawn before it. The option
// must be a QStyleOptionMenuItem, as the cast result is used untested; drawControl checks this
// before calling.
void MenuSchemeStyle::drawMenuItem(const QStyleOption* option, QPainter* p, const QWidget* widget) const {
  const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  const SEVIEWSCHEME& s = scheme_;
  const MenuMetrics m = menuMetricsOf(widget);
  const QRect r = mi->rect;
  const bool selected = (mi->state & State_Selected) != 0;
  const bool enabled = (mi->state & State_Enabled) != 0;
  const bool checked = mi->checkType != QStyleOptionMenuItem::NotCheckable && mi->checked;
  const bool isDefault = mi->menuItemType == QStyleOptionMenuItem::DefaultItem;
  const int column = m.imageColumn;

  p->save();
  p->fillRect(r, colorOfValue(s.COLORBACKGROUND));
  if (s.HASBAND()) drawHorzGradient(*p, QRect(r.left(), r.top(), column, r.height()), s.COLORBANDLEFT, s.COLORBANDRIGHT);

  if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
    // Without a band the line is inset by half the image column on both sides; with one it begins
    // where the captions begin and runs to the right edge. For a column of 24 and a left margin of
    // 8 it starts 12 or 32 pixels in.
    int left = r.left() + column / 2;
    int right = r.right() - column / 2;
    if (s.HASBAND()) {
      left = r.left() + static_cast<int>(s.LEFTMARGIN) + column;
      right = r.right();
    }
    const int y = r.top() + r.height() / 2;
    p->setPen(QPen(colorOfValue(s.COLORSEPARATOR), 1));
    p->drawLine(left, y, right, y);
    p->restore();
    return;
  }

  // A disabled item is highlighted only while the user moves with the arrow keys.
  if (selected && (enabled || keyboardNavigation(widget))) drawButtonFrame(p, r, false, !enabled, false);

  const int imageWidth = m.imageWidth > 0 ? m.imageWidth : 16;
  const int imageHeight = m.imageHeight > 0 ? m.imageHeight : 16;
  const bool hasImage = !mi->icon.isNull();
  if (hasImage || checked) {
    // The image is centred in the space left after padding, on top of a fixed offset of 3. With a
    // column of 24, padding 4 and width 16, dx is 4 and x is r.left() + 5. An image too large for
    // the space stays at the offset instead of moving to the left.
    const int dx = column - (static_cast<int>(s.ITEMPADDINGX) + imageWidth);
    const int dy = m.itemHeight - (static_cast<int>(s.ITEMPADDINGY) + imageHeight);
    const int x = r.left() + 3 + (dx > 0 ? dx / 2 : 0);
    const int y = r.top() + 3 + (dy > 0 ? dy / 2 : 0);
    if (checked) {
      // A checked enabled item: a frame filled with the hot colour (the select colour when
      // highlighted); a checked disabled one: the frame in the menu-bar colours.
      drawButtonFrame(p, QRect(x - 2, y - 2, imageWidth + 4, imageHeight + 4), !enabled, !enabled, selected || !enabled);
    }
    if (hasImage) {
      const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Active : QIcon::Normal;
      const QPixmap pix = mi->icon.pixmap(QSize(imageWidth, imageHeight), 1.0, mode);
      // A highlighted image appears lifted: its silhouette is drawn in the shadow colour at the
      // normal place and the image itself one pixel up and to the left. Checked items are left
      // out, as they already have a frame around the image.
      if (enabled && selected && !checked && s.SHADOW) {
        // In this format the colour is not multiplied by alpha, so the loop can store the plain
        // shadow colour with each pixel's own alpha. Keeping the alpha gives the shadow the same
        // soft edges as the image.
        QImage shadow = pix.toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor sc = colorOfValue(s.COLORIMAGESHADOW);
        for (int yy = 0; yy < shadow.height(); ++yy) {
          auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(yy));
          for (int xx = 0; xx < shadow.width(); ++xx) {
            if (qAlpha(line[xx]) > 0) line[xx] = qRgba(sc.red(), sc.green(), sc.blue(), qAlpha(line[xx]));
          }
        }
        p->drawImage(x, y, shadow);
        p->drawPixmap(x - 1, y - 1, pix);
      } else {
        p->drawPixmap(x, y, pix);
      }
    } else {
      const QColor c = !enabled ? sysColor(gui::SystemColor::GRAYTEXT)
                       : selected ? colorOfValue(s.COLORTEXTSELECT) : colorOfValue(s.COLORTEXT);
      p->setPen(QPen(c, 1));
      // Two identical lines one pixel apart make a tick two pixels thick. The offsets are fixed
      // and do not grow with the image size.
      p->drawPolyline(QPolygon({QPoint(x + 4, y + 7), QPoint(x + 6, y + 9), QPoint(x + 11, y + 4)}));
      p->drawPolyline(QPolygon({QPoint(x + 4, y + 8), QPoint(x + 6, y + 10), QPoint(x + 11, y + 5)}));
    }
  }

  // Text: the caption left, the shortcut after the tab right-aligned.
  QFont font = mi->font;
  // The font choice has to match the one in sizeFromContents, or captions would not fit the
  // measured width. Bold is set on the font even when the scheme supplies no bold font of its own.
  if (isDefault) {
    if (const auto bold = s.GETFONT(true)) font = bold->toQFont();
    font.setBold(true);
  } else if (const auto normal = s.GETFONT(false)) {
    font = normal->toQFont();
  }
  p->setFont(font);
  QRect tr = r;
  // The same column and left margin are counted into the width by sizeFromContents, so a change
  // here needs one there.
  tr.setLeft(r.left() + static_cast<int>(s.LEFTMARGIN) + column);
  const QColor textColor = !enabled ? sysColor(gui::SystemColor::GRAYTEXT)
                           : selected ? colorOfValue(s.COLORTEXTSELECT) : colorOfValue(s.COLORTEXT);
  // A disabled item that is highlighted loses the embossing and is written in plain grey.
  const bool embossed = !enabled && !selected;
  auto drawText = [&](const QRect& box, int align, const QString& text) {
    const int flags = align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    if (embossed) {
      // The light copy goes first, one pixel down and to the right, so that the darker text lies
      // on top of it and looks engraved.
      p->setPen(sysColor(gui::SystemColor::BTNHIGHLIGHT));
      p->drawText(box.translated(1, 1), flags, text);
      p->setPen(sysColor(gui::SystemColor::BTNSHADOW));
    } else {
      p->setPen(textColor);
    }
    p->drawText(box, flags, text);
  };
  const qsizetype tab = mi->text.indexOf(QLatin1Char('\t'));
  if (tab >= 0) {
    QRect right = tr;
    right.setRight(tr.right() - static_cast<int>(s.RIGHTMARGIN));
    // Caption and shortcut are drawn into overlapping boxes, and just their alignment keeps them
    // apart. The room between them comes from the width that sizeFromContents reserves.
    drawText(tr, Qt::AlignLeft, mi->text.left(tab));
    drawText(right, Qt::AlignRight, gui::properShortcutText(mi->text.mid(tab + 1)));
  } else {
    drawText(tr, Qt::AlignLeft, mi->text);
  }
  if (mi->menuItemType == QStyleOptionMenuItem::SubMenu) {
    // With an arrow room of 12 the centre lies 8 pixels from the right edge, and the triangle
    // spans 10 to 6 pixels from it.
    const int cx = r.right() - kArrowRoom / 2 - 2;
    const int cy = r.top() + r.height() / 2;
    p->setPen(Qt::NoPen);
    p->setBrush(embossed ? sysColor(gui::SystemColor::BTNSHADOW) : textColor);
    p->drawPolygon(QPolygon({QPoint(cx - 2, cy - 4), QPoint(cx + 2, cy), QPoint(cx - 2, cy + 4)}));
  }
  p->restore();
}

// As in drawMenuItem, the option's type must have been checked by the caller.
void MenuSchemeStyle::drawMenuBarItem(const QStyleOption* option, QPainter* p) const {
  const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  const SEVIEWSCHEME& s = scheme_;
  const QRect r = mi->rect;
  const bool open = (mi->state & State_Sunken) != 0;
  const bool selected = (mi->state & State_Selected) != 0;
  p->save();
  p->fillRect(r, colorOfValue(s.COLORBARBACKGROUND));
  // An opened item is drawn pressed with its shadow; Esc in the open menu leaves it hot (Qt keeps
  // the item selected and no longer sunken).
  if (open) {
    drawButtonFrame(p, r.adjusted(0, 1, 0, 0), true, false, false);
  } else if (selected) {
    drawButtonFrame(p, r, false, false, false);
  }
  QRect tr = r;
  // The text box leaves out the shadow width in every state, so the caption does not jump sideways
  // when the menu opens and the frame shrinks to make room for its shadow.
  tr.setRight(r.right() - static_cast<int>(s.BARBUTTONSHADOWWIDTH));
  p->setPen(colorOfValue(open || selected ? s.COLORBARTEXTSELECT : s.COLORBARTEXT));
  if (const auto normal = s.GETFONT(false)) p->setFont(normal->toQFont());
  p->drawText(tr, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, mi->text);
  p->restore();
}

void MenuSchemeStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
  switch (element) {
    case CE_MenuItem:
      // An option of another type falls through to the base style at the end instead of reaching
      // the unchecked cast in drawMenuItem.
      if (qstyleoption_cast<const QStyleOptionMenuItem*>(option)) return drawMenuItem(option, painter, widget);
      break;
    case CE_MenuBarItem:
      if (qstyleoption_cast<const QStyleOptionMenuItem*>(option)) return drawMenuBarItem(option, painter);
      break;
    case CE_MenuBarEmptyArea:
      painter->fillRect(option->rect, colorOfValue(scheme_.COLORBARBACKGROUND));
      return;
    case CE_MenuEmptyArea:
      painter->fillRect(option->rect, colorOfValue(scheme_.COLORBACKGROUND));
      return;
    default: break;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void MenuSchemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
  switch (element) {
    case PE_PanelMenu:
      painter->fillRect(option->rect, colorOfValue(scheme_.COLORBACKGROUND));
      return;
    case PE_FrameMenu:
      painter->save();
      painter->setPen(QPen(colorOfValue(scheme_.COLORSEPARATOR), 1));
      painter->setBrush(Qt::NoBrush);
      // This frame is one pixel wide, matching the PM_MenuPanelWidth that pixelMetric reports; the
      // two belong together.
      painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
      painter->restore();
      return;
    case PE_PanelMenuBar:
      painter->fillRect(option->rect, colorOfValue(scheme_.COLORBARBACKGROUND));
      return;
    default: break;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QSize MenuSchemeStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                        const QWidget* widget) const {
  const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  const SEVIEWSCHEME& s = scheme_;
  if (type == CT_MenuItem && mi) {
    // The width of 10 is just a minimum, since a menu stretches its items to the widest one.
    if (mi->menuItemType == QStyleOptionMenuItem::Separator) return QSize(10, static_cast<int>(s.SEPARATORHEIGHT));
    const MenuMetrics m = menuMetricsOf(widget);
    QFont font = mi->font;
    if (mi->menuItemType == QStyleOptionMenuItem::DefaultItem) {
      if (const auto bold = s.GETFONT(true)) font = bold->toQFont();
      font.setBold(true);
    } else if (const auto normal = s.GETFONT(false)) {
      font = normal->toQFont();
    }
    const QFontMetrics fm(font);
    const qsizetype tab = mi->text.indexOf(QLatin1Char('\t'));
    const QString caption = tab >= 0 ? mi->text.left(tab) : mi->text;
    // With a column of 24, a left margin of 8, a caption of 60 and a right margin of 10 this gives
    // 102, and 112 once the gap before a shortcut is added. Just the part before the tab is
    // measured, and the "&" of a mnemonic takes no room.
    int width = m.imageColumn + static_cast<int>(s.LEFTMARGIN) +
                fm.size(Qt::TextSingleLine | Qt::TextShowMnemonic, caption).width() + static_cast<int>(s.RIGHTMARGIN);
    // Qt adds the widest shortcut text of the menu; the gap before it is one right margin.
    if (tab >= 0 || mi->reservedShortcutWidth > 0) width += static_cast<int>(s.RIGHTMARGIN);
    if (mi->menuItemType == QStyleOptionMenuItem::SubMenu) width += kArrowRoom;
    // The menu's item height is a lower limit; a taller font makes the row grow so that its text
    // is not cut off.
    return QSize(width, std::max(m.itemHeight, fm.height()));
  }
  if (type == CT_MenuBarItem && mi) {
    const QFontMetrics fm(mi->font);
    const int text = fm.size(Qt::TextSingleLine | Qt::TextShowMnemonic, mi->text).width();
    // The shadow width is added because drawMenuBarItem takes it off the text box again, which
    // leaves one BARMARGIN on either side of the text.
    return QSize(text + 2 * static_cast<int>(s.BARMARGIN) + static_cast<int>(s.BARBUTTONSHADOWWIDTH),
                 std::max(size.height(), fm.height() + 6));
  }
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int MenuSchemeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    // The horizontal margins, spacing and menu-bar panel are zero because sizeFromContents already
    // builds the margins into the items, which then touch one another without gaps.
    case PM_MenuHMargin: return 0;
    case PM_MenuVMargin: return 1;
    // Leaves room for the one-pixel frame painted for PE_FrameMenu.
    case PM_MenuPanelWidth: return 1;
    case PM_MenuBarItemSpacing: return 0;
    case PM_MenuBarHMargin: return 0;
    case PM_MenuBarVMargin: return 0;
    case PM_MenuBarPanelWidth: return 0;
    default: break;
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

int MenuSchemeStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const {
  switch (hint) {
    // This works together with the keyboard flag: drawMenuItem gives a selected disabled item a
    // hollow frame only while that flag is set.
    case SH_Menu_AllowActiveAndDisabled: return 1;  // the arrow keys reach disabled items
    // Mnemonic letters stay underlined at all times, not just after Alt has been pressed.
    case SH_UnderlineShortcut: return 1;
    default: break;
  }
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace mv
