// SEVIEWSCHEME: the colours, margins, paddings and fonts the program's menus are drawn with. One shared
// scheme serves the whole program: DEFAULTVIEWSCHEME() makes it on the first call and never releases
// it; every SEMENUXP takes it unless it is given another. A scheme is applied by its style layer
// (style()), a Qt proxy style that draws menu items and menu-bar items from the scheme's values;
// Qt keeps doing everything else (opening, keys, measuring what the scheme does not fix).
// Colours are Windows colour values: red in the low byte, then green, then blue. A system colour in
// the table below is the application palette's colour of that role at the time of INIT.
// All calls belong to the GUI thread.
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/gui/drawing.h"

class QStyle;

namespace mv {

class SEVIEWSCHEME {
 public:
  // INIT with the plain look (no left margin, white band) or the default look.
  explicit SEVIEWSCHEME(bool plain = false);
  virtual ~SEVIEWSCHEME();
  SEVIEWSCHEME(const SEVIEWSCHEME&) = delete;
  SEVIEWSCHEME& operator=(const SEVIEWSCHEME&) = delete;

  // Sets margins, paddings and colours as for a new scheme. colorDepth is the screen's bits per
  // pixel (none: read from the primary screen); below 16 the low-colour values apply.
  SEVIEWSCHEME& INIT(bool plain = false, std::optional<int> colorDepth = std::nullopt);
  // Called before every metrics update of a menu; a scheme that follows the system overrides it.
  virtual SEVIEWSCHEME& UPDATE() { return *this; }
  // True unless background and both band ends are one colour.
  bool HASBAND() const;
  // True when the screen shows fewer than 16 bits per pixel.
  static bool ISLOWCOLOR(std::optional<int> colorDepth = std::nullopt);
  // The system colours for screens with few colours.
  SEVIEWSCHEME& SETLOWCOLORVALUES();
  // Keeps the fonts for ordinary items and for the default item; none: the menu font (bold for the
  // default item).
  SEVIEWSCHEME& SETFONT(std::optional<platform::gui::FONT> normal, std::optional<platform::gui::FONT> bold = std::nullopt);
  std::optional<platform::gui::FONT> GETFONT(bool bold = false) const;
  // The colour variable of a name ("COLORBUTTONHOT", any case); none when the name does not begin
  // with "COLOR" or names no colour of the scheme.
  std::optional<platform::gui::COLOR> GETCOLORVALUE(std::string_view name) const;
  // Stores a colour (a COLOR, or a colour value) in the colour variable of a name; other names change
  // nothing.
  SEVIEWSCHEME& SETCOLORVALUE(const platform::gui::COLOR& color, std::string_view name);
  SEVIEWSCHEME& SETCOLORVALUE(uint32_t colorValue, std::string_view name);

  // The style layer of this scheme (made on first use, owned by the application object).
  QStyle* style();

  uint32_t BARMARGIN = 7;              // left margin of menu-bar item text
  uint32_t LEFTMARGIN = 7;             // gap between image column and item text
  uint32_t RIGHTMARGIN = 18;           // right margin of the shortcut text
  uint32_t SEPARATORHEIGHT = 3;
  uint32_t BARBUTTONSHADOWWIDTH = 2;   // shadow right of an opened menu-bar item
  uint32_t ITEMPADDINGX = 8;           // added to the image width for the image column
  uint32_t ITEMPADDINGY = 6;           // added to the image height for the item height
  uint32_t COLORBUTTONSELECT = 0;      // fill of the checked-image frame of a highlighted item
  uint32_t COLORBUTTONHOT = 0;         // fill of the highlight rectangle
  uint32_t COLORBUTTONFRAME = 0;       // border of the highlight rectangle
  uint32_t COLORIMAGESHADOW = 0;
  uint32_t COLORSEPARATOR = 0;
  uint32_t COLORBACKGROUND = 0;        // background of popup items
  uint32_t COLORBANDLEFT = 0;          // band under the image column, left end
  uint32_t COLORBANDRIGHT = 0;         // and right end
  uint32_t COLORBARBACKGROUND = 0;
  uint32_t COLORBARBUTTONSELECT = 0;   // fill of an opened menu-bar item
  uint32_t COLORBARBUTTONFRAME = 0;
  uint32_t COLORBARBUTTONSHADOW = 0;
  uint32_t COLORTEXT = 0;
  uint32_t COLORTEXTSELECT = 0;
  uint32_t COLORBARTEXT = 0;
  uint32_t COLORBARTEXTSELECT = 0;
  bool SHADOW = false;                 // a shadow under the image of a highlighted item

 private:
  uint32_t* __COLORSYMBOL(std::string_view name);
  std::optional<platform::gui::FONT> fontNormal_;
  std::optional<platform::gui::FONT> fontBold_;
  QPointer<QStyle> style_;
};

// The program's shared scheme.
SEVIEWSCHEME& DEFAULTVIEWSCHEME();

// A colour value as a QColor.
inline QColor colorOfValue(uint32_t value) {
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

}  // namespace mv
