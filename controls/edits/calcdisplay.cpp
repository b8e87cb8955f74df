// The popup calculator's display: key filter.
#include "controls/edits/calcdisplay.h"

namespace mv {

namespace gui = platform::gui;

// Sorts key-downs into calculator operations, cancel and number entry, and calls the owner through
// CalculatorKeys. For entry keys beforeEntry must run before false is returned, because the edit
// inserts the character afterwards and clearing later would erase it.
bool CALCSINGLELINEEDIT::DISPATCH(gui::DispatchEvent& event) {
  if (event.kind != gui::DispatchKind::KeyDown) return SINGLELINEEDIT::DISPATCH(event);
  auto* keys = dynamic_cast<CalculatorKeys*>(&OWNER());
  if (!keys) return SINGLELINEEDIT::DISPATCH(event);
  const gui::KeyEvent& key = event.key;
  if (key.KEYCODE == gui::VK_RETURN) {
    keys->operationKey(u'=');
    return true;
  }
  if (key.KEYCODE == gui::VK_ESCAPE) {
    keys->cancelKey();
    return true;
  }
  if (key.KEYCODE == gui::VK_BACK) {
    keys->beforeEntry();
    return false;
  }
  // Stands after the tests for Enter, Escape and Backspace, which carry no printable text and
  // would otherwise go to the base class.
  if (key.CTRL() || key.ALT() || key.text.isEmpty() || !key.text[0].isPrint()) return SINGLELINEEDIT::DISPATCH(event);
  const QChar c = key.text[0];
  if (c.isDigit() || c == u'.' || c == u',') {
    keys->beforeEntry();
    return false;
  }
  if (QStringLiteral("cC+*-/=").contains(c)) keys->operationKey(c);
  return true;  // operators are not typed, anything else is dropped
}

}  // namespace mv
