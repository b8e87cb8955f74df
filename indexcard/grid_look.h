// The look the grade index card's grids share: "Arial" at the grid font size of the settings store
// (gridFontSize of schoolyear/class_grid.h), bold captions with cell lines, and rows in turn light
// blue and white.
#pragma once

namespace mv::platform::gui {
class BBROWSER;
}

namespace mv {

void applyGridLook(platform::gui::BBROWSER& grid);

}  // namespace mv
