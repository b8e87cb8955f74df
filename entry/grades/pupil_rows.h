// The row colours of the class's pupil grids (the grade grid and the special-case grids): girls
// (GESCHLECHT "w") on BR_FEMALE, boys ("m") on BR_MALE of HVRCOLORS, girls' condition first; and
// their column captions in bold Arial.
#pragma once

#include "platform/gui/bbrowser.h"

namespace mv {

// sexPos: the position of GESCHLECHT in the grid's server.
void addPupilRowColours(platform::gui::BBROWSER& grid, int sexPos);

// The captions in bold Arial of the size in points, grid style 4, 30 pixels high.
void setBoldArialCaptions(platform::gui::BBROWSER& grid, int points);

}  // namespace mv
