// The maintenance helper's two window bases: DTAWINDOW for its data windows inside the shell and
// DLGWINDOW for its dialogs. Both pass their creation arguments to the window library unchanged.
#pragma once

#include "platform/gui/window_kinds.h"

namespace mv {

class DTAWINDOW : public platform::gui::DATAWINDOW {
 public:
  using platform::gui::DATAWINDOW::DATAWINDOW;
};

// DATAWINDOW:SETNONRESIZE for a data window: false a fixed frame without maximise box, true a
// resizable frame with one.
void SETNONRESIZE(platform::gui::DATAWINDOW& window, bool allowMaximise = false);

class DLGWINDOW : public platform::gui::DIALOGWINDOW {
 public:
  using platform::gui::DIALOGWINDOW::DIALOGWINDOW;
};

}  // namespace mv
