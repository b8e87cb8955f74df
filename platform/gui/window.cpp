// WINDOW and its event bridge: translation of Qt events, the DISPATCH-first road, named handlers.
#include "platform/gui/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>

#include "platform/gui/control.h"
#include "platform/gui/dialog_layout.h"
#include "platform/gui/event_bridge.h"

namespace mv::platform::gui {

namespace {

Modifiers modifiersOf(Qt::KeyboardModifiers m) {
  return Modifiers{(m & Qt::ShiftModifier) != 0, (m & Qt::ControlModifier) != 0, (m & Qt::AltModifier) != 0};
}

int buttonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return BUTTONLEFT;
    case Qt::RightButton: return BUTTONRIGHT;
    case Qt::MiddleButton: return BUTTONMIDDLE;
    default: return BUTTONNONE;
  }
}

int heldButtonOf(Qt::MouseButtons b) {
  if (b & Qt::LeftButton) return BUTTONLEFT;
  if (b & Qt::RightButton) return BUTTONRIGHT;
  if (b & Qt::MiddleButton) return BUTTONMIDDLE;
  return BUTTONNONE;
}

bool isEditKind(ControlKind k) {
  return k == ControlKind::SingleLineEdit || k == ControlKind::MultiLineEdit || k == ControlKind::RichEdit;
}

}  // namespace

Symbol ControlEvent::NAMESYM() const {
  if (!name.isNull()) return name;
  return control ? control->NAMESYM() : Symbol();
}

void EventBridge::watch(QObject* object, CONTROL* control) {
  if (!object) return;
  if (watched_.count(object) == 0) {
    object->installEventFilter(this);
    connect(object, &QObject::destroyed, this, [this, object] { watched_.erase(object); });
  }
  watched_[object] = control;
}

void EventBridge::unwatch(CONTROL* control) {
  for (auto it = watched_.begin(); it != watched_.end();) {
    if (it->second == control) {
      it->first->removeEventFilter(this);
      disconnect(it->first, &QObject::destroyed, this, nullptr);
      it = watched_.erase(it);
    } else {
      ++it;
    }
  }
}

bool EventBridge::eventFilter(QObject* watched, QEvent* event) {
  const auto it = watched_.find(watched);
  if (it == watched_.end()) return false;
  DispatchEvent d;
  d.control = it->second;
  d.qtEvent = event;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(event);
      d.kind = event->type() == QEvent::KeyPress ? DispatchKind::KeyDown : DispatchKind::KeyUp;
      d.key.KEYCODE = virtualKeyOf(k->key(), (k->modifiers() & Qt::KeypadModifier) != 0);
      d.key.modifiers = modifiersOf(k->modifiers());
      d.key.repeat = k->isAutoRepeat();
      d.key.text = k->text();
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(event);
      d.kind = event->type() == QEvent::MouseButtonPress     ? DispatchKind::MouseDown
               : event->type() == QEvent::MouseButtonRelease ? DispatchKind::MouseUp
               : event->type() == QEvent::MouseButtonDblClick ? DispatchKind::MouseDoubleClick
                                                              : DispatchKind::MouseMove;
      d.mouse.BUTTON = d.kind == DispatchKind::MouseMove ? heldButtonOf(m->buttons()) : buttonOf(m->button());
      const QPoint p = m->position().toPoint();
      d.mouse.POSITION = Point{p.x(), p.y()};
      d.mouse.modifiers = modifiersOf(m->modifiers());
      break;
    }
    case QEvent::FocusIn: d.kind = DispatchKind::FocusIn; break;
    case QEvent::FocusOut: d.kind = DispatchKind::FocusOut; break;
    case QEvent::Resize:
      if (d.control) return false;
      d.kind = DispatchKind::Resize;
      break;
    case QEvent::Close:
      if (d.control) return false;
      d.kind = DispatchKind::Close;
      break;
    case QEvent::Hide:
      if (!d.control) window_.widgetHidden();
      return false;
    default: return false;
  }
  return deliver(d, event);
}

