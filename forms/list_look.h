// The look every list of the report form windows shares: a row cursor with the row selector, fixed
// columns, "Arial" cells at the grid font size (gridFontSize of the class grids: BROWSERSCHRIFT, 10 when
// it is not set), rows in turn light blue (197, 240, 255) and white, and a bold caption row 30 high.
#pragma once

#include "schoolyear/class_grid.h"

namespace mv::platform::gui {
class BBROWSER;
}

namespace mv {
// The look above for the open columns of grid, with caption font size captionPoints; the grid is left
// read-only and its columns not resizable.
void setUpListLook(platform::gui::BBROWSER& grid, int captionPoints);

}  // namespace mv
