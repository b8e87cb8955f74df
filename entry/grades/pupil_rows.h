// The row colours of the class's pupil grids (the grade grid and the special-case grids): girls
// (GESCHLECHT "w") on BR_FEMALE, boys ("m") on BR_MALE of HVRCOLORS, girls' condition first.
#pragma once

#include "platform/gui/bbrowser.h"

namespace mv {

// sexPos: the position of GESCHLECHT in the grid's server.
void addPupilRowColours(platform::gui::BBROWSER& grid, int sexPos);

}  // namespace mv
