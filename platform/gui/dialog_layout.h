// Builds the controls of a dialog resource on a window's surface and lays them out with Qt layouts:
// rows in resource order (sameRow puts a control beside the previous one), frames for group boxes and
// radio groups, and the push buttons of the dialog level in a right-aligned row at the bottom (unless
// marked to stay in the rows). Sizes
// given in dialog units become minimum sizes in pixels of the dialog font. Internal to the library.
#pragma once

#include <QFont>

#include "platform/gui/resource.h"

namespace mv::platform::gui {

class WINDOW;

// Pixels of dialog units for a dialog font: horizontal units are a quarter of the average character
// width, vertical units an eighth of the character height.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  int x(int units) const { return (units * baseX_ + 2) / 4; }
  int y(int units) const { return (units * baseY_ + 4) / 8; }

 private:
  int baseX_;
  int baseY_;
};

// The Qt font of a resource font entry, on top of the dialog font.
QFont resourceFont(const FontResource& font, const QFont& dialogFont);

void layoutResource(WINDOW& window, const DialogResource& resource);

}  // namespace mv::platform::gui
