// Window painting: the client area of any window painted by the program instead of its window
// class: a background bitmap of the program's images (centred, stretched or tiled), a vertical colour
// gradient, and texts with a drop shadow placed relative to the window's edges. SETPAINT attaches the
// description (a WINPAINT, kept as the window's OWINPAINT) and removes it again; the shell paints its
// area with SETPAINT(4, "Water", title).
// The painting sits on the window library's WINPAINT: it renders the whole area for its size, which
// becomes the area's background, and renders again on every resize; REFRESH renders at once.
// Mode bits: 1 the bitmap centred (stretched onto the area when it is larger than the area), 2 the
// gradient, 4 the bitmap tiled (alone; bits 1 and 2 are then not painted). Modes 0 and 1 let the
// area's own background show where nothing is painted; modes 2 and above do not erase it: whatever the
// area showed before stays where the painting leaves gaps (the first painting starts from the area's
// own background).
// All calls belong to the GUI thread.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/gui/drawing.h"
#include "platform/gui/winpaint.h"
#include "platform/runtime/usual.h"

class QPainter;
class QWidget;

namespace mv::platform::gui {
class WINDOW;
}

namespace mv {

// Four optional offsets from the window edges: a negative left or top counts from the right or bottom
// edge, a positive right or bottom from the left or top edge, 0 is the matching edge itself; an offset
// that is not set leaves the edge.
struct WINRECT {
  WINRECT() = default;
  WINRECT(const platform::Usual& left, const platform::Usual& top = {}, const platform::Usual& right = {},
          const platform::Usual& bottom = {});
  std::optional<int32_t> left, TOP, right, BOTTOM;
};

// The placement offsets of a text: left, top, right, bottom.
struct TextRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const TextRect&, const TextRect&) = default;
};

// Copies each offset that a WINRECT has into the structure; the others stay.
void SETRC(const WINRECT* rect, TextRect& target);

// DrawText format bits understood here.
enum DrawTextFormat : uint32_t {
  DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20, DT_NOPREFIX = 0x800,
};

// A text of the painting.
class WINTEXT {
 public:
  WINTEXT() = default;
  // The font is made bold (the caller's font object itself). Text colour and shadow colour are the
  // painting's own, RGB(168, 204, 248) and RGB(120, 113, 114): the colour arguments are accepted and
  // not used. A format that is given replaces DT_CENTER | DT_VCENTER | DT_SINGLELINE.
  WINTEXT(const QString& text, platform::gui::FONT& font, const platform::gui::COLOR& color = {},
          const platform::gui::COLOR& shadowColor = {}, const WINRECT* placement = nullptr,
          std::optional<uint32_t> format = std::nullopt);

  // Draws the text into the client rectangle: first the shadow, moved right and down by
  // max(1, |font height| div 19) pixels, then the text. Gives the font that was set before.
  QFont WINDRAWTEXT(QPainter& painter, const QRect& client) const;
  // The rectangle the text is laid out in for a client rectangle.
  QRect textRect(const QRect& client) const;
  // The shadow offset of the font.
  int shadowOffset() const;

  platform::gui::FONT OFONT;
  QString CTEXT;
  TextRect STRURECT;
  std::optional<platform::gui::COLOR> OCOLOR;
  std::optional<platform::gui::COLOR> OSHADOW;
  bool LSHADOW = true;
  uint32_t DWFORMAT = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
};

// The texts of SETPAINT: none (the texts stay), a string (a title in Arial 40 in the middle), one text
// or several.
struct PaintTexts {
  PaintTexts() = default;
  PaintTexts(const QString& title) : value(title) {}                      // NOLINT
  PaintTexts(const char* title) : value(QString::fromUtf8(title)) {}        // NOLINT
  PaintTexts(std::shared_ptr<WINTEXT> text) : value(std::move(text)) {}    // NOLINT
  PaintTexts(std::vector<std::shared_ptr<WINTEXT>> texts) : value(std::move(texts)) {}  // NOLINT
  std::variant<std::monostate, QString, std::shared_ptr<WINTEXT>, std::vector<std::shared_ptr<WINTEXT>>> value;
};

class WINPAINT : public platform::gui::WINPAINT {
 public:
  enum ModeBits : uint32_t { CENTERED = 1, GRADIENT = 2, TILED = 4 };

  WINPAINT();
  ~WINPAINT() override;

  // The gradient parameters of red, green and blue.
  void RGB(int32_t red, int32_t green, int32_t blue);
  std::shared_ptr<WINTEXT> ADDTEXT(std::shared_ptr<WINTEXT> text);
  // Paints the area again.
  WINPAINT& REFRESH();
  // Drops the bitmap.
  WINPAINT& DELETEBITMAP();

  // The area painted for a size (the whole client area, mode, bitmap and texts).
  QImage render(const QSize& size) const override;
  // Whether the area's own background is painted first (modes 0 and 1).
  bool erasesBackground() const { return MODE < 2; }
  // The area's own background (SETPAINT takes it from the area before the painting covers it).
  void setOwnBackground(const QBrush& brush) { ground_ = brush; }

  uint32_t MODE = 0;
  std::vector<std::shared_ptr<WINTEXT>> ATEXTS;
  QPointer<QWidget> HWND;   // the painted area
  QImage HBITMAP;           // null: no bitmap
  int32_t LIR = 128, LIG = 128, LIB = 128;

 private:
  void paintGradient(QPainter& p, const QSize& size) const;
  void paintBitmap(QPainter& p, const QSize& size) const;
  QBrush ground_;             // the area's own background
  mutable QImage last_;       // what was painted last (what an unerased area still shows)
};

// With a mode: attaches the painting to the window (the first time) or changes it (later calls),
// loads the bitmap of that name from the program's images (none for an empty name; an earlier bitmap
// is dropped either way) and takes the texts. Without a mode: removes the painting and gives the
// area its own background back; returns null then.
WINPAINT* SETPAINT(platform::gui::WINDOW& window, std::optional<uint32_t> mode, const QString& bitmap = QString(),
                   const PaintTexts& texts = PaintTexts());
// The window's painting; null when it has none.
WINPAINT* OWINPAINT(const platform::gui::WINDOW& window);

// The program's bitmap "Water": a tile of blue water, seamless in both directions.
QImage waterBitmap();
// The program's images that painting uses, registered with the window library's image store
// ("Water"); called by SETPAINT, harmless to call again.
void registerPaintingImages();

}  // namespace mv
