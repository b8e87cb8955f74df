// CONTROL: resource data onto the widget, style word, colours, fonts, default event methods.
#include "platform/gui/control.h"

#include <QWidget>

namespace mv::platform::gui {

CONTROL::CONTROL(WINDOW& owner, const ControlResource& resource, QWidget* widget)
    : owner_(owner), widget_(widget), id_(resource.id), kind_(resource.kind), name_(resource.name),
      nameSym_(resource.name.empty() ? Symbol() : Symbol(resource.name)), style_(resource.style) {
  hyperLabel_.NAMESYM = nameSym_;
  hyperLabel_.CAPTION = QString::fromUtf8(resource.text);
  hyperLabel_.DESCRIPTION = QString::fromUtf8(resource.description);
  hyperLabel_.HELPCONTEXT = QString::fromUtf8(resource.helpContext);
  if (widget) {
    widget->setObjectName(QString::fromStdString(resource.name));
    if (!hyperLabel_.DESCRIPTION.isEmpty()) widget->setToolTip(hyperLabel_.DESCRIPTION);
    owner.watch(widget, this);
  }
  if (resource.font.isSet()) {
    gui::FONT f(FONTANY, resource.font.points > 0 ? resource.font.points : 8,
                resource.font.face.empty() ? QStringLiteral("MS Shell Dlg") : QString::fromUtf8(resource.font.face));
    f.BOLD(resource.font.bold);
    f.ITALIC(resource.font.italic);
    FONT(f);
  }
  if (resource.textColor) {
    TEXTCOLOR(gui::COLOR(resource.textColor->red, resource.textColor->green, resource.textColor->blue));
  }
}

CONTROL::~CONTROL() {
  owner_.unwatch(this);
  if (widget_) {
    widget_->hide();
    widget_->deleteLater();
  }
}

void CONTROL::HYPERLABEL(const gui::HYPERLABEL& label) {
  hyperLabel_ = label;
  if (widget_) widget_->setToolTip(label.DESCRIPTION);
}

QString CONTROL::CAPTION() const { return widget_ ? widget_->windowTitle() : QString(); }
void CONTROL::CAPTION(const QString& caption) {
  if (widget_) widget_->setWindowTitle(caption);
}

Usual CONTROL::VALUE() const { return Usual(TEXTVALUE().toStdString()); }
void CONTROL::VALUE(const Usual& value) {
  if (value.isString()) TEXTVALUE(QString::fromStdString(value.asString()));
}

void CONTROL::ENABLE() {
  if (widget_) widget_->setEnabled(true);
  style_ &= ~uint32_t(WS_DISABLED);
}
void CONTROL::DISABLE() {
  if (widget_) widget_->setEnabled(false);
  style_ |= WS_DISABLED;
}
bool CONTROL::ISENABLED() const { return widget_ && widget_->isEnabled(); }
void CONTROL::SHOW() {
  if (widget_) widget_->setVisible(true);
  style_ |= WS_VISIBLE;
}
void CONTROL::HIDE() {
  if (widget_) widget_->setVisible(false);
  style_ &= ~uint32_t(WS_VISIBLE);
}
bool CONTROL::ISVISIBLE() const { return widget_ && !widget_->isHidden(); }
void CONTROL::SETFOCUS() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

Point CONTROL::ORIGIN() const { return widget_ ? Point{widget_->x(), widget_->y()} : Point{}; }
void CONTROL::ORIGIN(Point origin) {
  if (widget_) widget_->move(origin.x, origin.y);
}
Dimension CONTROL::SIZE() const { return widget_ ? Dimension{widget_->width(), widget_->height()} : Dimension{}; }
void CONTROL::SIZE(Dimension size) {
  if (widget_) widget_->resize(size.width, size.height);
}

void CONTROL::BACKGROUND(const gui::BRUSH& brush) {
  background_ = brush;
  if (!widget_) return;
  QPalette p = widget_->palette();
  if (brush.isClear()) {
    widget_->setAutoFillBackground(false);
    p.setBrush(QPalette::Window, widget_->parentWidget() ? widget_->parentWidget()->palette().brush(QPalette::Window)
                                                         : p.brush(QPalette::Window));
  } else {
    widget_->setAutoFillBackground(true);
    p.setBrush(QPalette::Window, brush.toQBrush());
    p.setBrush(QPalette::Base, brush.toQBrush());
  }
  widget_->setPalette(p);
}

void CONTROL::TEXTCOLOR(const gui::COLOR& color) {
  if (!widget_) return;
  QPalette p = widget_->palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Active, role, color.toQColor());
    p.setColor(QPalette::Inactive, role, color.toQColor());
  }
  widget_->setPalette(p);
}

gui::COLOR CONTROL::TEXTCOLOR() const {
  if (!widget_) return gui::COLOR();
  const QColor c = widget_->palette().color(QPalette::Active, QPalette::WindowText);
  return gui::COLOR(c.red(), c.green(), c.blue());
}

void CONTROL::FONT(const gui::FONT& font, bool /*rescale*/) {
  font_ = font;
  if (widget_) widget_->setFont(font.toQFont());
}

void CONTROL::TOOLTIPTEXT(const QString& text) {
  if (widget_) widget_->setToolTip(text);
}
QString CONTROL::TOOLTIPTEXT() const { return widget_ ? widget_->toolTip() : QString(); }

bool CONTROL::ADDSTYLE(uint32_t bits) {
  style_ |= bits;
  applyStyle();
  return true;
}

bool CONTROL::REMOVESTYLE(uint32_t bits) {
  if (!HASSTYLE(bits)) return true;
  style_ &= ~bits;
  applyStyle();
  return true;
}

void CONTROL::applyStyle() {
  if (!widget_) return;
  widget_->setEnabled((style_ & WS_DISABLED) == 0);
}

void CONTROL::watch(QObject* object) { owner_.watch(object, this); }

void CONTROL::notifyOwner(Notification what) { owner_.notify(what, *this); }

bool CONTROL::DISPATCH(DispatchEvent&) { return false; }
void CONTROL::KEYDOWN(KeyEvent&) {}
void CONTROL::KEYUP(KeyEvent&) {}
void CONTROL::MOUSEBUTTONDOWN(MouseEvent&) {}
void CONTROL::MOUSEBUTTONUP(MouseEvent&) {}
void CONTROL::MOUSEBUTTONDOUBLECLICK(MouseEvent&) {}
void CONTROL::MOUSEMOVE(MouseEvent&) {}
void CONTROL::MOUSEDRAG(MouseEvent&) {}
void CONTROL::FOCUSCHANGE(FocusChangeEvent&) {}

}  // namespace mv::platform::gui
