// SEVIEWSCHEME: the scheme's values, its colour names and the shared default scheme.
#include "controls/menus/seviewscheme.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cctype>
#include <string>

#include "controls/menus/menu_style.h"

namespace mv {

namespace gui = platform::gui;

namespace {

// Holds the values menus are drawn with and gives access to them as fields or by colour name. INIT
// fills every margin and colour, choosing between a fixed palette mixed with system colours and a
// low-colour set by screen depth. Names are resolved by one lookup that both the getter and the
// setters use. The Qt style that draws from a scheme is made on demand and tied to the application
// object, and one scheme is shared program-wide.
uint32_t rgb(int r, int g, int b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }
uint32_t sys(gui::SystemColor role) { return gui::COLOR::system(role).RGB(); }

}  // namespace

SEVIEWSCHEME::SEVIEWSCHEME(bool plain) { INIT(plain); }

// The QPointer is null if the application object has already deleted the style, and deleting null
// does nothing, so the style is not freed twice.
SEVIEWSCHEME::~SEVIEWSCHEME() { delete style_.data(); }

// Overwrites any colour set by name earlier, while the fonts and the style layer stay as they are.
SEVIEWSCHEME& SEVIEWSCHEME::INIT(bool plain, std::optional<int> colorDepth) {
  using gui::SystemColor;
  BARMARGIN = 7;
  LEFTMARGIN = plain ? 0 : 7;
  RIGHTMARGIN = 18;
  SEPARATORHEIGHT = 3;
  BARBUTTONSHADOWWIDTH = 2;
  ITEMPADDINGX = 8;
  ITEMPADDINGY = 6;
  SHADOW = false;
  // This branch sets seven colours and SETLOWCOLORVALUES the other nine, so a new colour field
  // needs a value in one of them as well as in the normal path below. Here plain affects only
  // LEFTMARGIN.
  if (ISLOWCOLOR(colorDepth)) {
    COLORIMAGESHADOW = sys(SystemColor::BTNSHADOW);
    COLORSEPARATOR = sys(SystemColor::BTNSHADOW);
    COLORBACKGROUND = rgb(255, 255, 255);
    COLORBARBACKGROUND = sys(SystemColor::BTNFACE);
    COLORBARBUTTONSHADOW = sys(SystemColor::DKSHADOW3D);
    COLORTEXT = sys(SystemColor::MENUTEXT);
    COLORBARTEXT = sys(SystemColor::MENUTEXT);
    return SETLOWCOLORVALUES();
  }
  COLORBUTTONSELECT = rgb(152, 181, 226);
  COLORBUTTONHOT = rgb(193, 210, 238);
  COLORBUTTONFRAME = rgb(49, 106, 197);
  COLORIMAGESHADOW = sys(SystemColor::BTNSHADOW);
  COLORSEPARATOR = sys(SystemColor::BTNSHADOW);
  COLORBACKGROUND = rgb(255, 255, 255);
  // The plain look gives both band ends the background's white, which makes HASBAND false.
  COLORBANDLEFT = plain ? rgb(255, 255, 255) : rgb(215, 215, 226);
  COLORBANDRIGHT = plain ? rgb(255, 255, 255) : rgb(128, 126, 158);
  COLORBARBACKGROUND = sys(SystemColor::BTNFACE);
  COLORBARBUTTONSELECT = sys(SystemColor::BTNSHADOW);
  COLORBARBUTTONFRAME = sys(SystemColor::BTNSHADOW);
  COLORBARBUTTONSHADOW = sys(SystemColor::DKSHADOW3D);
  COLORTEXT = sys(SystemColor::MENUTEXT);
  COLORTEXTSELECT = sys(SystemColor::MENUTEXT);
  COLORBARTEXT = sys(SystemColor::MENUTEXT);
  COLORBARTEXTSELECT = sys(SystemColor::MENUTEXT);
  return *this;
}

bool SEVIEWSCHEME::HASBAND() const {
  return !(COLORBACKGROUND == COLORBANDLEFT && COLORBANDLEFT == COLORBANDRIGHT);
}

// An explicit depth wins over the screen's. Without a GUI application or a primary screen, 24 is
// assumed, which is not low colour. The limit is exclusive: 15 is low, 16 is not.
bool SEVIEWSCHEME::ISLOWCOLOR(std::optional<int> colorDepth) {
  // The common-controls version test of the original platform does not apply: Qt draws 32-bit
  // images on every screen, so a depth of 32 stays 32.
  int depth = 24;
  if (colorDepth) {
    depth = *colorDepth;
  } else if (QGuiApplication::instance() && QGuiApplication::primaryScreen()) {
    depth = QGuiApplication::primaryScreen()->depth();
  }
  return depth < 16;
}

// Called alone, it leaves background, separator, shadow and ordinary text colours at their
// previous values.
SEVIEWSCHEME& SEVIEWSCHEME::SETLOWCOLORVALUES() {
  using gui::SystemColor;
  COLORBUTTONSELECT = sys(SystemColor::BTNSHADOW);
  COLORBUTTONHOT = sys(SystemColor::HIGHLIGHT);
  COLORBUTTONFRAME = sys(SystemColor::DKSHADOW3D);
  COLORBANDLEFT = sys(SystemColor::BTNFACE);
  COLORBANDRIGHT = sys(SystemColor::BTNFACE);
  COLORBARBUTTONSELECT = sys(SystemColor::HIGHLIGHT);
  COLORBARBUTTONFRAME = sys(SystemColor::HIGHLIGHT);
  COLORTEXTSELECT = sys(SystemColor::HIGHLIGHTTEXT);
  COLORBARTEXTSELECT = sys(SystemColor::HIGHLIGHTTEXT);
  return *this;
}

// An argument without a value leaves the stored font alone, so a call can replace a font but not
// remove one.
SEVIEWSCHEME& SEVIEWSCHEME::SETFONT(std::optional<gui::FONT> normal, std::optional<gui::FONT> bold) {
  if (normal) fontNormal_ = std::move(normal);
  if (bold) fontBold_ = std::move(bold);
  return *this;
}

std::optional<gui::FONT> SEVIEWSCHEME::GETFONT(bool bold) const { return bold ? fontBold_ : fontNormal_; }

// Returns a pointer into this object, so writing through it changes the scheme directly. The name
// must match a whole table entry once in upper case.
uint32_t* SEVIEWSCHEME::__COLORSYMBOL(std::string_view name) {
  std::string upper(name);
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.rfind("COLOR", 0) != 0) return nullptr;
  // A colour field missing from this table cannot be reached by name, even if its name begins with
  // COLOR.
  const struct { const char* name; uint32_t SEVIEWSCHEME::*field; } colours[] = {
      {"COLORBUTTONSELECT", &SEVIEWSCHEME::COLORBUTTONSELECT},
      {"COLORBUTTONHOT", &SEVIEWSCHEME::COLORBUTTONHOT},
      {"COLORBUTTONFRAME", &SEVIEWSCHEME::COLORBUTTONFRAME},
      {"COLORIMAGESHADOW", &SEVIEWSCHEME::COLORIMAGESHADOW},
      {"COLORSEPARATOR", &SEVIEWSCHEME::COLORSEPARATOR},
      {"COLORBACKGROUND", &SEVIEWSCHEME::COLORBACKGROUND},
      {"COLORBANDLEFT", &SEVIEWSCHEME::COLORBANDLEFT},
      {"COLORBANDRIGHT", &SEVIEWSCHEME::COLORBANDRIGHT},
      {"COLORBARBACKGROUND", &SEVIEWSCHEME::COLORBARBACKGROUND},
      {"COLORBARBUTTONSELECT", &SEVIEWSCHEME::COLORBARBUTTONSELECT},
      {"COLORBARBUTTONFRAME", &SEVIEWSCHEME::COLORBARBUTTONFRAME},
      {"COLORBARBUTTONSHADOW", &SEVIEWSCHEME::COLORBARBUTTONSHADOW},
      {"COLORTEXT", &SEVIEWSCHEME::COLORTEXT},
      {"COLORTEXTSELECT", &SEVIEWSCHEME::COLORTEXTSELECT},
      {"COLORBARTEXT", &SEVIEWSCHEME::COLORBARTEXT},
      {"COLORBARTEXTSELECT", &SEVIEWSCHEME::COLORBARTEXTSELECT},
  };
  for (const auto& c : colours) {
    if (upper == c.name) return &(this->*c.field);
  }
  return nullptr;
}

