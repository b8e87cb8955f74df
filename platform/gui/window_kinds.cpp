// Window kinds: main windows, shell with sub-window area, data windows, dialog windows.
#include "platform/gui/window_kinds.h"

#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "platform/gui/controls.h"
#include "platform/gui/dialog_broker.h"

namespace mv::platform::gui {

namespace {

QWidget* ownerWidget(WINDOW* owner) { return owner ? owner->widget() : nullptr; }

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

void DATAWINDOW::SHOW(int mode) {
  if (!placed_) {
    placed_ = true;
    if (auto* shell = dynamic_cast<SHELLWINDOW*>(OWNER()); shell && shell->mdiArea() && widget()) {
      widget()->setWindowFlags(Qt::Widget);
      shell->mdiArea()->addSubWindow(widget());
    }
  }
  WINDOW::SHOW(mode);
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

void DIALOGWINDOW::SHOW(int mode) {
  runInitHooks();
  if (!dialog()) return;
  if (!modal_) {
    WINDOW::SHOW(mode);
    return;
  }
  if (running_) {
    // Running: a dialog that hid itself for a while comes back and goes on running.
    if (!dialog()->isVisible()) dialog()->show();
    return;
  }
  result_ = 0;
  DialogBroker::instance().runModal(*this);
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

void DIALOGWINDOW::onReject() {
  if (auto* cancel = controlAs<PUSHBUTTON>(IDCANCEL); cancel && cancel->ISENABLED() && cancel->ISVISIBLE()) {
    cancel->CLICK();
    return;
  }
  CLOSE();
}

}  // namespace mv::platform::gui
