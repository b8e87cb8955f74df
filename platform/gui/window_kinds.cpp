// Window kinds: main windows, shell with sub-window area, data windows, dialog windows.
#include "platform/gui/window_kinds.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialog_broker.h"

namespace mv::platform::gui {

namespace {

QWidget* ownerWidget(WINDOW* owner) { return owner ? owner->widget() : nullptr; }

// A frame still at (0,0) when it first shows was never placed (a window size kept without a place
// leaves it there, as an entry never saved does): it goes to the middle of what it opens over, the
// shell's area for a sub-window, the owner's window for a top-level window, else the screen.
void centreIfUnplaced(QWidget* frame, WINDOW* owner) {
  if (!frame || frame->pos() != QPoint(0, 0)) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
    QMdiArea* area = sub->mdiArea();
    if (!area || !area->viewport()) return;
    const QSize room = area->viewport()->size();
    sub->move(std::max(0, (room.width() - sub->width()) / 2), std::max(0, (room.height() - sub->height()) / 2));
    return;
  }
  QRect over;
  if (QWidget* o = ownerWidget(owner); o && o->window() && o->window()->isVisible()) {
    over = o->window()->frameGeometry();
  } else if (QScreen* screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen()) {
    over = screen->availableGeometry();
  }
  if (over.isEmpty()) return;
  frame->move(over.x() + (over.width() - frame->width()) / 2, over.y() + (over.height() - frame->height()) / 2);
}

// The dialog widget: Escape and the close box go through the dialog's own rule.
class DialogWidget : public QDialog {
 public:
  DialogWidget(QWidget* parent, DIALOGWINDOW& window) : QDialog(parent), window_(window) {}
  void reject() override { window_.onReject(); }

 private:
  DIALOGWINDOW& window_;
};

}  // namespace

APPWINDOW::APPWINDOW(WINDOW* owner) : WINDOW(owner) {
  auto* main = new QMainWindow(ownerWidget(owner), Qt::Window);
  auto* central = new QWidget(main);
  main->setCentralWidget(central);
  attachWidget(main, central);
}
QMainWindow* APPWINDOW::mainWindow() const { return static_cast<QMainWindow*>(widget()); }
QWidget* APPWINDOW::centralArea() const { return mainWindow() ? mainWindow()->centralWidget() : nullptr; }

SHELLWINDOW::SHELLWINDOW(WINDOW* owner) : APPWINDOW(owner) {
  auto* area = new QMdiArea(mainWindow());
  mainWindow()->setCentralWidget(area);
  attachWidget(mainWindow(), area);
}
QMdiArea* SHELLWINDOW::mdiArea() const { return static_cast<QMdiArea*>(surface()); }

DATAWINDOW::DATAWINDOW(WINDOW* owner) : WINDOW(owner) {
  auto* frame = new QWidget(ownerWidget(owner), Qt::Window);
  attachWidget(frame);
}

DATAWINDOW::DATAWINDOW(WINDOW* owner, const DialogResource& resource) : DATAWINDOW(owner) {
  resource_ = &resource;
  buildFromResource(resource);
}

void setNonResize(QWidget* frame, bool resizable) {
  if (frame == nullptr) return;
  Qt::WindowFlags flags = frame->windowFlags();
  if (resizable) {
    flags |= Qt::WindowMaximizeButtonHint;
    flags &= ~Qt::MSWindowsFixedSizeDialogHint;
  } else {
    flags &= ~Qt::WindowMaximizeButtonHint;
    flags |= Qt::MSWindowsFixedSizeDialogHint;
  }
  if (resizable) {
    frame->setMinimumSize(0, 0);
    frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    const QSize size = frame->isVisible() ? frame->size() : frame->sizeHint().expandedTo(frame->size());
    frame->setFixedSize(size);
  }
  if (flags == frame->windowFlags()) return;
  // Changing the flags of a shown window hides it; it is shown again where it was.
  const bool visible = frame->isVisible();
  const QRect place = frame->geometry();
  frame->setWindowFlags(flags);
  if (visible) {
    frame->setGeometry(place);
    frame->show();
  }
}

void DATAWINDOW::SETNONRESIZE(bool resizable) { setNonResize(frameWidget(), resizable); }

void DATAWINDOW::SHOW(int mode) {
  const bool first = !placed_;
  if (!placed_) {
    placed_ = true;
    if (auto* shell = dynamic_cast<SHELLWINDOW*>(OWNER()); shell && shell->mdiArea() && widget()) {
      widget()->setWindowFlags(Qt::Widget);
      attachFrame(shell->mdiArea()->addSubWindow(widget()));
    }
  }
  WINDOW::SHOW(mode);
  // After the window's own placing of its first showing (size and kept place, done after this).
  if (first) APP::postAfter([this] { centreIfUnplaced(frameWidget(), OWNER()); }, this);
}

