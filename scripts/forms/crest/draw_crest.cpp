// Draws the neutral crest that the delivered forms show where a school has not put its own
// "WappenCL3.jpg" into its forms folder: a plain shield, parted per pale in two greys with a thin
// border, on white. No emblem of any real place.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: draw_crest <Zieldatei.jpg>\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  // 20 x 24 mm at 300 dpi.
  const int w = 236, h = 283;
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal m = 12;  // margin
  QPainterPath shield;
  shield.moveTo(m, m);
  shield.lineTo(w - m, m);
  shield.lineTo(w - m, h * 0.55);
  shield.cubicTo(w - m, h * 0.80, w * 0.70, h * 0.90, w / 2.0, h - m);
  shield.cubicTo(w * 0.30, h * 0.90, m, h * 0.80, m, h * 0.55);
  shield.closeSubpath();
  p.setClipPath(shield);
  p.fillRect(QRectF(0, 0, w / 2.0, h), QColor(0xB0, 0xB0, 0xB0));
  p.fillRect(QRectF(w / 2.0, 0, w / 2.0, h), QColor(0xE2, 0xE2, 0xE2));
  p.setClipping(false);
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 6));
  p.drawPath(shield);
  p.end();
  if (!image.save(QString::fromLocal8Bit(argv[1]), "JPG", 92)) {
    std::fprintf(stderr, "Die Datei %s kann nicht geschrieben werden.\n", argv[1]);
    return 1;
  }
  return 0;
}