std::optional<gui::COLOR> SEVIEWSCHEME::GETCOLORVALUE(std::string_view name) const {
  // The const_cast only lets the const getter share the lookup; the field is read, not written.
  const uint32_t* field = const_cast<SEVIEWSCHEME*>(this)->__COLORSYMBOL(name);
  if (!field) return std::nullopt;
  return gui::COLOR::fromRgbValue(*field);
}

SEVIEWSCHEME& SEVIEWSCHEME::SETCOLORVALUE(const gui::COLOR& color, std::string_view name) {
  return SETCOLORVALUE(color.RGB(), name);
}

SEVIEWSCHEME& SEVIEWSCHEME::SETCOLORVALUE(uint32_t colorValue, std::string_view name) {
  // The mask keeps the three colour bytes and clears the top one: 0xFF123456 is stored as
  // 0x123456.
  if (uint32_t* field = __COLORSYMBOL(name)) *field = colorValue & 0xFFFFFFu;
  return *this;
}

QStyle* SEVIEWSCHEME::style() {
  // Without an application object nothing is made and the result is null; a later call tries
  // again. The same test makes a new style if the old one has been destroyed.
  if (!style_ && qApp) {
    auto* s = new MenuSchemeStyle(*this);
    s->setParent(qApp);  // goes with the application object, never before the menus it draws
    style_ = s;
  }
  return style_;
}

SEVIEWSCHEME& DEFAULTVIEWSCHEME() {
  // Lives as long as the program; its style layer belongs to the application object.
  static SEVIEWSCHEME* const scheme = new SEVIEWSCHEME();
  return *scheme;
}

}  // namespace mv