DIALOGWINDOW::DIALOGWINDOW(WINDOW* owner, const DialogResource& resource, bool modal)
    : WINDOW(owner), resource_(resource), modal_(modal) {
  auto* dlg = new DialogWidget(ownerWidget(owner), *this);
  dlg->setModal(modal);
  attachWidget(dlg);
  buildFromResource(resource);
  // The first button with BS_DEFPUSHBUTTON answers Enter; no other button becomes default by focus.
  for (CONTROL* c : controls()) {
    if (auto* b = dynamic_cast<PUSHBUTTON*>(c); b && b->button()) b->button()->setAutoDefault(false);
  }
}

DIALOGWINDOW::~DIALOGWINDOW() {
  if (running_ && dialog()) dialog()->done(0);
}

QDialog* DIALOGWINDOW::dialog() const { return static_cast<QDialog*>(widget()); }

PUSHBUTTON* DIALOGWINDOW::DEFAULTBUTTON() const {
  for (CONTROL* c : controls()) {
    if (auto* b = dynamic_cast<PUSHBUTTON*>(c); b && b->HASSTYLE(BS_DEFPUSHBUTTON)) return b;
  }
  return nullptr;
}

bool DIALOGWINDOW::pressDefaultButton() {
  if (resource_.enterMovesFocus) return false;
  PUSHBUTTON* b = DEFAULTBUTTON();
  if (!b || !b->widget() || !b->ISENABLED() || b->widget()->isHidden()) return false;
  b->CLICK();
  return true;
}

void DIALOGWINDOW::SHOW(int mode) {
  runInitHooks();
  if (!dialog()) return;
  if (!modal_) {
    placeFirstShowing();
    WINDOW::SHOW(mode);
    return;
  }
  if (running_) {
    // Running: a dialog that hid itself for a while comes back and goes on running.
    if (!dialog()->isVisible()) dialog()->show();
    return;
  }
  result_ = 0;
  placeFirstShowing();
  DialogBroker::instance().runModal(*this);
}

void DIALOGWINDOW::placeFirstShowing() {
  if (shown_ || !dialog()) return;
  shown_ = true;
  // Qt centres a dialog that nobody moved; one moved to (0,0) (a kept size without a kept place) is
  // centred here with its final size.
  if (!dialog()->testAttribute(Qt::WA_Moved)) return;
  if (!dialog()->testAttribute(Qt::WA_Resized)) dialog()->adjustSize();
  centreIfUnplaced(dialog(), OWNER());
}

int DIALOGWINDOW::execModal() {
  if (!dialog()) return result_;
  running_ = true;
  // Qt ends the modal loop whenever the dialog is hidden. A dialog that hides itself while a step's
  // window has the screen and shows itself again has not ended: it runs on until ENDDIALOG or a close.
  do {
    dialog()->exec();
  } while (running_ && dialog() && dialog()->isVisible());
  running_ = false;
  return result_;
}

void DIALOGWINDOW::ENDDIALOG(int result) {
  result_ = result;
  if (!dialog()) return;
  markClosed();
  if (running_) {
    running_ = false;  // the modal loop ends as soon as control returns to it
    dialog()->done(result);
  } else {
    dialog()->hide();
  }
}

void DIALOGWINDOW::CLOSE() {
  if (QUERYCLOSE()) ENDDIALOG(0);
}

namespace {

// The dialog's cancel button, found by its role: the push button with IDCANCEL, else the one named as
// the program names its cancel buttons ("PSHCANCEL", "CANCELPB"), whatever its id; null when none.
PUSHBUTTON* cancelButtonOf(const DIALOGWINDOW& d) {
  if (auto* b = d.controlAs<PUSHBUTTON>(IDCANCEL)) return b;
  for (const ControlResource& r : d.resource().controls) {
    if (r.kind != ControlKind::PushButton) continue;
    if (r.name == "PSHCANCEL" || r.name == "CANCELPB")
      if (auto* b = d.controlAs<PUSHBUTTON>(r.id)) return b;
  }
  return nullptr;
}

}  // namespace

void DIALOGWINDOW::onReject() {
  if (auto* cancel = cancelButtonOf(*this); cancel && cancel->ISENABLED() && cancel->ISVISIBLE()) {
    cancel->CLICK();
    return;
  }
  CLOSE();
}

}  // namespace mv::platform::gui
