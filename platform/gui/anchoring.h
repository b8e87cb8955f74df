// Resize anchoring of a window built from a resource: one control takes the room the window gains
// when it grows (in width and height), while the controls of the other rows keep their size and the
// bottom button row keeps its distance to the bottom and right edges.
#pragma once

namespace mv::platform::gui {

class CONTROL;
class WINDOW;

// The control's row of the window's layout takes every growth in height, the control itself the
// growth in width and height. Nothing happens for a window whose surface has no resource layout.
void anchorToGrow(WINDOW& window, CONTROL& control);

}  // namespace mv::platform::gui

class QWidget;

namespace mv::platform::gui {

// The frame that carries a data window's size and position: its sub-window inside the shell, else its
// own widget; null before the window has a widget.
QWidget* windowFrame(const WINDOW& window);
// After the first showing: inside the shell the frame loses its system menu and close box (the
// window is closed through its own button), and its present size becomes the smallest it can be
// given. Returns the frame.
QWidget* fixFrameAtSmallest(WINDOW& window);

}  // namespace mv::platform::gui
