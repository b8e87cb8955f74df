// The grade index card's grid look (see grid_look.h).
#include "indexcard/grid_look.h"

#include "core/settings/globals.h"
#include "platform/gui/bbrowser.h"

namespace mv {

namespace gui = platform::gui;

int gridFontSize() {
  const int64_t size = globalInteger(key::BROWSERSCHRIFT);
  return size > 0 ? static_cast<int>(size) : 10;
}

void applyGridLook(gui::BBROWSER& grid) {
  const int points = gridFontSize();
  grid.FONT(gui::FONT(gui::FONTSWISS, points, "Arial"));
  gui::BVIEWSTYLE caption;
  caption.font = gui::FONT(gui::FONTSWISS, points, "Arial");
  caption.font->BOLD(true);
  caption.gridStyle = 4;
  grid.CAPTIONVIEW(caption);
  grid.BACKGROUNDLIST({gui::BRUSH(gui::COLOR(197, 240, 255)), gui::BRUSH(gui::COLOR(255, 255, 255))});
}

}  // namespace mv
