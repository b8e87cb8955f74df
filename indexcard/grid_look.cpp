// The grade index card's grid look (see grid_look.h).
#include "indexcard/grid_look.h"

#include "core/settings/globals.h"
#include "platform/gui/bbrowser.h"
#include "schoolyear/class_grid.h"

namespace mv {

namespace gui = platform::gui;

// Puts one look on the grid it is handed: the point size is read once and goes into both the body
// font and the bold caption font, so rows and captions match.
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
