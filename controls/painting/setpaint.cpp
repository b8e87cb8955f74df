// Window painting: rendering of mode, bitmap, gradient and texts, and SETPAINT's attachment to a
// window (the painting lives in a holder object that goes with the window).
#include "controls/painting/setpaint.h"

#include <QApplication>
#include <QMdiArea>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <cstdlib>

#include "platform/gui/controls.h"
#include "platform/gui/window_kinds.h"

namespace mv {

namespace gui = platform::gui;
using platform::Usual;

namespace {

// A float loses its fraction towards zero, so -2.7 gives -2. A value that is neither integer nor
// float gives no offset, which SETRC takes as "keep what is there".
std::optional<int32_t> offset(const Usual& v) {
  if (v.isInteger()) return static_cast<int32_t>(v.asInteger());
  if (v.isFloat()) return static_cast<int32_t>(v.asFloat());
  return std::nullopt;
}

// One channel of a gradient row y (1 .. n) from its parameter.
int channel(int32_t p, int64_t y, int64_t rows) {
  // Widened to 64 bits before the sign is dropped and the value doubled, so even the smallest
  // int32_t cannot overflow.
  const int64_t n = 2 * std::llabs(static_cast<int64_t>(p));
  // Reached from a magnitude of 256 on. The parameter is returned unreduced and the caller's
  // lowByte cuts it down: 300 paints as 44.
  if (n >= 512) return p;                                   // constant channel
  // Fades downwards: p = 128 gives n = 256, and with 101 rows y = 1 yields 253 and y = 100 yields
  // 2.
  if (p >= 0 && p <= 128) return static_cast<int>(((rows - y) * n) / rows);
  // The mirror image, growing downwards: p = -100 with 101 rows yields 1 at y = 1 and 198 at y =
  // 100.
  if (p < 0 && p >= -128) return static_cast<int>((y * n) / rows);
  // The factor n - 512 is negative here. For p = 200 and 101 rows it is -112, so the result runs
  // from -1 at y = 1 to -110 at y = 100, which lowByte turns into 255 down to 146.
  if (p > 128) return static_cast<int>(std::trunc(static_cast<double>((n - 512) * y) / static_cast<double>(rows)));
  return static_cast<int>(std::trunc(static_cast<double>((n - 512) * (rows - y)) / static_cast<double>(rows)));
}

// Wraps instead of clamping, and channel relies on that for its negative results: -1 becomes 255,
// -110 becomes 146.
int lowByte(int v) { return v & 0xFF; }

int textFlags(uint32_t format) {
  int flags = 0;
  // Centring wins when both DT_CENTER and DT_RIGHT are set.
  if (format & DT_CENTER) flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  // Vertical placement counts only for single-line text; text of several lines starts at the top,
  // whatever DT_VCENTER or DT_BOTTOM say, and only there is DT_WORDBREAK looked at.
  if (format & DT_SINGLELINE) {
    flags |= Qt::TextSingleLine;
    if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
    else flags |= Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  }
  // Unless DT_NOPREFIX is set, "&" underlines the next character instead of being drawn, and "&&"
  // draws one "&".
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  return flags;
}

// Keeps a window's painting; a child of the window's context object, so it goes with the window.
class PaintHolder : public QObject {
 public:
  explicit PaintHolder(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("OWINPAINT")); }
  std::unique_ptr<WINPAINT> paint = std::make_unique<WINPAINT>();
};

// PaintHolder has no Q_OBJECT of its own, so the search tells it from other children by the object
// name alone; the name here and in its constructor must stay the same. Looking at direct children
// only keeps a holder deeper in the tree from being taken for this window's.
PaintHolder* holderOf(const gui::WINDOW& window) {
  QObject* context = window.context();
  return context ? context->findChild<PaintHolder*>(QStringLiteral("OWINPAINT"), Qt::FindDirectChildrenOnly) : nullptr;
}

// The area a window's painting covers: the shell's sub-window area, a data window's form, an
// application window's central area, any other window's surface.
QWidget* paintedArea(gui::WINDOW& window) {
  if (auto* shell = dynamic_cast<gui::SHELLWINDOW*>(&window)) return shell->mdiArea();
  if (auto* app = dynamic_cast<gui::APPWINDOW*>(&window)) return app->centralArea();
  return window.surface();
}

}  // namespace

