// The host windows of the rebar toolbar (see host_windows.h).
#include "controls/toolbar/host_windows.h"

#include <QBoxLayout>
#include <QToolBar>

namespace mv {

namespace gui = platform::gui;

void ToolbarHost::__MENUBAR(gui::TOOLBAR* toolbar) {
  auto* bands = dynamic_cast<SETOOLBAR*>(toolbar);
  menuBarToolbar_ = bands && bands->__HASMENUBAR() ? bands : nullptr;
}

bool ToolbarHost::PREMENUCOMMAND(gui::MenuCommandEvent& event) {
  auto* bands = dynamic_cast<SETOOLBAR*>(toolbar_);
  return bands && window_ && bands->__COMMANDEVENT(event.ITEMID, *window_);
}

gui::TOOLBAR* ToolbarHost::assignToolbar(gui::WINDOW& window, gui::TOOLBAR* toolbar) {
  window_ = &window;
  __MENUBAR(toolbar);
  toolbar_ = toolbar;
  if (toolbar) place(*toolbar);
  return toolbar;
}

void SETOPAPPWINDOW::place(gui::TOOLBAR& toolbar) {
  if (auto* bands = dynamic_cast<SETOOLBAR*>(&toolbar)) bands->attach(*this);
  else toolbar.attach(*this);
}

void SETOPDATAWINDOW::place(gui::TOOLBAR& toolbar) {
  toolbar.setOwner(this);
  QWidget* frame = widget();
  auto* bands = dynamic_cast<SETOOLBAR*>(&toolbar);
  QWidget* strip = bands ? bands->HANDLE() : toolbar.toolBar();
  if (!frame || !strip) return;
  if (auto* box = qobject_cast<QBoxLayout*>(frame->layout())) {
    box->insertWidget(0, strip);
  } else if (!frame->layout()) {
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(strip);
    column->addStretch(1);
  } else {
    strip->setParent(frame);
    strip->setGeometry(0, 0, frame->width(), strip->sizeHint().height());
    strip->show();
  }
}

}  // namespace mv
