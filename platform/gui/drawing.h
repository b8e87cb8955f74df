// Colours, brushes, fonts and the geometry values of the window library, over Qt's QColor, QBrush and
// QFont. Font faces of the Windows world are mapped to metric-compatible faces installed on the machine
// (Liberation Sans/Serif/Mono, DejaVu as the last resort), so text takes the room it was laid out for.
// Every type here is a plain value: copying is cheap and no Qt widget is touched.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <cstdint>

namespace mv::platform::gui {

// A position in pixels, top-left origin (Qt's system; y grows downwards).
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A width and height in pixels.
struct Dimension {
  int width = 0;
  int height = 0;
  friend bool operator==(const Dimension&, const Dimension&) = default;
};

// The predefined colour numbers: bit 0 blue, bit 1 green, bit 2 red.
enum PredefinedColor : int {
  COLORBLACK = 0, COLORBLUE = 1, COLORGREEN = 2, COLORCYAN = 3,
  COLORRED = 4, COLORMAGENTA = 5, COLORYELLOW = 6, COLORWHITE = 7,
};

// System colours by role, as the painting code of the controls asks for them.
enum class SystemColor {
  BTNFACE, BTNSHADOW, BTNHIGHLIGHT, DKSHADOW3D, HIGHLIGHT, HIGHLIGHTTEXT, MENUTEXT, GRAYTEXT,
  ACTIVECAPTION, CAPTIONTEXT, WINDOWTEXT, WINDOW,
};

// An RGB colour.
class COLOR {
 public:
  COLOR() = default;  // black
  COLOR(int red, int green, int blue);  // each component is taken as a byte (0..255, clamped)
  // A predefined colour number (PredefinedColor); an unknown number gives black.
  explicit COLOR(int predefined);
  // The colour of a system role in the application's current palette.
  static COLOR system(SystemColor role);

  int RED() const { return red_; }
  int GREEN() const { return green_; }
  int BLUE() const { return blue_; }
  // The COLORREF value: red in the lowest byte, then green, then blue.
  uint32_t RGB() const { return uint32_t(red_) | (uint32_t(green_) << 8) | (uint32_t(blue_) << 16); }
  static COLOR fromRgbValue(uint32_t colorRef);

  QColor toQColor() const { return QColor(red_, green_, blue_); }
  friend bool operator==(const COLOR&, const COLOR&) = default;

 private:
  uint8_t red_ = 0, green_ = 0, blue_ = 0;
};

// The predefined brush numbers that the program uses.
enum PredefinedBrush : int { BRUSHCLEAR = 0, BRUSHBLACK = 7, BRUSHWHITE = 8, BRUSHLTGRAY = 9, BRUSHDKGRAY = 10 };

// A solid fill, or "clear" (no fill: the widget paints its standard background).
class BRUSH {
 public:
  BRUSH() = default;  // clear
  explicit BRUSH(const COLOR& color) : color_(color), clear_(false) {}
  // A predefined brush (PredefinedBrush); an unknown number gives the clear brush.
  static BRUSH predefined(int number);
  static BRUSH system(SystemColor role) { return BRUSH(COLOR::system(role)); }

  bool isClear() const { return clear_; }
  const COLOR& color() const { return color_; }
  QBrush toQBrush() const { return clear_ ? QBrush(Qt::NoBrush) : QBrush(color_.toQColor()); }

 private:
  COLOR color_;
  bool clear_ = true;
};

// Font family numbers of the creation call; only a hint when the face name is empty.
enum FontFamily : int { FONTANY = 0, FONTDECORATIVE = 1, FONTMODERN = 2, FONTROMAN = 3, FONTSCRIPT = 4, FONTSWISS = 5 };

// A font: face name, size in points and the attributes, plus the creation fields the program reads.
// The face stays as the program named it (FONTNAME, FACENAME_X); toQFont() gives the mapped face.
class FONT {
 public:
  FONT() = default;  // the dialog font: "MS Shell Dlg" 8 points
  FONT(int family, int points, const QString& face = QString());

  // Face name as given; empty when only a family was given.
  const QString& FONTNAME() const { return face_; }
  const QString& FACENAME_X() const { return face_; }
  // Size in points as held.
  int PUNKTE() const { return points_; }
  int POINTSIZE() const { return points_; }

  bool BOLD() const { return weight_ >= 700; }
  void BOLD(bool on) { weight_ = on ? 700 : 400; }
  bool ITALIC() const { return italic_; }
  void ITALIC(bool on) { italic_ = on; }
  bool UNDERLINE() const { return underline_; }
  void UNDERLINE(bool on) { underline_ = on; }

  // Creation fields. The height is the character height in logical pixels, negative as Windows
  // keeps it (-points * 96 / 72, rounded); assigning it changes nothing else.
  int32_t HEIGHT_X() const { return height_; }
  int32_t HEIGHT_X(int32_t height) { height_ = height; return height_; }
  int32_t WIDTH_X() const { return 0; }
  uint16_t WEIGHT_X() const { return weight_; }
  uint8_t CHARSET_X() const { return 0; }          // ANSI_CHARSET
  uint8_t OUTPRECISION_X() const { return 0; }
  uint8_t CLIPPRECISION_X() const { return 0; }
  uint8_t QUALITY_X() const { return 0; }
  uint8_t PITCHANDFAMILY_X() const;

  // The Qt font: mapped face, point size (from HEIGHT_X when that was assigned), weight, italic.
  QFont toQFont() const;
  // A FONT describing a Qt font (face as Qt names it).
  static FONT fromQFont(const QFont& font);

 private:
  int family_ = FONTANY;
  int points_ = 8;
  QString face_ = QStringLiteral("MS Shell Dlg");
  int32_t height_ = -11;
  uint16_t weight_ = 400;
  bool italic_ = false;
  bool underline_ = false;
};

// The installed face that stands in for a face of the Windows world ("Arial" -> "Liberation Sans").
// Faces without a known substitute are returned unchanged when installed, else the family's fallback.
QString mapFontFace(const QString& face, int family = FONTANY);

}  // namespace mv::platform::gui