// ---- WINRECT, SETRC

WINRECT::WINRECT(const Usual& l, const Usual& t, const Usual& r, const Usual& b)
    : left(offset(l)), TOP(offset(t)), right(offset(r)), BOTTOM(offset(b)) {}

void SETRC(const WINRECT* rect, TextRect& target) {
  // Without a placement the target keeps its values; for a new WINTEXT these are zeros, which
  // textRect maps to the whole client area.
  if (!rect) return;
  if (rect->left) target.left = *rect->left;
  if (rect->TOP) target.top = *rect->TOP;
  if (rect->right) target.right = *rect->right;
  if (rect->BOTTOM) target.bottom = *rect->BOTTOM;
}

// ---- WINTEXT

WINTEXT::WINTEXT(const QString& text, gui::FONT& font, const gui::COLOR&, const gui::COLOR&, const WINRECT* placement,
                 std::optional<uint32_t> format)
    : CTEXT(text), OCOLOR(gui::COLOR(168, 204, 248)), OSHADOW(gui::COLOR(120, 113, 114)) {
  // Set before the assignment below, so that OFONT takes over the bold font.
  font.BOLD(true);
  OFONT = font;
  if (format) DWFORMAT = *format;
  SETRC(placement, STRURECT);
}

// Each offset's sign picks the edge it counts from. In a client area of 400 by 300 at the origin,
// left -100, top 20, right 0 and bottom -10 give the corners (300, 20) and (400, 290), a box 100
// wide and 270 high.
QRect WINTEXT::textRect(const QRect& client) const {
  const int cl = client.left(), ct = client.top();
  // Computed from width and height because QRect::right() and bottom() lie one pixel inside these
  // edges.
  const int cr = client.left() + client.width(), cb = client.top() + client.height();
  const int l = (STRURECT.left < 0 ? cr : cl) + STRURECT.left;
  const int t = (STRURECT.top < 0 ? cb : ct) + STRURECT.top;
  const int r = (STRURECT.right > 0 ? cl : cr) + STRURECT.right;
  const int b = (STRURECT.bottom > 0 ? ct : cb) + STRURECT.bottom;
  return QRect(l, t, r - l, b - t);
}

// The division drops the remainder: a height of 40 or -40 gives 2, and a magnitude below 38 gives
// 1.
int WINTEXT::shadowOffset() const { return std::max(1, std::abs(OFONT.HEIGHT_X()) / 19); }

QFont WINTEXT::WINDRAWTEXT(QPainter& painter, const QRect& client) const {
  const QFont previous = painter.font();
  // Font, pen and clip set for this text are undone by the restore, so the next text does not
  // start with this one's clip.
  painter.save();
  painter.setFont(OFONT.toQFont());
  const QRect box = textRect(client);
  const int flags = textFlags(DWFORMAT);
  // Offsets that cross each other leave a box without width or height; nothing is drawn then, but
  // the painter is still restored.
  if (box.isValid()) {
    if (LSHADOW) {
      const int d = shadowOffset();
      const QRect moved = box.translated(d, d);
      // The clip moves with the shadow, so a text too long for its box is cut at the same place in
      // shadow and text.
      painter.setClipRect(moved);
      painter.setPen(OSHADOW ? OSHADOW->toQColor() : QColor(0, 0, 0));
      painter.drawText(moved, flags, CTEXT);
    }
    painter.setClipRect(box);
    painter.setPen(OCOLOR ? OCOLOR->toQColor() : QColor(255, 255, 255));
    painter.drawText(box, flags, CTEXT);
  }
  painter.restore();
  return previous;
}

// ---- WINPAINT

