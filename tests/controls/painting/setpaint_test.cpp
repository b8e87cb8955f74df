// Window painting: the gradient formulas, bitmap placement by mode, text placement and shadow, the
// shell painted with the bitmap "Water" and its title (checked at sample pixels, kept as a picture),
// attaching once and removing; and the palettes' values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>

#include "controls/painting/palettes.h"
#include "controls/painting/setpaint.h"
#include "platform/gui/controls.h"
#include "platform/gui/window_kinds.h"

namespace mv {
namespace {

namespace gui = platform::gui;
using platform::Usual;

QImage paintWith(uint32_t mode, const QImage& bitmap, QSize size, int32_t r = 128, int32_t g = 128, int32_t b = 128) {
  WINPAINT paint;
  paint.MODE = mode;
  paint.HBITMAP = bitmap;
  paint.RGB(r, g, b);
  paint.setOwnBackground(QBrush(QColor(10, 20, 30)));
  return paint.render(size);
}

QImage plain(QSize size, QColor c) {
  QImage i(size, QImage::Format_RGB32);
  i.fill(c);
  return i;
}

TEST(WinPaintTest, GradientChannelsFollowTheirParameter) {
  // A client area 299 pixels high has 300 gradient rows; the last row lies below the area.
  struct Case { int32_t p; int top; int bottom; };
  const Case cases[] = {
      {128, 255, 0},    // white at the top, black at the bottom
      {64, 127, 0},
      {0, 0, 0},
      {-128, 0, 255},   // rising from the top
      {200, 0, 145},    // (2p - 512) * y / N: down to -111, whose low byte is 145
      {-200, 145, 0},
      {300, 44, 44},    // constant: the low byte of 300
      {-300, 212, 212},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    const QImage img = paintWith(WINPAINT::GRADIENT, QImage(), QSize(50, 299), c.p, 128, -300);
    EXPECT_EQ(qRed(img.pixel(10, 0)), c.top);
    EXPECT_EQ(qRed(img.pixel(10, 298)), c.bottom);
    EXPECT_EQ(qBlue(img.pixel(10, 150)), 212);
  }
}

TEST(WinPaintTest, BitmapPlacementByMode) {
  const QSize area(100, 80);
  const QColor red(200, 0, 0), green(0, 150, 0);
  // Centred when it fits: at ((W + 1 - w) / 2, (H + 1 - h) / 2).
  QImage img = paintWith(WINPAINT::CENTERED, plain({20, 10}, red), area);
  EXPECT_EQ(img.pixelColor(40, 35), red);
  EXPECT_EQ(img.pixelColor(39, 35), QColor(10, 20, 30));  // the area's own background around it
  EXPECT_EQ(img.pixelColor(59, 44), red);
  EXPECT_EQ(img.pixelColor(60, 44), QColor(10, 20, 30));
  // One pixel wider than the area: unscaled at the left edge; two pixels wider: stretched.
  QImage wide = plain({101, 10}, red);
  wide.setPixelColor(0, 0, green);
  wide.setPixelColor(100, 0, green);
  img = paintWith(WINPAINT::CENTERED, wide, area);
  EXPECT_EQ(img.pixelColor(0, 35), green);
  EXPECT_EQ(img.pixelColor(99, 35), red);
  QImage wider = plain({102, 10}, red);
  img = paintWith(WINPAINT::CENTERED, wider, area);
  EXPECT_EQ(img.pixelColor(50, 0), red);
  EXPECT_EQ(img.pixelColor(50, 79), red);  // stretched over the whole area
  // Mode 3: gradient first, the centred bitmap over it.
  img = paintWith(WINPAINT::CENTERED | WINPAINT::GRADIENT, plain({20, 10}, red), area);
  EXPECT_EQ(img.pixelColor(45, 40), red);
  EXPECT_EQ(qRed(img.pixel(5, 0)), 252);  // (80 * 256) div 81
  // Modes 6 and 7: only the tiled bitmap.
  QImage tile = plain({30, 20}, red);
  tile.setPixelColor(0, 0, green);
  for (uint32_t mode : {6u, 7u}) {
    SCOPED_TRACE(mode);
    img = paintWith(mode, tile, area);
    EXPECT_EQ(img.pixelColor(30, 20), green);
    EXPECT_EQ(img.pixelColor(90, 60), green);
    EXPECT_EQ(img.pixelColor(99, 79), red);
  }
  // The area's background is erased only in modes 0 and 1.
  for (uint32_t mode : {0u, 1u, 2u, 3u, 4u, 6u}) {
    WINPAINT p;
    p.MODE = mode;
    EXPECT_EQ(p.erasesBackground(), mode < 2) << mode;
  }
  // Not erased: a gap of the painting keeps what was painted before.
  WINPAINT p;
  p.setOwnBackground(QBrush(QColor(10, 20, 30)));
  p.MODE = WINPAINT::TILED;
  p.HBITMAP = plain({10, 10}, green);
  p.render(area);
  p.DELETEBITMAP();
  EXPECT_EQ(p.render(area).pixelColor(50, 50), green);
  p.MODE = 0;
  EXPECT_EQ(p.render(area).pixelColor(50, 50), QColor(10, 20, 30));
}

TEST(WinTextTest, PlacementShadowAndFixedColours) {
  gui::FONT font(gui::FONTANY, 12, "Arial");
  EXPECT_FALSE(font.BOLD());
  const WINRECT placement(Usual(), Usual(), Usual(-10), Usual(-10));
  const WINTEXT text("Halvoris", font, gui::COLOR(1, 2, 3), gui::COLOR(4, 5, 6), &placement,
                     DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  EXPECT_TRUE(font.BOLD());  // the caller's font is made bold
  EXPECT_EQ(text.OCOLOR, gui::COLOR(168, 204, 248));
  EXPECT_EQ(text.OSHADOW, gui::COLOR(120, 113, 114));
  EXPECT_EQ(text.STRURECT, (TextRect{0, 0, -10, -10}));
  EXPECT_EQ(text.textRect(QRect(0, 0, 400, 300)), QRect(0, 0, 390, 290));

  struct Rect { TextRect offsets; QRect expected; };
  for (const Rect& r : {Rect{{20, 30, 0, 0}, QRect(20, 30, 380, 270)}, Rect{{-100, -50, 0, 0}, QRect(300, 250, 100, 50)},
                        Rect{{10, 10, 110, 60}, QRect(10, 10, 100, 50)}}) {
    WINTEXT t;
    t.STRURECT = r.offsets;
    EXPECT_EQ(t.textRect(QRect(0, 0, 400, 300)), r.expected);
  }
  struct Offset { int32_t height; int d; };
  for (const Offset o : {Offset{-18, 1}, Offset{-37, 1}, Offset{37, 1}, Offset{-38, 2}, Offset{-40, 2}, Offset{-57, 3}}) {
    WINTEXT t;
    t.OFONT.HEIGHT_X(o.height);
    EXPECT_EQ(t.shadowOffset(), o.d) << o.height;
  }
  WINRECT partial(Usual(5), Usual("x"));
  TextRect target{1, 2, 3, 4};
  SETRC(&partial, target);
  EXPECT_EQ(target, (TextRect{5, 2, 3, 4}));
  SETRC(nullptr, target);
  EXPECT_EQ(target, (TextRect{5, 2, 3, 4}));
}

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int count = 0;
  void add(int x, int y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
    ++count;
  }
};

TEST(SetPaintTest, TheShellPaintedWithWaterAndItsTitle) {
  gui::SHELLWINDOW shell;
  shell.widget()->resize(640, 420);
  shell.SHOW();
  QApplication::processEvents();
  WINPAINT* paint = SETPAINT(shell, 4, "Water", "Merovista");
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(OWINPAINT(shell), paint);
  EXPECT_EQ(paint->HWND, shell.mdiArea());
  ASSERT_EQ(paint->ATEXTS.size(), 1u);
  const WINTEXT& title = *paint->ATEXTS[0];
  EXPECT_EQ(title.OFONT.FONTNAME(), "Arial");
  EXPECT_EQ(title.OFONT.PUNKTE(), 40);
  EXPECT_TRUE(title.OFONT.BOLD());
  EXPECT_EQ(title.DWFORMAT, 37u);
  const int d = std::max(1, std::abs(title.OFONT.HEIGHT_X()) / 19);
  EXPECT_EQ(d, 2);  // 40 points: height -53

  gui::FONT small(gui::FONTANY, 10, "Arial");
  const WINRECT corner(Usual(), Usual(), Usual(-10), Usual(-10));
  paint->ADDTEXT(std::make_shared<WINTEXT>("Halvoris Schulsoftware", small, gui::COLOR(), gui::COLOR(), &corner,
                                           DT_RIGHT | DT_BOTTOM | DT_SINGLELINE));
  QApplication::processEvents();

  const QImage water = waterBitmap();
  const QImage shot = paint->render(shell.mdiArea()->size());
  ASSERT_EQ(shot.size(), shell.mdiArea()->size());
  // The tile repeats every 64 pixels; a corner far from the texts shows it unchanged.
  for (const QPoint p : {QPoint(3, 5), QPoint(40, 17), QPoint(63, 63)}) {
    EXPECT_EQ(shot.pixel(p), water.pixel(p));
    EXPECT_EQ(shot.pixel(p + QPoint(64, 0)), water.pixel(p));
    EXPECT_EQ(shot.pixel(p + QPoint(128, 64)), water.pixel(p));
  }
  // The title in its colour around the centre and its shadow, moved by d to the right and down.
  Box text, shadow;
  const QRect centre(shot.width() / 2 - 200, shot.height() / 2 - 60, 400, 120);
  for (int y = centre.top(); y <= centre.bottom(); ++y) {
    for (int x = centre.left(); x <= centre.right(); ++x) {
      const QRgb c = shot.pixel(x, y);
      if (c == qRgb(168, 204, 248)) text.add(x, y);
      if (c == qRgb(120, 113, 114)) shadow.add(x, y);
    }
  }
  EXPECT_GT(text.count, 300);
  EXPECT_GT(shadow.count, 30);
  EXPECT_EQ(shadow.right, text.right + d);
  EXPECT_EQ(shadow.bottom, text.bottom + d);
  EXPECT_NEAR((text.left + text.right) / 2.0, shot.width() / 2.0, 6);
  EXPECT_NEAR((text.top + text.bottom) / 2.0, shot.height() / 2.0, 8);
  // The maker line ends 10 pixels from the right and bottom edges.
  Box maker;
  for (int y = shot.height() - 40; y < shot.height(); ++y)
    for (int x = shot.width() - 250; x < shot.width(); ++x)
      if (shot.pixel(x, y) == qRgb(168, 204, 248)) maker.add(x, y);
  EXPECT_GT(maker.count, 20);
  EXPECT_LE(maker.right, shot.width() - 11);
  EXPECT_GE(maker.right, shot.width() - 14);
  EXPECT_LE(maker.bottom, shot.height() - 11);

  // The shell shows that picture as its area's background.
  EXPECT_EQ(shell.mdiArea()->background().style(), Qt::TexturePattern);
  const QImage window = shell.mainWindow()->grab().toImage();
  const QDir artefacts(QStringLiteral(MEROVISTA_BINARY_DIR "/testwork/artefacts"));
  QDir().mkpath(artefacts.path());
  const QString png = artefacts.filePath("painted_window_water.png");
  ASSERT_TRUE(window.save(png)) << png.toStdString();
  EXPECT_GT(QFileInfo(png).size(), 1000);
}

TEST(SetPaintTest, AttachedOnceChangedInPlaceAndRemoved) {
  gui::SHELLWINDOW shell;
  shell.widget()->resize(300, 200);
  QObject* area = shell.mdiArea();
  const auto helpers = [area] {
    int n = 0;
    for (QObject* c : area->children()) n += c->isWidgetType() ? 0 : 1;
    return n;
  };
  const int before = helpers();
  WINPAINT* first = SETPAINT(shell, 4, "Water", "Titel");
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->HBITMAP.isNull());
  // A second call changes mode, bitmap and texts in place and does not attach again.
  WINPAINT* second = SETPAINT(shell, 2);
  EXPECT_EQ(second, first);
  EXPECT_EQ(helpers(), before + 1);
  EXPECT_TRUE(second->HBITMAP.isNull());  // no name: the earlier bitmap is dropped
  EXPECT_EQ(second->ATEXTS.size(), 1u);   // no texts: they stay
  EXPECT_EQ(second->MODE, 2u);
  SETPAINT(shell, 1, "KeinBild");
  EXPECT_TRUE(first->HBITMAP.isNull());  // an unknown name paints no bitmap
  // Removing gives the area its own background back.
  EXPECT_EQ(SETPAINT(shell, std::nullopt), nullptr);
  EXPECT_EQ(OWINPAINT(shell), nullptr);
  EXPECT_NE(shell.mdiArea()->background().style(), Qt::TexturePattern);
  EXPECT_EQ(helpers(), before);
  EXPECT_EQ(SETPAINT(shell, std::nullopt), nullptr);  // nothing to remove