bool EventBridge::deliver(DispatchEvent& d, QEvent* qtEvent) {
  if (window_.DISPATCH(d)) return true;
  CONTROL* c = d.control;
  if (c && c->DISPATCH(d)) return true;
  switch (d.kind) {
    case DispatchKind::KeyDown: c ? c->KEYDOWN(d.key) : window_.KEYDOWN(d.key); break;
    case DispatchKind::KeyUp: c ? c->KEYUP(d.key) : window_.KEYUP(d.key); break;
    case DispatchKind::MouseDown: c ? c->MOUSEBUTTONDOWN(d.mouse) : window_.MOUSEBUTTONDOWN(d.mouse); break;
    case DispatchKind::MouseUp: c ? c->MOUSEBUTTONUP(d.mouse) : window_.MOUSEBUTTONUP(d.mouse); break;
    case DispatchKind::MouseDoubleClick:
      c ? c->MOUSEBUTTONDOUBLECLICK(d.mouse) : window_.MOUSEBUTTONDOUBLECLICK(d.mouse);
      break;
    case DispatchKind::MouseMove:
      if (d.mouse.BUTTON != BUTTONNONE) {
        c ? c->MOUSEDRAG(d.mouse) : window_.MOUSEDRAG(d.mouse);
      } else {
        c ? c->MOUSEMOVE(d.mouse) : window_.MOUSEMOVE(d.mouse);
      }
      break;
    case DispatchKind::FocusIn:
    case DispatchKind::FocusOut: {
      FocusChangeEvent f{c, d.kind == DispatchKind::FocusIn};
      if (c) {
        c->FOCUSCHANGE(f);
        if (isEditKind(c->kind())) window_.EDITFOCUSCHANGE(f);
      }
      break;
    }
    case DispatchKind::Resize: {
      const QSize s = static_cast<QResizeEvent*>(qtEvent)->size();
      ResizeEvent r{Dimension{s.width(), s.height()}};
      window_.RESIZE(r);
      break;
    }
    case DispatchKind::Close:
      if (window_.closesByReject()) return false;
      if (!window_.allowClose()) {
        qtEvent->ignore();
        return true;
      }
      window_.markClosed();
      break;
    case DispatchKind::Other: break;
  }
  return false;
}

WINDOW::WINDOW(WINDOW* owner) : owner_(owner), bridge_(std::make_unique<EventBridge>(*this)) {}

WINDOW::~WINDOW() {
  if (timer_) timer_->stop();
  // Controls first: each takes its widget along. The window's widget goes last and later, so that a
  // window closed from inside one of its widgets' signals does not pull the widget away under Qt.
  controlOrder_.clear();
  ownedControls_.clear();
  bridge_.reset();
  // The frame takes the widget along (a sub-window is the widget's parent).
  if (QWidget* outer = frameWidget()) {
    outer->hide();
    outer->deleteLater();
  }
}

QObject* WINDOW::context() const { return bridge_.get(); }

void WINDOW::attachWidget(QWidget* widget, QWidget* surface) {
  widget_ = widget;
  surface_ = surface;
  bridge_->watch(widget, nullptr);
}

void WINDOW::attachFrame(QWidget* frame) {
  frame_ = frame;
  // The window decides when the frame goes, not Qt's close.
  if (frame) frame->setAttribute(Qt::WA_DeleteOnClose, false);
}

void WINDOW::markClosed() {
  closed_ = true;
  if (closedHook_) {
    const std::function<void()> hook = closedHook_;  // the hook may set another one
    hook();
  }
}

void WINDOW::widgetHidden() {
  // The window's own widget hidden (closed, or hidden by code) takes its frame along; a frame hidden
  // around it leaves the widget as it is.
  if (frame_ && widget_ && frame_ != widget_ && widget_->isHidden() && !frame_->isHidden()) frame_->hide();
}

void WINDOW::buildFromResource(const DialogResource& resource) { layoutResource(*this, resource); }

void WINDOW::watch(QObject* object, CONTROL* control) {
  if (bridge_) bridge_->watch(object, control);
}
void WINDOW::unwatch(CONTROL* control) {
  if (bridge_) bridge_->unwatch(control);
}

QString WINDOW::CAPTION() const { return widget_ ? widget_->windowTitle() : QString(); }
void WINDOW::CAPTION(const QString& caption) {
  if (widget_) widget_->setWindowTitle(caption);
}

Point WINDOW::ORIGIN() const { return widget_ ? Point{widget_->x(), widget_->y()} : Point{}; }
void WINDOW::ORIGIN(Point origin) {
  if (widget_) widget_->move(origin.x, origin.y);
}
Dimension WINDOW::SIZE() const { return widget_ ? Dimension{widget_->width(), widget_->height()} : Dimension{}; }
void WINDOW::SIZE(Dimension size) {
  if (widget_) widget_->resize(size.width, size.height);
}

void WINDOW::SHOW(int mode) {
  runInitHooks();
  if (!widget_) return;
  closed_ = false;
  QWidget* f = frameWidget();
  if (f != widget_) widget_->show();
  switch (mode) {
    case SHOWZOOMED: f->showMaximized(); break;
    case SHOWICONIZED: f->showMinimized(); break;
    case SHOWNOACTIVATE:
      f->setAttribute(Qt::WA_ShowWithoutActivating);
      f->show();
      break;
    default: f->showNormal(); break;
  }
}

