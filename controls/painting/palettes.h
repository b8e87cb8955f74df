// Ready-made named GUI objects: FONTS one font, COLORS ten colours, BRUSHES sixteen brushes. Each
// palette makes its objects once, when it is made; they are read through its fields. BRUSHES takes
// three of its brushes from the program's shared COLORS palette (made on first use). Note that
// BRUSHES::BLUE is RGB(0, 255, 255), not the BLUE of COLORS.
#pragma once

#include "platform/gui/drawing.h"

namespace mv {

struct FONTS {
  FONTS();
  platform::gui::FONT MSSERIF8;  // "MS Serif", 8 points, family 0
};

struct COLORS {
  COLORS();
  platform::gui::COLOR WHITE, BLACK, RED, BLUE, GRAY, BROWN, MEDIUMGREEN, DARKBLUE, DARKGREEN, DARKRED;
};

// The program's one COLORS palette.
const COLORS& sharedColors();

struct BRUSHES {
  BRUSHES();
  platform::gui::BRUSH RED, BROWN, YELLOW, BLUE, GREEN, ORANGE, BLACK, CYAN, PINK, PURPLE, MARSHY, LIGHTGRAY,
      MEDIUMGRAY, DARKGRAY, SYSTEMGRAY, DARKGREEN;
};

}  // namespace mv