  // A data window paints its form.
  gui::DATAWINDOW form;
  WINPAINT* p = SETPAINT(form, 2, QString(), std::vector<std::shared_ptr<WINTEXT>>{});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->HWND, form.surface());
  EXPECT_TRUE(p->ATEXTS.empty());
}

TEST(PalettesTest, ColoursBrushesAndFont) {
  const FONTS fonts;
  EXPECT_EQ(fonts.MSSERIF8.FONTNAME(), "MS Serif");
  EXPECT_EQ(fonts.MSSERIF8.PUNKTE(), 8);
  const COLORS c;
  struct ColourRow { const char* name; gui::COLOR value; gui::COLOR expected; };
  for (const ColourRow& r : {ColourRow{"WHITE", c.WHITE, {255, 255, 255}}, ColourRow{"BLACK", c.BLACK, {0, 0, 0}},
                             ColourRow{"RED", c.RED, {255, 0, 0}}, ColourRow{"BLUE", c.BLUE, {0, 0, 255}},
                             ColourRow{"GRAY", c.GRAY, {128, 128, 128}}, ColourRow{"BROWN", c.BROWN, {192, 96, 0}},
                             ColourRow{"MEDIUMGREEN", c.MEDIUMGREEN, {0, 160, 0}},
                             ColourRow{"DARKBLUE", c.DARKBLUE, {0, 0, 128}},
                             ColourRow{"DARKGREEN", c.DARKGREEN, {0, 128, 0}},
                             ColourRow{"DARKRED", c.DARKRED, {192, 0, 0}}}) {
    EXPECT_EQ(r.value, r.expected) << r.name;
  }
  const BRUSHES b;
  struct BrushRow { const char* name; gui::BRUSH value; gui::COLOR expected; };
  for (const BrushRow& r : {BrushRow{"RED", b.RED, {255, 0, 0}}, BrushRow{"BROWN", b.BROWN, {192, 96, 0}},
                            BrushRow{"YELLOW", b.YELLOW, {255, 255, 0}}, BrushRow{"BLUE", b.BLUE, {0, 255, 255}},
                            BrushRow{"GREEN", b.GREEN, {128, 255, 0}}, BrushRow{"ORANGE", b.ORANGE, {255, 128, 0}},
                            BrushRow{"BLACK", b.BLACK, {0, 0, 0}}, BrushRow{"CYAN", b.CYAN, {0, 255, 255}},
                            BrushRow{"PINK", b.PINK, {255, 128, 192}}, BrushRow{"PURPLE", b.PURPLE, {128, 128, 255}},
                            BrushRow{"MARSHY", b.MARSHY, {192, 192, 0}}, BrushRow{"LIGHTGRAY", b.LIGHTGRAY, {240, 240, 240}},
                            BrushRow{"MEDIUMGRAY", b.MEDIUMGRAY, {192, 192, 192}},
                            BrushRow{"DARKGRAY", b.DARKGRAY, {104, 104, 104}},
                            BrushRow{"SYSTEMGRAY", b.SYSTEMGRAY, {150, 155, 160}},
                            BrushRow{"DARKGREEN", b.DARKGREEN, {0, 128, 0}}}) {
    EXPECT_FALSE(r.value.isClear()) << r.name;
    EXPECT_EQ(r.value.color(), r.expected) << r.name;
  }
}

}  // namespace
}  // namespace mv
