#include "utility/qormessagepump.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <algorithm>

#include "platform/gui/window.h"

namespace mv {

namespace {

bool contains(const WindowList& list, const QWidget* w) {
  return std::any_of(list.begin(), list.end(), [w](const QPointer<QWidget>& p) { return p == w; });
}

// The events a user causes with mouse, keyboard, pen or touch, and a close request of the window
// system; everything else (painting, timers, layout, posted work) is the program's own.
bool isUserInput(const QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: case QEvent::Wheel: case QEvent::KeyPress: case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: case QEvent::ContextMenu: case QEvent::InputMethod:
    case QEvent::TouchBegin: case QEvent::TouchUpdate: case QEvent::TouchEnd: case QEvent::TouchCancel:
    case QEvent::TabletPress: case QEvent::TabletMove: case QEvent::TabletRelease:
    case QEvent::NonClientAreaMouseButtonPress: case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick: case QEvent::NonClientAreaMouseMove:
    case QEvent::DragEnter: case QEvent::DragMove: case QEvent::Drop:
      return true;
    case QEvent::Close:
      return e->spontaneous();
    default:
      return false;
  }
}

// The widget an event is for: the receiver itself, or the top-level widget of a window.
QWidget* widgetOf(QObject* receiver) {
  if (auto* w = qobject_cast<QWidget*>(receiver)) return w;
  if (auto* window = qobject_cast<QWindow*>(receiver)) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowHandle() == window) return top;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<QCursor> QORCURSORARROW() {
  std::optional<QCursor> former;
  if (const QCursor* c = QGuiApplication::overrideCursor()) former = *c;
  QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  return former;
}

WindowList QORENUMTHREADWINDOWS() {
  WindowList all;
  for (QWidget* w : QApplication::topLevelWidgets()) all.emplace_back(w);
  return all;
}

WindowList QORDISABLEWINDOWS(const WindowList& windows, const WindowList& exceptions) {
  WindowList disabled;
  for (const QPointer<QWidget>& w : windows) {
    if (!w || !w->isVisible() || !w->isEnabled() || contains(exceptions, w)) continue;
    w->setEnabled(false);
    disabled.push_back(w);
  }
  return disabled;
}

void QORENABLEWINDOWS(const WindowList& windows, const WindowList& exceptions) {
  for (const QPointer<QWidget>& w : windows) {
    if (w && !contains(exceptions, w)) w->setEnabled(true);
  }
}

// Hands every event of the program to the pump while its loop is the innermost one; a loop nested
// inside (a modal dialog opened by a handler) keeps its own rules.
class QORMESSAGEPUMP::Filter : public QObject {
 public:
  Filter(QORMESSAGEPUMP& pump, int level) : pump_(pump), level_(level) {}
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::Hide && receiver == pump_.window_ && pump_.window_->isHidden()) pump_.STOPMODAL();
    if (QThread::currentThread()->loopLevel() != level_) return false;
    return pump_.FILTERMESSAGE(receiver, event);
  }

 private:
  QORMESSAGEPUMP& pump_;
  int level_;
};

QORMESSAGEPUMP::QORMESSAGEPUMP(QWidget* window, bool childrenBlocked)
    : window_(window ? window->window() : nullptr), childrenBlocked_(childrenBlocked) {}

QORMESSAGEPUMP::QORMESSAGEPUMP(platform::gui::WINDOW& window, bool childrenBlocked)
    : QORMESSAGEPUMP(window.widget(), childrenBlocked) {}

QORMESSAGEPUMP::~QORMESSAGEPUMP() = default;

void QORMESSAGEPUMP::DOMODAL() {
  if (loop_ != nullptr || QApplication::instance() == nullptr) return;
  PREMODAL();
  STOP = false;
  QEventLoop loop;
  loop_ = &loop;
  if (window_) {
    QObject::connect(window_.data(), &QObject::destroyed, &loop, [this] { STOPMODAL(); });
    Filter filter(*this, QThread::currentThread()->loopLevel() + 1);
    QApplication::instance()->installEventFilter(&filter);
    if (!STOP) loop.exec();
    QApplication::instance()->removeEventFilter(&filter);
  }
  loop_ = nullptr;
  POSTMODAL();
}

void QORMESSAGEPUMP::STOPMODAL() {
  STOP = true;
  if (loop_ != nullptr) loop_->exit();
}

void QORMESSAGEPUMP::PREMODAL() {
  // What holds the mouse or shows a popup (a menu, an open list) lets go, as a cancelled mode would.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
  while (QWidget* popup = QApplication::activePopupWidget()) {
    if (!popup->close()) break;
  }
  QORCURSORARROW();
  cursorSet_ = true;
  const WindowList all = QORENUMTHREADWINDOWS();
  if (!ACTIVEWINDOW) ACTIVEWINDOW = QApplication::activeWindow();
  WindowList keep;
  for (QWidget* w = window_; w != nullptr; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
    keep.emplace_back(w);
  }
  disabled_ = QORDISABLEWINDOWS(all, keep);
  if (window_ && !window_->isVisible()) window_->show();
}

void QORMESSAGEPUMP::POSTMODAL() {
  if (cursorSet_) QGuiApplication::restoreOverrideCursor();
  cursorSet_ = false;
  QORENABLEWINDOWS(disabled_);
  if (ACTIVEWINDOW) {
    ACTIVEWINDOW->activateWindow();
    ACTIVEWINDOW->setFocus();
  }
  ACTIVEWINDOW = nullptr;
  disabled_.clear();
}

bool QORMESSAGEPUMP::insidePumpWindow(const QWidget* widget) const {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (w == window_) return true;
  }
  return false;
}

bool QORMESSAGEPUMP::FILTERMESSAGE(QObject* receiver, QEvent* event) {
  if (!isUserInput(event) || !window_) return false;
  const QWidget* target = widgetOf(receiver);
  if (target == nullptr || target == window_) return false;
  if (!childrenBlocked_ && insidePumpWindow(target)) return false;
  return true;
}

}  // namespace mv
