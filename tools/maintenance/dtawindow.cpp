// The maintenance helper's window bases (see dtawindow.h).
#include "tools/maintenance/dtawindow.h"

#include <QWidget>

namespace mv {

// Freezes a window's outer frame at the size it has when called, or lifts that limit again, so
// call it after sizing; without a frame nothing happens.
void SETNONRESIZE(platform::gui::DATAWINDOW& window, bool allowMaximise) {
  QWidget* frame = window.widget() ? window.widget()->window() : nullptr;
  if (!frame) return;
  frame->setWindowFlag(Qt::WindowMaximizeButtonHint, allowMaximise);
  if (!allowMaximise) {
    frame->setFixedSize(frame->size());
  } else {
    frame->setMinimumSize(0, 0);
    frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

}  // namespace mv