void WINDOW::HIDE() {
  if (QWidget* f = frameWidget()) f->hide();
}
bool WINDOW::ISVISIBLE() const { return widget_ && widget_->isVisible(); }
void WINDOW::ENABLE() {
  if (widget_) widget_->setEnabled(true);
}
void WINDOW::DISABLE() {
  if (widget_) widget_->setEnabled(false);
}
void WINDOW::SETFOCUS() {
  if (!widget_) return;
  widget_->activateWindow();
  widget_->setFocus(Qt::OtherFocusReason);
}

void WINDOW::BACKGROUND(const BRUSH& brush) {
  background_ = brush;
  QWidget* w = surface();
  if (!w) return;
  QPalette p = w->palette();
  if (brush.isClear()) {
    w->setAutoFillBackground(false);
    p.setBrush(QPalette::Window, QApplication::palette().brush(QPalette::Window));
  } else {
    w->setAutoFillBackground(true);
    p.setBrush(QPalette::Window, brush.toQBrush());
  }
  w->setPalette(p);
  if (widget_ && widget_ != w) widget_->setPalette(p);
}

void WINDOW::CLOSE() {
  // A sub-window asks its widget first (QUERYCLOSE) and hides with it.
  if (QWidget* f = frameWidget()) f->close();
}

CONTROL* WINDOW::controlById(int id) const {
  for (CONTROL* c : controlOrder_) {
    if (c->ID() == id) return c;
  }
  return nullptr;
}

CONTROL* WINDOW::controlByName(std::string_view name) const {
  if (name.empty()) return nullptr;
  const Symbol sym(name);
  for (CONTROL* c : controlOrder_) {
    if (c->NAMESYM() == sym) return c;
  }
  return nullptr;
}

CONTROL& WINDOW::addControl(std::unique_ptr<CONTROL> control) {
  CONTROL& c = *control;
  controlOrder_.push_back(&c);
  ownedControls_.push_back(std::move(control));
  return c;
}

void WINDOW::registerHandler(std::string_view name, std::function<void()> handler) {
  handlers_[Symbol(name)] = std::move(handler);
}

bool WINDOW::runHandler(Symbol name) {
  const auto it = handlers_.find(name);
  if (it == handlers_.end() || !it->second) return false;
  // A copy: the handler may register handlers itself.
  const std::function<void()> handler = it->second;
  handler();
  return true;
}

void WINDOW::REGISTERTIMER(int intervalMs, bool oneTime) {
  if (intervalMs <= 0) {
    if (timer_) timer_->stop();
    return;
  }
  if (!timer_) {
    timer_ = std::make_unique<QTimer>();
    QObject::connect(timer_.get(), &QTimer::timeout, bridge_.get(), [this] { TIMER(); });
  }
  timer_->setSingleShot(oneTime);
  timer_->start(intervalMs);
}

void WINDOW::runInitHooks() {
  if (initDone_) return;
  initDone_ = true;
  PREINIT();
  POSTINIT();
}

void WINDOW::notify(Notification what, CONTROL& control) {
  ControlEvent e{&control};
  switch (what) {
    case Notification::Click:
      if (!runHandler(control.NAMESYM())) BUTTONCLICK(e);
      break;
    case Notification::EditChange: EDITCHANGE(e); break;
    case Notification::ListSelect: LISTBOXSELECT(e); break;
    case Notification::ListClick: LISTBOXCLICK(e); break;
    case Notification::Spin: VERTICALSPIN(e); break;
    case Notification::TabSelect: TABSELECT(e); break;
  }
}

bool WINDOW::DISPATCH(DispatchEvent&) { return false; }
void WINDOW::BUTTONCLICK(ControlEvent&) {}
void WINDOW::EDITCHANGE(ControlEvent&) {}
void WINDOW::EDITFOCUSCHANGE(FocusChangeEvent&) {}
void WINDOW::LISTBOXSELECT(ControlEvent&) {}
void WINDOW::LISTBOXCLICK(ControlEvent&) {}
void WINDOW::VERTICALSPIN(ControlEvent&) {}
void WINDOW::TABSELECT(ControlEvent&) {}
void WINDOW::KEYDOWN(KeyEvent&) {}
void WINDOW::KEYUP(KeyEvent&) {}
void WINDOW::MOUSEBUTTONDOWN(MouseEvent&) {}
void WINDOW::MOUSEBUTTONUP(MouseEvent&) {}
void WINDOW::MOUSEBUTTONDOUBLECLICK(MouseEvent&) {}
void WINDOW::MOUSEMOVE(MouseEvent&) {}
void WINDOW::MOUSEDRAG(MouseEvent&) {}
void WINDOW::RESIZE(ResizeEvent&) {}
bool WINDOW::QUERYCLOSE() { return true; }
void WINDOW::TIMER() {}
void WINDOW::PREINIT() {}
void WINDOW::POSTINIT() {}

}  // namespace mv::platform::gui
