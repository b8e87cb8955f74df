// The events the window library hands to a window's or a control's event methods. Keys carry the
// virtual-key codes of the platform the program was written for (VK_RETURN, VK_F1 ...) and the
// modifier state at the time of the key; mouse events carry the button (BUTTONLEFT ...) and the
// position in the receiver's pixels, top-left origin. A DispatchEvent is what DISPATCH sees before any
// other handling: answering true there consumes it, so neither the event methods nor the widget get it.
#pragma once

#include <QString>
#include <cstdint>

#include "platform/gui/drawing.h"
#include "platform/runtime/symbol.h"

class QEvent;
class QKeyEvent;

namespace mv::platform::gui {

class CONTROL;

// Virtual-key codes.
enum VirtualKey : int {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
  VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
  VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
  VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_APPS = 0x5D, VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6,
  VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
};

// Mouse buttons, numbered as the program's event methods compare them.
enum MouseButton : int { BUTTONNONE = 0, BUTTONLEFT = 1, BUTTONRIGHT = 2, BUTTONMIDDLE = 16 };

// The virtual-key code of a Qt key (letters and digits are their upper-case ASCII code); 0 for keys
// that have none.
int virtualKeyOf(int qtKey, bool keypad);

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct KeyEvent {
  int KEYCODE = 0;         // virtual-key code
  Modifiers modifiers;
  bool repeat = false;     // auto-repeat
  QString text;            // the character(s) the key types, may be empty
  bool SHIFT() const { return modifiers.shift; }
  bool CTRL() const { return modifiers.ctrl; }
  bool ALT() const { return modifiers.alt; }
};

struct MouseEvent {
  int BUTTON = BUTTONNONE;  // the button that changed (press, release, double click) or is held (drag)
  Point POSITION;
  Modifiers modifiers;
  bool ISLEFTBUTTON() const { return BUTTON == BUTTONLEFT; }
  bool ISRIGHTBUTTON() const { return BUTTON == BUTTONRIGHT; }
};

// A notification from a control: click, edit change, selection, spin.
struct ControlEvent {
  gui::CONTROL* control = nullptr;
  // Set by controls whose parts click on their own (a grid's check box gives its field's name).
  Symbol name;
  gui::CONTROL* CONTROL() const { return control; }
  Symbol NAMESYM() const;  // name when set, else the control's name; the null symbol when it has none
};

struct FocusChangeEvent {
  gui::CONTROL* control = nullptr;  // null for the window itself
  bool GOTFOCUS = false;
};

struct ResizeEvent {
  Dimension SIZE;
};

enum class DispatchKind { KeyDown, KeyUp, MouseDown, MouseUp, MouseDoubleClick, MouseMove, FocusIn, FocusOut,
                          Resize, Close, Other };

// What DISPATCH receives. `control` is the control the event is for, null for the window's own surface.
struct DispatchEvent {
  DispatchKind kind = DispatchKind::Other;
  gui::CONTROL* control = nullptr;
  KeyEvent key;       // for key kinds
  MouseEvent mouse;   // for mouse kinds
  QEvent* qtEvent = nullptr;  // the underlying Qt event; valid only during the call
};

}  // namespace mv::platform::gui
