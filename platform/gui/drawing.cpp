// Colours, brushes and fonts over Qt; the face map for the Windows faces the program names.
#include "platform/gui/drawing.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace mv::platform::gui {

namespace {

uint8_t clampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

QPalette::ColorRole roleOf(SystemColor role, QPalette::ColorGroup& group) {
  group = QPalette::Active;
  switch (role) {
    case SystemColor::BTNFACE: return QPalette::Button;
    case SystemColor::BTNSHADOW: return QPalette::Mid;
    case SystemColor::BTNHIGHLIGHT: return QPalette::Light;
    case SystemColor::DKSHADOW3D: return QPalette::Shadow;
    case SystemColor::HIGHLIGHT: return QPalette::Highlight;
    case SystemColor::HIGHLIGHTTEXT: return QPalette::HighlightedText;
    case SystemColor::MENUTEXT: return QPalette::WindowText;
    case SystemColor::GRAYTEXT: group = QPalette::Disabled; return QPalette::WindowText;
    case SystemColor::ACTIVECAPTION: return QPalette::Highlight;
    case SystemColor::CAPTIONTEXT: return QPalette::HighlightedText;
    case SystemColor::WINDOWTEXT: return QPalette::WindowText;
    case SystemColor::WINDOW: return QPalette::Base;
  }
  return QPalette::Window;
}

enum class FaceKind { Sans, Serif, Mono, Unknown };

FaceKind kindOfFace(const QString& face) {
  static const char* const sans[] = {"arial", "helvetica", "ms sans serif", "microsoft sans serif",
                                     "ms shell dlg", "ms shell dlg 2", "tahoma", "verdana", "segoe ui",
                                     "system", "liberation sans"};
  static const char* const serif[] = {"times new roman", "times", "ms serif", "liberation serif"};
  static const char* const mono[] = {"courier new", "courier", "lucida console", "consolas",
                                     "liberation mono"};
  const QString f = face.trimmed().toLower();
  for (const char* s : sans) if (f == QLatin1String(s)) return FaceKind::Sans;
  for (const char* s : serif) if (f == QLatin1String(s)) return FaceKind::Serif;
  for (const char* s : mono) if (f == QLatin1String(s)) return FaceKind::Mono;
  return FaceKind::Unknown;
}

bool installed(const QString& family) {
  return QGuiApplication::instance() != nullptr && QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QString firstInstalled(std::initializer_list<const char*> faces) {
  for (const char* f : faces) {
    if (installed(QString::fromLatin1(f))) return QString::fromLatin1(f);
  }
  return QString::fromLatin1(*faces.begin());
}

QString faceFor(FaceKind kind) {
  switch (kind) {
    case FaceKind::Serif: return firstInstalled({"Liberation Serif", "DejaVu Serif"});
    case FaceKind::Mono: return firstInstalled({"Liberation Mono", "DejaVu Sans Mono"});
    default: return firstInstalled({"Liberation Sans", "DejaVu Sans"});
  }
}

}  // namespace

COLOR::COLOR(int red, int green, int blue) : red_(clampByte(red)), green_(clampByte(green)), blue_(clampByte(blue)) {}

COLOR::COLOR(int predefined) {
  if (predefined < COLORBLACK || predefined > COLORWHITE) return;
  blue_ = (predefined & 1) ? 255 : 0;
  green_ = (predefined & 2) ? 255 : 0;
  red_ = (predefined & 4) ? 255 : 0;
}

COLOR COLOR::system(SystemColor role) {
  QPalette::ColorGroup group;
  const QPalette::ColorRole r = roleOf(role, group);
  const QColor c = QGuiApplication::instance() ? QGuiApplication::palette().color(group, r) : QColor(Qt::black);
  return COLOR(c.red(), c.green(), c.blue());
}

COLOR COLOR::fromRgbValue(uint32_t colorRef) {
  return COLOR(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

BRUSH BRUSH::predefined(int number) {
  switch (number) {
    case BRUSHBLACK: return BRUSH(COLOR(0, 0, 0));
    case BRUSHWHITE: return BRUSH(COLOR(255, 255, 255));
    case BRUSHLTGRAY: return BRUSH(COLOR(192, 192, 192));
    case BRUSHDKGRAY: return BRUSH(COLOR(128, 128, 128));
    default: return BRUSH();
  }
}

FONT::FONT(int family, int points, const QString& face)
    : family_(family), points_(std::max(points, 0)), face_(face),
      height_(-static_cast<int32_t>(std::lround(std::max(points, 0) * 96.0 / 72.0))) {}

uint8_t FONT::PITCHANDFAMILY_X() const {
  static const uint8_t families[] = {0x00, 0x50, 0x30, 0x10, 0x40, 0x20};
  return (family_ >= 0 && family_ <= FONTSWISS) ? families[family_] : 0;
}

QFont FONT::toQFont() const {
  QFont f(mapFontFace(face_, family_));
  // An assigned height wins over the points it was made from.
  const int32_t fromPoints = -static_cast<int32_t>(std::lround(points_ * 96.0 / 72.0));
  double pts = points_;
  if (height_ != fromPoints && height_ != 0) pts = std::abs(height_) * 72.0 / 96.0;
  if (pts > 0) f.setPointSizeF(pts);
  f.setWeight(weight_ >= 700 ? QFont::Bold : QFont::Normal);
  f.setItalic(italic_);
  f.setUnderline(underline_);
  return f;
}

FONT FONT::fromQFont(const QFont& font) {
  FONT f(FONTANY, font.pointSize() > 0 ? font.pointSize() : 8, font.family());
  f.BOLD(font.bold());
  f.ITALIC(font.italic());
  f.UNDERLINE(font.underline());
  return f;
}

QString mapFontFace(const QString& face, int family) {
  FaceKind kind = kindOfFace(face);
  if (kind == FaceKind::Unknown) {
    if (!face.isEmpty() && installed(face)) return face;
    kind = family == FONTROMAN ? FaceKind::Serif : family == FONTMODERN ? FaceKind::Mono : FaceKind::Sans;
  }
  return faceFor(kind);
}

}  // namespace mv::platform::gui
