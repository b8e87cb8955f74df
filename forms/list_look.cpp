// The shared look of the report form lists (see list_look.h).
#include "forms/list_look.h"

#include "platform/gui/bbrowser.h"

namespace mv {

namespace gui = platform::gui;

// Gives a grid the common read-only look; the cell font is set column by column, so the caller
// must attach its data server first and change single settings, such as column resizing, only
// afterwards.
void setUpListLook(gui::BBROWSER& grid, int captionPoints) {
  const int points = gridFontSize();
  grid.CURRENTMODE(gui::BBROWSER::kCurrentModeRow);
  grid.ENABLESELECTOR(true);
  grid.ENABLECOLUMNMOVE(false);
  grid.ENABLECOLUMNRESIZE(false);
  grid.EDITABLE(false);
  grid.FONT(gui::FONT(gui::FONTSWISS, points, "Arial"));
  grid.BACKGROUNDLIST({gui::BRUSH(gui::COLOR(197, 240, 255)), gui::BRUSH(gui::COLOR(255, 255, 255))});
  gui::BVIEWSTYLE caption;
  caption.font = gui::FONT(gui::FONTSWISS, captionPoints, "Arial");
  caption.font->BOLD(true);
  caption.gridStyle = 4;
  grid.CAPTIONVIEW(caption);
  grid.CAPTIONHEIGHT(30);
  // Only the columns open at this moment get the cell font.
  for (gui::BDATACOLUMN* c : grid.COLUMNOPENLIST()) c->DATAVIEW().font = gui::FONT(gui::FONTSWISS, points, "Arial");
}

}  // namespace mv