WINPAINT::WINPAINT() : ground_(QApplication::palette().brush(QPalette::Window)) {}

// Detaches while this part of the object still exists; in the base destructor a virtual call would
// no longer reach this class's render().
WINPAINT::~WINPAINT() { detach(); }

// Only stores the parameters; the new gradient shows at the next rendering, for instance after
// REFRESH.
void WINPAINT::RGB(int32_t red, int32_t green, int32_t blue) {
  LIR = red;
  LIG = green;
  LIB = blue;
}

// The text object stays shared with the caller, so later changes to it appear at the next
// rendering. A null pointer is stored too, and render skips it.
std::shared_ptr<WINTEXT> WINPAINT::ADDTEXT(std::shared_ptr<WINTEXT> text) {
  ATEXTS.push_back(text);
  REFRESH();
  return text;
}

WINPAINT& WINPAINT::REFRESH() {
  platform::gui::WINPAINT::REFRESH();
  return *this;
}

WINPAINT& WINPAINT::DELETEBITMAP() {
  HBITMAP = QImage();
  return *this;
}

void WINPAINT::paintGradient(QPainter& p, const QSize& size) const {
  // One row more than the area has: the last pass, y = rows, falls just below the image and is
  // clipped, so channel's end value for that row is never seen.
  const int64_t rows = static_cast<int64_t>(size.height()) + 1;
  for (int64_t y = 1; y <= rows; ++y) {
    const QColor c(lowByte(channel(LIR, y, rows)), lowByte(channel(LIG, y, rows)), lowByte(channel(LIB, y, rows)));
    p.fillRect(QRect(0, static_cast<int>(y - 1), size.width(), 1), c);
  }
}

void WINPAINT::paintBitmap(QPainter& p, const QSize& size) const {
  const int w = HBITMAP.width(), h = HBITMAP.height();
  // Also protects the tiling loops, which would never end with a step of zero.
  if (HBITMAP.isNull() || w == 0 || h == 0) return;
  const int W = size.width(), H = size.height();
  if (MODE & TILED) {
    for (int x = 0; x <= W; x += w) {
      for (int y = 0; y <= H; y += h) p.drawImage(x, y, HBITMAP);
    }
    return;
  }
  // The extra pixel lets a bitmap one pixel larger than the area still count as fitting. An area
  // 400 wide and a bitmap 64 wide give dx = 337 and a left edge of 168. If either side is too
  // large, the bitmap is stretched in both directions without keeping its proportions.
  const int dx = (W + 1) - w, dy = (H + 1) - h;
  if (dx < 0 || dy < 0) {
    p.drawImage(QRect(0, 0, W, H), HBITMAP);
  } else {
    p.drawImage(dx >> 1, dy >> 1, HBITMAP);
  }
}

QImage WINPAINT::render(const QSize& wanted) const {
  // A painter cannot work on an empty image, so an area without size is rendered as one pixel.
  const QSize size = wanted.expandedTo(QSize(1, 1));
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(image.rect(), ground_);
  // An area that is not erased still shows what was painted before.
  if (!erasesBackground() && !last_.isNull()) p.drawImage(0, 0, last_);
  if (MODE & TILED) {
    paintBitmap(p, size);
  } else {
    if (MODE & GRADIENT) paintGradient(p, size);
    if (MODE & CENTERED) paintBitmap(p, size);
  }
  // Drawn after gradient and bitmap so that the texts lie on top; among themselves, later ones
  // cover earlier ones.
  for (const auto& text : ATEXTS) {
    if (text) text->WINDRAWTEXT(p, image.rect());
  }
  // Ended before the image is stored and returned, since copying a QImage that is still being
  // painted on makes a deep copy instead of sharing the pixels.
  p.end();
  // Kept for the next call, which in modes from 2 up draws it unscaled at the origin before
  // painting over it.
  last_ = image;
  return image;
}

// ---- SETPAINT

WINPAINT* OWINPAINT(const gui::WINDOW& window) {
  PaintHolder* holder = holderOf(window);
  return holder ? holder->paint.get() : nullptr;
}

