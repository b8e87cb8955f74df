// The palettes' values.
#include "controls/painting/palettes.h"

namespace mv {

namespace gui = platform::gui;

FONTS::FONTS() : MSSERIF8(gui::FONTANY, 8, QStringLiteral("MS Serif")) {}

COLORS::COLORS()
    : WHITE(gui::COLORWHITE), BLACK(gui::COLORBLACK), RED(gui::COLORRED), BLUE(gui::COLORBLUE), GRAY(128, 128, 128),
      BROWN(192, 96, 0), MEDIUMGREEN(0, 160, 0), DARKBLUE(0, 0, 128), DARKGREEN(0, 128, 0), DARKRED(192, 0, 0) {}

// The static object is built by the first call and exactly once, even with several threads, so
// BRUSHES can be constructed at any point of the program's start and still reads finished colours.
const COLORS& sharedColors() {
  static const COLORS colors;
  return colors;
}

// RED, BROWN and DARKGREEN follow sharedColors(), so changing those colours there changes these
// brushes too; the remaining brushes keep values of their own.
BRUSHES::BRUSHES()
    : RED(sharedColors().RED), BROWN(sharedColors().BROWN), YELLOW(gui::COLOR(255, 255, 0)),
      BLUE(gui::COLOR(0, 255, 255)), GREEN(gui::COLOR(128, 255, 0)), ORANGE(gui::COLOR(255, 128, 0)),
      BLACK(gui::BRUSH::predefined(gui::BRUSHBLACK)), CYAN(gui::COLOR(gui::COLORCYAN)),
      PINK(gui::COLOR(255, 128, 192)), PURPLE(gui::COLOR(128, 128, 255)), MARSHY(gui::COLOR(192, 192, 0)),
      LIGHTGRAY(gui::COLOR(240, 240, 240)), MEDIUMGRAY(gui::COLOR(192, 192, 192)), DARKGRAY(gui::COLOR(104, 104, 104)),
      SYSTEMGRAY(gui::COLOR(150, 155, 160)), DARKGREEN(sharedColors().DARKGREEN) {}

}  // namespace mv
