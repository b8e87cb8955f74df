// The host windows of the rebar toolbar (see host_windows.h).
#include "controls/toolbar/host_windows.h"

#include <QBoxLayout>
#include <QToolBar>

namespace mv {

namespace gui = platform::gui;

// Binds a window to its toolbar: assignToolbar records both, and the window kind's place puts the
// toolbar in position. Later menu commands are offered to the recorded bands with that window.
void ToolbarHost::__MENUBAR(SETOOLBAR* toolbar) {
  menuBarToolbar_ = toolbar && toolbar->__HASMENUBAR() ? toolbar : nullptr;
}

bool ToolbarHost::PREMENUCOMMAND(gui::MenuCommandEvent& event) {
  return bands_ && window_ && bands_->__COMMANDEVENT(event.ITEMID, *window_);
}

gui::TOOLBAR* ToolbarHost::assignToolbar(gui::WINDOW& window, gui::TOOLBAR* toolbar, SETOOLBAR* bands) {
  window_ = &window;
  __MENUBAR(bands);
  toolbar_ = toolbar;
  bands_ = bands;
  // A null toolbar only clears the pointers; nothing is placed.
  if (toolbar) place(*toolbar, bands);
  return toolbar;
}

void SETOPAPPWINDOW::place(gui::TOOLBAR& toolbar, SETOOLBAR* bands) {
  if (bands) bands->attach(*this);
  else toolbar.attach(*this);
}

void SETOPDATAWINDOW::place(gui::TOOLBAR& toolbar, SETOOLBAR* bands) {
  if (bands) bands->setOwner(this);
  else toolbar.setOwner(this);
  QWidget* frame = widget();
  QWidget* strip = bands ? bands->HANDLE() : toolbar.toolBar();
  if (!frame || !strip) return;
  // Index 0 puts the strip ahead of what the form's box layout already holds.
  if (auto* box = qobject_cast<QBoxLayout*>(frame->layout())) {
    box->insertWidget(0, strip);
  } else if (!frame->layout()) {
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(strip);
    // The stretch takes the remaining height and keeps the strip at the top.
    column->addStretch(1);
  } else {
    strip->setParent(frame);
    strip->setGeometry(0, 0, frame->width(), strip->sizeHint().height());
    // setParent hides a widget, so it has to be shown again.
    strip->show();
  }
}

}  // namespace mv
