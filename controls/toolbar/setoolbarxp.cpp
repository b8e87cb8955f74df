// SETOOLBARXP: the style layer that draws band buttons from a view scheme.
#include "controls/toolbar/setoolbarxp.h"

#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionToolButton>
#include <QToolBar>

namespace mv {

// Paints band buttons in scheme colours through a Qt proxy style. bandCreated settles the scheme,
// refreshes it and sets the style on a new band and its descendants; Qt then calls
// drawComplexControl, which asks buttonLook for frame and fill and puts label and arrow on top.
// The toolbar and its style refer to the same scheme object, so it has to live as long as either
// uses it. Outside a menu bar COLORBUTTONSELECT needs selected or checked together with hot: a
// checked button without the mouse over it gets COLORBUTTONHOT.
ButtonLook buttonLook(const SEVIEWSCHEME& s, bool selected, bool checked, bool hot, bool disabled, bool menuBar) {
  if (disabled || !(selected || checked || hot)) return {};
  if (menuBar) {
    if (selected || checked) return {true, s.COLORBARBUTTONFRAME, s.COLORBARBUTTONSELECT};
    return {true, s.COLORBUTTONFRAME, s.COLORBUTTONHOT};
  }
  return {true, s.COLORBUTTONFRAME, (selected || checked) && hot ? s.COLORBUTTONSELECT : s.COLORBUTTONHOT};
}

namespace {

// The small black triangle of a drop-down arrow: five, three and one pixels from (x, y) down.
void drawArrow(QPainter& p, int x, int y) {
  p.setPen(Qt::black);
  p.drawLine(x, y, x + 4, y);
  p.drawLine(x + 1, y + 1, x + 3, y + 1);
  p.drawPoint(x + 2, y + 2);
}

class ToolbarSchemeStyle : public QProxyStyle {
 public:
  explicit ToolbarSchemeStyle(SEVIEWSCHEME& scheme) : scheme_(scheme) {}

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* p,
                          const QWidget* widget) const override {
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (control != CC_ToolButton || !button) {
      QProxyStyle::drawComplexControl(control, option, p, widget);
      return;
    }
    const bool selected = button->state & State_Sunken;
    const bool checked = button->state & State_On;
    // Hot needs the auto-raise flag too, so a button without it gets no hot frame, text colour or
    // shadow.
    const bool hot = (button->state & State_MouseOver) && (button->state & State_AutoRaise);
    const bool disabled = !(button->state & State_Enabled);
    // 2: a separate drop-down part, 1: the whole button drops down, 0: no arrow
    const int arrowKind = (button->features & QStyleOptionToolButton::MenuButtonPopup) ? 2
                          : (button->features & QStyleOptionToolButton::HasMenu)      ? 1
                                                                                      : 0;
    QRect r = button->rect;
    p->save();
    const ButtonLook look = buttonLook(scheme_, selected, checked, hot, disabled, false);
    if (look.drawn) {
      p->setPen(colorOfValue(look.pen));
      p->setBrush(colorOfValue(look.brush));
      // The one-pixel pen adds a pixel at the right and bottom, so a 40 pixel wide button passes
      // 39 here to stay within its own rectangle.
      p->drawRect(r.adjusted(0, 0, -1, -1));
      // With r.right() at 39 the divider stands at x = 26 and the arrow below spans 30 to 34; the
      // 13 has to agree in all three places.
      if (arrowKind == 2) p->drawLine(r.right() - 13, r.top(), r.right() - 13, r.bottom());
    }
    QStyleOptionToolButton label = *button;
    if (arrowKind == 2) label.rect = r.adjusted(0, 0, -13, 0);
    else if (arrowKind == 1) label.rect = r.adjusted(0, 0, -8, 0);
    // The colours use the flags read above, so clearing the bit only keeps the base style from
    // drawing the label as pressed.
    label.state &= ~State_Sunken;
    label.palette.setColor(QPalette::ButtonText,
                           colorOfValue(selected || checked || hot ? scheme_.COLORTEXTSELECT : scheme_.COLORTEXT));
    if (scheme_.SHADOW && hot && !label.icon.isNull() && label.toolButtonStyle == Qt::ToolButtonIconOnly) {
      // the image's shadow first, the image itself one pixel up and left
      const QPixmap icon = label.icon.pixmap(label.iconSize);
      QImage shadow = icon.toImage().convertToFormat(QImage::Format_ARGB32);
      QPainter sp(&shadow);
      // SourceIn keeps the alpha of the icon and replaces its colour, which turns the fill into a
      // silhouette.
      sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
      sp.fillRect(shadow.rect(), colorOfValue(scheme_.COLORIMAGESHADOW));
      sp.end();
      const QPoint at = label.rect.center() - QPoint(icon.width() / 2, icon.height() / 2);
      p->drawImage(at, shadow);
      p->drawPixmap(at - QPoint(1, 1), icon);
    } else {
      QProxyStyle::drawControl(CE_ToolButtonLabel, &label, p, widget);
    }
    if (arrowKind == 2) drawArrow(*p, r.right() - 13 + 4, r.top() + r.height() / 2 - 1);
    else if (arrowKind == 1) drawArrow(*p, r.right() - 9, r.top() + r.height() / 2 - 1);
    p->restore();
  }

 private:
  SEVIEWSCHEME& scheme_;
};

}  // namespace

SETOOLBARXP::~SETOOLBARXP() {
  // the widgets go before the style layer they are drawn with
  DESTROY();
  if (QToolBar* main = toolBar()) main->setStyle(nullptr);
  // The application owns the style as its parent; if it has already deleted it, the QPointer is
  // null and this does nothing.
  delete style_.data();
}

void SETOOLBARXP::SCHEME(SEVIEWSCHEME& scheme) {
  if (!scheme_) scheme_ = &scheme;
}

void SETOOLBARXP::bandCreated(QWidget* child) {
  if (!scheme_) scheme_ = &DEFAULTVIEWSCHEME();
  scheme_->UPDATE();
  if (auto* bar = qobject_cast<QMenuBar*>(child)) {
    bar->setStyle(scheme_->style());
    return;
  }
  if (!style_) {
    // One style serves all bands of this toolbar. It keeps a reference to the scheme, which works
    // because scheme_ is not replaced once set.
    style_ = new ToolbarSchemeStyle(*scheme_);
    style_->setParent(qApp);
  }
  child->setStyle(style_);
  // Qt does not pass a widget's style on to its children, so each existing descendant gets it
  // explicitly.
  for (QWidget* w : child->findChildren<QWidget*>()) w->setStyle(style_);
}

}  // namespace mv
