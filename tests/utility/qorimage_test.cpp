// The image owners release their handle exactly once; sizes of bitmaps, icons and packed DIBs; the DIB
// colour-count and palette rules; drawing a DIB; the toolbar strip (saved as qortoolsbar1.png in the
// test's working folder).
#include "utility/qorimage.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>
#include <QtEndian>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/controls.h"
#include "utility/qordibobject.h"
#include "utility/qortoolsbar1.h"
#include "utility/qorvobitmap.h"

namespace mv {
namespace {

using platform::gui::Dimension;

// Counts the releases of a bitmap owner, also the one its destructor (the finaliser) makes.
class CountingBitmap : public QORBITMAP {
 public:
  CountingBitmap(QPixmap* bitmap, int& released) : QORBITMAP(bitmap), released_(released) {}
  // AXIT has to run here: once the base destructor runs, release no longer resolves to this
  // class's override and the last release would go uncounted.
  ~CountingBitmap() override { AXIT(); }

 protected:
  void release(void* handle) override {
    ++released_;
    QORBITMAP::release(handle);
  }

 private:
  // Refers to the test's own counter, which can still be read after the object is gone.
  int& released_;
};

TEST(QorImageTest, HandlesAreReleasedExactlyOnce) {
  int released = 0;
  {
    CountingBitmap b(new QPixmap(4, 4), released);
    b.DESTROY();
    b.DESTROY();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(b.HANDLE(), nullptr);
    EXPECT_EQ(b.SIZE(), (Dimension{0, 0}));
  }
  EXPECT_EQ(released, 1) << "the finaliser after DESTROY releases nothing";
  released = 0;
  { CountingBitmap b(new QPixmap(4, 4), released); }
  EXPECT_EQ(released, 1) << "the finaliser releases what is held";
  released = 0;
  {
    auto* first = new QPixmap(4, 4);
    CountingBitmap b(first, released);
    b.SETHANDLE(nullptr);
    EXPECT_EQ(b.bitmap(), first) << "a null handle keeps the old one";
    EXPECT_EQ(released, 0);
    b.SETHANDLE(new QPixmap(8, 2));
    EXPECT_EQ(released, 1) << "a new handle releases the old one first";
    EXPECT_EQ(b.SIZE(), (Dimension{8, 2}));
  }
  // One release for the 4 x 4 bitmap when it was replaced, one for the 8 x 2 bitmap at the end of
  // the block.
  EXPECT_EQ(released, 2);
}

TEST(QorImageTest, SizesOfBitmapsAndIcons) {
  EXPECT_EQ(QORBITMAP(new QPixmap(752, 16)).SIZE(), (Dimension{752, 16}));
  EXPECT_EQ(QORBITMAP().SIZE(), (Dimension{0, 0}));
  EXPECT_EQ(QORICON(new QIcon(QPixmap(32, 32))).SIZE(), (Dimension{32, 32}));
  EXPECT_EQ(QORICON(new QIcon()).SIZE(), (Dimension{0, 0}));
  EXPECT_EQ(QORICON().SIZE(), (Dimension{0, 0}));
  int base = 0;
  // The base class treats its handle as opaque. This one points to a local variable, so it must be
  // neither read as an image nor deleted.
  EXPECT_EQ(QORIMAGE(&base).SIZE(), (Dimension{0, 0}));
  QORICON icon(new QIcon(QPixmap(16, 16)));
  icon.SETHANDLE(new QIcon(QPixmap(48, 48)));
  EXPECT_EQ(icon.SIZE(), (Dimension{48, 48}));
}

// A packed DIB with the 40-byte information header, its colour table and pixel bytes.
QByteArray infoDib(int32_t width, int32_t height, uint16_t bits, uint32_t used, const std::vector<QRgb>& table = {},
                   const QByteArray& pixels = {}) {
  // Header fields not set below stay zero. The used count is independent of the table passed, so a
  // test can build a block that claims more colours than it holds.
  QByteArray d(40, '\0');
  qToLittleEndian<uint32_t>(40, d.data());
  qToLittleEndian<int32_t>(width, d.data() + 4);
  qToLittleEndian<int32_t>(height, d.data() + 8);
  qToLittleEndian<uint16_t>(1, d.data() + 12);
  qToLittleEndian<uint16_t>(bits, d.data() + 14);
  qToLittleEndian<uint32_t>(used, d.data() + 32);
  for (QRgb c : table) {
    // A table entry is stored as blue, green, red and a zero byte, so the channels are turned
    // round from qRgb's order.
    const char entry[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
    d += QByteArray(entry, 4);
  }
  return d + pixels;
}

// A packed DIB with the 12-byte core header.
QByteArray coreDib(uint16_t width, uint16_t height, uint16_t bits) {
  // Width and height have only 16 bits here, and there is no field for the colours used, so the
  // count can come only from the bit depth.
  QByteArray d(12, '\0');
  qToLittleEndian<uint32_t>(12, d.data());
  qToLittleEndian<uint16_t>(width, d.data() + 4);
  qToLittleEndian<uint16_t>(height, d.data() + 6);
  qToLittleEndian<uint16_t>(1, d.data() + 8);
  qToLittleEndian<uint16_t>(bits, d.data() + 10);
  return d;
}

TEST(QorImageTest, DibHeaderColourCountAndBitsOffset) {
  struct Case {
    const char* name;
    QByteArray block;
    Dimension size;
    int colours;
    // Header size plus colour table: 40 + 256 * 4 = 1064 with the information header, 40 + 5 * 4 =
    // 60 when 5 colours are used. Core entries take 3 bytes, hence 12 + 256 * 3 = 780.
    size_t bits;
  };
  const std::vector<Case> cases = {
      {"info 1 bit", infoDib(8, 2, 1, 0), {8, 2}, 2, 48},
      {"info 4 bits", infoDib(8, 2, 4, 0), {8, 2}, 16, 104},
      {"info 8 bits", infoDib(8, 2, 8, 0), {8, 2}, 256, 1064},
      {"info 8 bits, 5 used", infoDib(8, 2, 8, 5), {8, 2}, 5, 60},
      {"info 24 bits", infoDib(8, 2, 24, 0), {8, 2}, 0, 40},
      {"info 24 bits, 7 used", infoDib(8, 2, 24, 7), {8, 2}, 7, 68},
      {"info 16 bits", infoDib(8, 2, 16, 0), {8, 2}, 0, 40},
      {"top-down rows", infoDib(3, -5, 24, 0), {3, -5}, 0, 40},
      {"core 1 bit", coreDib(3, 5, 1), {3, 5}, 2, 18},
      {"core 4 bits", coreDib(3, 5, 4), {3, 5}, 16, 60},
      {"core 8 bits", coreDib(3, 5, 8), {3, 5}, 256, 780},
      {"core 24 bits", coreDib(3, 5, 24), {3, 5}, 0, 12},
      {"too short for its header", infoDib(8, 2, 24, 0).left(30), {0, 0}, 0, 0},
      {"no header at all", QByteArray(3, '\0'), {0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    // The blocks end after the header, so the colour count and offset are worked out from header
    // fields alone, and the offset may lie beyond the block. Each case gets its own copy because
    // the QORDIB releases its handle.
    QORDIB dib(new QByteArray(c.block));
    EXPECT_EQ(dib.SIZE(), c.size) << c.name;
    EXPECT_EQ(dib.COLORCOUNT(), c.colours) << c.name;
    EXPECT_EQ(dib.BITSOFFSET(), c.bits) << c.name;
  }
  EXPECT_EQ(QORDIB().SIZE(), (Dimension{0, 0}));
}

TEST(QorImageTest, PaletteComesFromTheColourTable) {
  const std::vector<QRgb> table = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(10, 20, 30)};
  // 2 x 1 pixels of 8 bits: indexes 2 and 1, the row padded to 4 bytes.
  QORDIB dib(new QByteArray(infoDib(2, 1, 8, 3, table, QByteArray("\x02\x01\x00\x00", 4))));
  EXPECT_EQ(dib.PALETTE(), table);
  const QImage picture = dib.image();
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.pixel(0, 0), qRgb(10, 20, 30));
  EXPECT_EQ(picture.pixel(1, 0), qRgb(0, 0, 255));

  EXPECT_TRUE(QORDIB(new QByteArray(infoDib(2, 1, 24, 0, {}, QByteArray(8, '\0')))).PALETTE().empty());
  EXPECT_TRUE(QORDIB(new QByteArray(coreDib(2, 1, 8))).PALETTE().empty()) << "only the information header";
  // With 0 used, 8 bits mean 256 entries or 1024 bytes, but only 3 * 4 = 12 bytes follow the
  // header. The palette is then refused as a whole instead of being returned in part.
  QORDIB cut(new QByteArray(infoDib(2, 1, 8, 0, table)));
  EXPECT_TRUE(cut.PALETTE().empty()) << "256 colours do not fit into the block";
  EXPECT_TRUE(cut.image().isNull());
}

// A 2 x 2 DIB of 24 bits, rows bottom-up: blue, green below; red, white on top.
QORDIB* colourSquare() {
  // Two pixels of 3 bytes make 6, and rows are filled up to a multiple of 4, hence 8 bytes each.
  QByteArray pixels;
  pixels += QByteArray("\xFF\x00\x00\x00\xFF\x00\x00\x00", 8);  // bottom row: blue, green (BGR), padding
  pixels += QByteArray("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);  // top row: red, white
  // The caller takes ownership; the tests wrap the pointer in a unique_ptr at once.
  return new QORDIB(new QByteArray(infoDib(2, 2, 24, 0, {}, pixels)));
}

// The colour square as drawn at (x, y) with cells of cell x cell pixels: red, white over blue, green.
void expectSquare(const QImage& canvas, int x, int y, int cell) {
  // Offset of the last pixel of the square: 1 for cells of one pixel, 3 for cells of two. The
  // checks also read one pixel outside on either side, so x and y must be at least 1 and the
  // canvas must reach beyond the square.
  const int far = cell * 2 - 1;
  EXPECT_EQ(canvas.pixel(x, y), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.pixel(x + far, y), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.pixel(x + cell - 1, y + far), qRgb(0, 0, 255));
  EXPECT_EQ(canvas.pixel(x + far, y + far), qRgb(0, 255, 0));
  EXPECT_EQ(canvas.pixel(x + far + 1, y + far + 1), qRgb(0, 0, 0)) << "nothing beyond the square";
  EXPECT_EQ(canvas.pixel(x - 1, y - 1), qRgb(0, 0, 0));
}

TEST(QorImageTest, DibObjectDrawsAtTheDibsSizeOrStretched) {
  QImage canvas(7, 7, QImage::Format_RGB32);
  canvas.fill(Qt::black);
  {
    QORDIBOBJECT unscaled({1, 1}, std::nullopt, std::unique_ptr<QORDIB>(colourSquare()));
    EXPECT_EQ(unscaled.SIZE(), (Dimension{2, 2})) << "the size comes from the DIB";
    EXPECT_TRUE(unscaled.DIB()->PALETTE().empty());
    // The painter ends with this block, before the canvas is read and filled again.
    QPainter p(&canvas);
    unscaled.DRAW(p);
  }
  expectSquare(canvas, 1, 1, 1);

  canvas.fill(Qt::black);
  // The given size wins over the DIB's own 2 x 2, so each pixel becomes a cell of 2 x 2.
  QORDIBOBJECT stretched({1, 1}, Dimension{4, 4}, std::unique_ptr<QORDIB>(colourSquare()));
  {
    QPainter p(&canvas);
    stretched.DRAW(p);
  }
  expectSquare(canvas, 1, 1, 2);

  // The object stays usable after DESTROY: DIB gives null and DRAW does nothing.
  stretched.DESTROY();
  EXPECT_EQ(stretched.DIB(), nullptr);
  canvas.fill(Qt::black);
  QPainter p(&canvas);
  stretched.DRAW(p);
  // Five bytes are too few for a header, so there is a DIB here but no picture to draw from it.
  QORDIBOBJECT broken({0, 0}, std::nullopt, std::make_unique<QORDIB>(new QByteArray(5, '\0')));
  broken.DRAW(p);
  // Ended by hand, because the painter would otherwise still be active on the canvas when the
  // pixel is read.
  p.end();
  EXPECT_EQ(canvas.pixel(2, 2), qRgb(0, 0, 0)) << "nothing drawn without a DIB or a picture";
}

TEST(QorImageTest, DibOfAnImageRoundTrips) {
  QImage source(3, 2, QImage::Format_RGB32);
  source.fill(QColor(10, 200, 30));
  // One odd pixel in the last column of the bottom row shows rows turned upside down, and its
  // three different channel values show swapped colours. At width 3 a row has 9 bytes and needs
  // padding to 12.
  source.setPixel(2, 1, qRgb(250, 5, 7));
  QORDIB dib(QORDIB::fromImage(source));
  EXPECT_EQ(dib.SIZE(), (Dimension{3, 2}));
  EXPECT_EQ(dib.BITCOUNT(), 24);
  const QImage back = dib.image();
  EXPECT_EQ(back.pixel(0, 0), qRgb(10, 200, 30));
  EXPECT_EQ(back.pixel(2, 1), qRgb(250, 5, 7));
  EXPECT_EQ(QORDIB::fromImage(QImage()), nullptr);
}

TEST(QorImageTest, WrappedBitmapsAndIconsSwapTheirImage) {
  QORVOBITMAP bitmap(QPixmap(5, 6));
  // These classes are given Qt objects and not pointers, so an empty pixmap takes the part of the
  // null handle: it is ignored and the old image stays.
  bitmap.SETHANDLE(QPixmap());
  EXPECT_EQ(bitmap.SIZE(), (Dimension{5, 6}));
  bitmap.SETHANDLE(QPixmap(7, 8));
  EXPECT_EQ(bitmap.SIZE(), (Dimension{7, 8}));
  QORVOICON icon(QIcon(QPixmap(16, 16)));
  icon.SETHANDLE(QIcon());
  EXPECT_FALSE(icon.HANDLE().isNull());
  icon.SETHANDLE(QIcon(QPixmap(24, 24)));
  EXPECT_EQ(icon.HANDLE().availableSizes().value(0), QSize(24, 24));
}

TEST(QorImageTest, ToolbarStripHas47CellsIn16Colours) {
  const QImage strip = qortoolsBar1Strip();
  ASSERT_EQ(strip.size(), QSize(752, 16));
  EXPECT_EQ(strip.format(), QImage::Format_Indexed8);
  EXPECT_EQ(strip.colorCount(), 16);
  // The corner pixel serves as the background for all cells, so the first picture must leave it
  // free.
  const QRgb ground = strip.pixel(0, 0);
  EXPECT_EQ(ground, qRgb(192, 192, 192));
  // 47 cells of 16 pixels make up the width of 752.
  for (int cell = 0; cell < 47; ++cell) {
    int drawn = 0;
    for (int y = 0; y < 16; ++y) {
      // The comparison adds 1 for each pixel that differs from the background, so drawn counts the
      // painted pixels among the 256 of a cell.
      for (int x = 0; x < 16; ++x) drawn += strip.pixel(cell * 16 + x, y) != ground;
    }
    EXPECT_GE(drawn, 8) << "cell " << cell + 1 << " holds a picture";
  }
  EXPECT_TRUE(strip.save("qortoolsbar1.png"));
  EXPECT_TRUE(strip.scaled(752 * 3, 16 * 3).save("qortoolsbar1_x3.png"));

  QORTOOLSBAR1 bar;
  EXPECT_EQ(bar.SIZE(), (Dimension{752, 16}));
  // QORBITMAP releases its handle, so it gets a pixmap of its own and not the one the bar holds.
  EXPECT_EQ(QORBITMAP(new QPixmap(bar.HANDLE())).SIZE(), (Dimension{752, 16}));
  EXPECT_EQ(platform::gui::findImage("QORTOOLSBAR1").size(), QSize(752, 16)) << "registered under its name";
  // Half the strip in both directions, so SIZE follows the arguments and not the strip's own 752 x
  // 16.
  EXPECT_EQ(QORTOOLSBAR1(0, 376, 8).SIZE(), (Dimension{376, 8}));
}

}  // namespace
}  // namespace mv
