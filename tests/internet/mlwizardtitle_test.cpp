// The wizard's title band rendered to an image: the fill, the gradient strip, the icon's place and
// where caption and text begin; the gradient fill and the colour bytes.
#include "internet/mlwizardtitle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "internet/dlginetupdate.h"
#include "tests/core/shell_fixture.h"

namespace mv {
namespace {

QImage render(const MLWIZARDTITLE& band, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::gray);
  QPainter p(&image);
  band.paintBand(p, size);
  return image;
}

QColor at(const QImage& i, int x, int y) { return i.pixelColor(x, y); }

// The leftmost column from column left on in rows [top, bottom) with a dark pixel (text), -1 when none.
int firstDarkColumn(const QImage& i, int top, int bottom, int left = 0) {
  for (int x = left; x < i.width(); ++x)
    for (int y = top; y < bottom; ++y)
      if (qGray(i.pixel(x, y)) < 128) return x;
  return -1;
}
// The topmost row with a dark pixel at or right of column left, -1 when none.
int firstDarkRow(const QImage& i, int from, int left) {
  for (int y = from; y < i.height(); ++y)
    for (int x = left; x < i.width(); ++x)
      if (qGray(i.pixel(x, y)) < 128) return y;
  return -1;
}

TEST(WizardTitle, ColourBytes) {
  const uint32_t c = rgbValue(12, 34, 56);
  EXPECT_EQ(c, 0x38220cu);
  EXPECT_EQ(GETREDVALUE(c), 12);
  EXPECT_EQ(GETGREENVALUE(c), 34);
  EXPECT_EQ(GETBLUEVALUE(c), 56);
  EXPECT_EQ(GETBLUEVALUE(0xff123456u), 0x12);
}

TEST(WizardTitle, GradientFill) {
  QImage image(12, 4, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    FILLGRADIENT(p, 0, 0, 10, 2, rgbValue(0, 0, 0), rgbValue(200, 100, 50), true);
    FILLGRADIENT(p, 11, 0, 11, 4, rgbValue(255, 0, 0), rgbValue(0, 0, 255), true);  // width 0: one line
  }
  EXPECT_EQ(at(image, 0, 0), QColor(0, 0, 0));
  EXPECT_EQ(at(image, 5, 1), QColor(100, 50, 25));
  EXPECT_EQ(at(image, 10, 0), QColor(200, 100, 50));  // n + 1 lines: the last on the right edge
  EXPECT_EQ(at(image, 5, 2), QColor(0, 0, 0));        // the bottom edge is not drawn
  for (int y = 0; y < 4; ++y) EXPECT_EQ(at(image, 11, y), QColor(255, 0, 0));
  QImage down(3, 6, QImage::Format_RGB32);
  down.fill(Qt::black);
  {
    QPainter p(&down);
    FILLGRADIENT(p, 0, 0, 3, 4, rgbValue(255, 255, 255), rgbValue(55, 255, 155), false);
  }
  EXPECT_EQ(at(down, 1, 0), QColor(255, 255, 255));
  EXPECT_EQ(at(down, 1, 2), QColor(155, 255, 205));
  EXPECT_EQ(at(down, 2, 4), QColor(55, 255, 155));
  EXPECT_EQ(at(down, 2, 5), QColor(0, 0, 0));
}

class WizardTitleBand : public ::testing::Test {
 protected:
  DLGINETUPDATE wizard_{nullptr};
  MLWIZARDTITLE& band() { return wizard_.CUSTITEL(); }
};

TEST_F(WizardTitleBand, DefaultsWithoutIcon) {
  band().ICON(QIcon());
  band().MYCAPTION("WizardTitel");
  band().CTEXT("WizardText");
  const QImage i = render(band(), QSize(400, 64));
  EXPECT_TRUE(i.save(QString::fromStdString((mv::testing::artefactFolder() / "wizard_band.png").string())));
  EXPECT_EQ(at(i, 0, 0), QColor(255, 255, 255));
  EXPECT_EQ(at(i, 0, 56), QColor(255, 255, 255));  // above the strip of 7 pixels
  EXPECT_EQ(at(i, 0, 57), QColor(128, 128, 255));
  EXPECT_EQ(at(i, 0, 63), QColor(128, 128, 255));
  EXPECT_EQ(at(i, 200, 63), QColor(255, 255, 255));  // the middle
  EXPECT_EQ(at(i, 100, 63), QColor(192, 192, 255));
  EXPECT_EQ(at(i, 399, 60), QColor(129, 129, 255));  // back towards the start colour
  const int captionX = firstDarkColumn(i, 10, 24);
  EXPECT_GE(captionX, 20);
  EXPECT_LE(captionX, 23);
  const int captionY = firstDarkRow(i, 0, 0);
  EXPECT_GE(captionY, 10);
  EXPECT_LE(captionY, 14);
  // The text begins 15 pixels below the caption's top.
  const int textY = firstDarkRow(i, 25, 0);
  EXPECT_GE(textY, 25);
  EXPECT_LE(textY, 29);
}

TEST_F(WizardTitleBand, IconSitsInItsMarginAndMovesTheTexts) {
  QPixmap green(32, 32);
  green.fill(QColor(0, 160, 0));
  band().ICON(QIcon(green));
  band().ICONSIZE(QSize(32, 32));
  const QImage i = render(band(), QSize(400, 64));
  EXPECT_EQ(at(i, 16, 16), QColor(0, 160, 0));
  EXPECT_EQ(at(i, 47, 47), QColor(0, 160, 0));
  EXPECT_EQ(at(i, 15, 16), QColor(255, 255, 255));
  EXPECT_EQ(at(i, 48, 20), QColor(255, 255, 255));
  const int captionX = firstDarkColumn(i, 10, 24, 48);  // right of the icon
  EXPECT_GE(captionX, 68);
  EXPECT_LE(captionX, 71);
}

TEST_F(WizardTitleBand, PlainFillAndStripSwitches) {
  struct Case {
    bool gradient;
    int height;
    uint32_t start, end;
    QColor bottomLeft, bottomMiddle;
  };
  const Case cases[] = {
      {false, 7, rgbValue(128, 128, 255), rgbValue(255, 255, 255), QColor(200, 0, 0), QColor(200, 0, 0)},
      {true, 0, rgbValue(128, 128, 255), rgbValue(255, 255, 255), QColor(200, 0, 0), QColor(200, 0, 0)},
      {true, 7, rgbValue(0, 90, 0), rgbValue(0, 90, 0), QColor(0, 90, 0), QColor(0, 90, 0)},
  };
  for (const Case& c : cases) {
    band().ICON(QIcon());
    band().MYCAPTION("");
    band().CTEXT("");
    band().NBACKGROUNDCOLOR(rgbValue(200, 0, 0));
    band().LGRADIENT(c.gradient);
    band().NGRADIENTHEIGHT(c.height);
    band().NGRADIENTSTARTCOLOR(c.start);
    band().NGRADIENTENDCOLOR(c.end);
    const QImage i = render(band(), QSize(300, 64));
    EXPECT_EQ(at(i, 0, 63), c.bottomLeft) << c.gradient << c.height;
    EXPECT_EQ(at(i, 150, 63), c.bottomMiddle) << c.gradient << c.height;
    EXPECT_EQ(at(i, 299, 30), QColor(200, 0, 0));
  }
}

TEST_F(WizardTitleBand, AssignsWaitForTheNextPaint) {
  band().MYCAPTION("Neu");
  band().CTEXT("Text");
  EXPECT_EQ(band().caption(), "Neu");
  EXPECT_EQ(band().text(), "Text");
  EXPECT_TRUE(GETMENUFONTHANDLE());
}

}  // namespace
}  // namespace mv