// The result belongs to the holder, so it is valid until a call without a mode or the end of the
// window's context object; callers must not delete it.
WINPAINT* SETPAINT(gui::WINDOW& window, std::optional<uint32_t> mode, const QString& bitmap, const PaintTexts& texts) {
  PaintHolder* holder = holderOf(window);
  if (!mode) {
    if (holder) {
      // The area is released before the holder, and with it the WINPAINT that renders for it, is
      // deleted.
      holder->paint->detach();
      holder->paint->DELETEBITMAP();
      delete holder;
    }
    return nullptr;
  }
  if (!holder) {
    if (!window.context()) return nullptr;
    holder = new PaintHolder(window.context());
  }
  WINPAINT& paint = *holder->paint;
  paint.DELETEBITMAP();
  if (!bitmap.isEmpty()) {
    // Must precede the lookup, or "Water" would not be found the first time.
    registerPaintingImages();
    paint.HBITMAP = gui::findImage(bitmap.toStdString()).toImage();
  }
  // An empty title, a null text or an empty list matches no branch and leaves the earlier texts in
  // place, just like passing none.
  if (const auto* title = std::get_if<QString>(&texts.value); title && !title->isEmpty()) {
    gui::FONT font(gui::FONTANY, 40, QStringLiteral("Arial"));
    paint.ATEXTS = {std::make_shared<WINTEXT>(*title, font, gui::COLOR(168, 204, 248))};
  } else if (const auto* one = std::get_if<std::shared_ptr<WINTEXT>>(&texts.value); one && *one) {
    paint.ATEXTS = {*one};
  } else if (const auto* many = std::get_if<std::vector<std::shared_ptr<WINTEXT>>>(&texts.value); many && !many->empty()) {
    paint.ATEXTS = *many;
  }
  // Stored before attaching or refreshing, because render decides by MODE what to paint.
  paint.MODE = *mode;
  // HWND is a QPointer and becomes null when the area is destroyed, so a later call attaches to
  // the window's new area. Otherwise the background taken at the first attachment is kept.
  if (!paint.HWND) {
    QWidget* area = paintedArea(window);
    // HWND stays null here, so the settings are kept and the next call tries to attach again.
    if (!area) return &paint;
    paint.HWND = area;
    if (qobject_cast<QMdiArea*>(area)) {
      paint.setOwnBackground(QApplication::palette().brush(QPalette::Dark));
    } else {
      paint.setOwnBackground(area->palette().brush(QPalette::Window));
    }
    paint.attach(area);
  } else {
    paint.REFRESH();
  }
  return &paint;
}

// ---- the bitmap "Water"

QImage waterBitmap() {
  // Ripples from sines whose periods divide the tile, so tiles join without seams.
  constexpr int kSize = 64;
  constexpr double kTau = 6.283185307179586;
  QImage tile(kSize, kSize, QImage::Format_RGB32);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = double(x) / kSize, v = double(y) / kSize;
      // u and v enter the sines only with the whole factors 1 and 2, so the wave has the same
      // value at 0 and at 1. The weights 0.6 and 0.4 add up to 1, which keeps it between -1 and 1.
      const double wave = 0.6 * std::sin(kTau * (u + 0.3 * std::sin(kTau * v))) +
                          0.4 * std::sin(kTau * (2 * v + 0.2 * std::sin(kTau * u)));
      const double t = 0.5 + 0.5 * wave;  // 0 .. 1
      // The colours run from RGB(36, 88, 152) at t = 0 to RGB(70, 132, 200) at t = 1.
      tile.setPixel(x, y, qRgb(int(36 + 34 * t), int(88 + 44 * t), int(152 + 48 * t)));
    }
  }
  return tile;
}

void registerPaintingImages() {
  // An image already registered under this name is kept, and the tile is computed only when there
  // is none.
  if (gui::findImage("Water").isNull()) gui::registerImage("Water", QPixmap::fromImage(waterBitmap()));
}

}  // namespace mv
