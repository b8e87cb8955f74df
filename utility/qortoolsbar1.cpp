#include "utility/qortoolsbar1.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <functional>
#include <vector>

#include "platform/gui/controls.h"

namespace mv {

namespace {

// The 16 standard colours, in the order of the classic 4-bit palette.
const QColor kBlack(0, 0, 0), kMaroon(128, 0, 0), kGreen(0, 128, 0), kOlive(128, 128, 0), kNavy(0, 0, 128),
    kPurple(128, 0, 128), kTeal(0, 128, 128), kSilver(192, 192, 192), kGrey(128, 128, 128), kRed(255, 0, 0),
    kLime(0, 255, 0), kYellow(255, 255, 0), kBlue(0, 0, 255), kFuchsia(255, 0, 255), kAqua(0, 255, 255),
    kWhite(255, 255, 255);

QList<QRgb> standardColours() {
  QList<QRgb> table;
  for (const QColor& c : {kBlack, kMaroon, kGreen, kOlive, kNavy, kPurple, kTeal, kSilver, kGrey, kRed, kLime,
                          kYellow, kBlue, kFuchsia, kAqua, kWhite}) {
    table.push_back(c.rgb());
  }
  return table;
}

// Each picture draws into a 16 x 16 cell whose top-left corner is the painter's origin.
using Picture = std::function<void(QPainter&)>;

void pen(QPainter& p, const QColor& c, int width = 1) {
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
}

void page(QPainter& p, int x = 3, int y = 1) {
  pen(p, kBlack);
  p.setBrush(kWhite);
  p.drawPolygon(
      QPolygon({QPoint(x, y), QPoint(x + 6, y), QPoint(x + 9, y + 3), QPoint(x + 9, y + 13), QPoint(x, y + 13)}));
  p.drawLine(x + 6, y, x + 6, y + 3);
  p.drawLine(x + 6, y + 3, x + 9, y + 3);
}

void textLines(QPainter& p, int x, int y, int rows, int length, const QColor& c = kGrey) {
  pen(p, c);
  for (int i = 0; i < rows; ++i) p.drawLine(x, y + 2 * i, x + length, y + 2 * i);
}

void folder(QPainter& p) {
  pen(p, kBlack);
  p.setBrush(kOlive);
  p.drawPolygon(QPolygon({QPoint(1, 4), QPoint(5, 4), QPoint(6, 5), QPoint(12, 5), QPoint(12, 13), QPoint(1, 13)}));
  p.setBrush(kYellow);
  p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(12, 13), QPoint(1, 13)}));
}

void triangle(QPainter& p, const QPolygon& points, const QColor& c) {
  pen(p, c);
  p.setBrush(c);
  p.drawPolygon(points);
}

void letter(QPainter& p, const QString& text, const QColor& c, bool bold = true, bool italic = false) {
  QFont f = p.font();
  f.setPixelSize(13);
  f.setBold(bold);
  f.setItalic(italic);
  p.setFont(f);
  pen(p, c);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
}

void cross(QPainter& p, const QColor& c) {
  pen(p, c, 2);
  p.drawLine(3, 3, 12, 12);
  p.drawLine(12, 3, 3, 12);
}

void plus(QPainter& p, const QColor& c, int x = 8, int y = 8, int r = 5) {
  pen(p, c, 2);
  p.drawLine(x - r, y, x + r, y);
  p.drawLine(x, y - r, x, y + r);
}

void minus(QPainter& p, const QColor& c, int x = 8, int y = 8, int r = 5) {
  pen(p, c, 2);
  p.drawLine(x - r, y, x + r, y);
}

void magnifier(QPainter& p) {
  pen(p, kBlack, 2);
  p.drawLine(10, 10, 14, 14);
  pen(p, kBlack);
  p.setBrush(kAqua);
  p.drawEllipse(2, 2, 9, 9);
}

void curvedArrow(QPainter& p, bool forward, const QColor& c) {
  pen(p, c, 2);
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  if (forward) {
    path.moveTo(3, 12);
    path.cubicTo(3, 4, 11, 3, 12, 8);
    p.drawPath(path);
    triangle(p, QPolygon({QPoint(9, 7), QPoint(15, 7), QPoint(12, 11)}), c);
  } else {
    path.moveTo(13, 12);
    path.cubicTo(13, 4, 5, 3, 4, 8);
    p.drawPath(path);
    triangle(p, QPolygon({QPoint(1, 7), QPoint(7, 7), QPoint(4, 11)}), c);
  }
}

void alignment(QPainter& p, int mode) {
  pen(p, kBlack);
  const int lengths[] = {12, 8, 12, 6, 10};
  for (int i = 0; i < 5; ++i) {
    const int len = lengths[i];
    const int x = mode == 0 ? 2 : mode == 1 ? 2 + (12 - len) / 2 : 14 - len;
    p.drawLine(x, 3 + 2 * i, x + len, 3 + 2 * i);
  }
}

std::vector<Picture> pictures() {
  return {
      // 1 new page
      [](QPainter& p) {
        page(p);
        plus(p, kGreen, 11, 11, 3);
      },
      // 2 open folder
      [](QPainter& p) { folder(p); },
      // 3 save
      [](QPainter& p) {
        pen(p, kBlack); p.setBrush(kNavy); p.drawRect(1, 1, 13, 13);
        p.setBrush(kWhite); p.drawRect(4, 1, 7, 5);
        p.setBrush(kSilver); p.drawRect(4, 9, 7, 5);
      },
      // 4 print
      [](QPainter& p) {
        page(p, 4, 0);
        pen(p, kBlack); p.setBrush(kSilver); p.drawRect(1, 7, 13, 6);
        pen(p, kLime); p.drawPoint(12, 9);
      },
      // 5 print preview
      [](QPainter& p) {
        page(p);
        textLines(p, 5, 5, 4, 5);
        magnifier(p);
      },
      // 6 cut
      [](QPainter& p) {
        pen(p, kBlack); p.drawLine(5, 1, 10, 9); p.drawLine(10, 1, 5, 9);
        p.setBrush(Qt::NoBrush); pen(p, kNavy, 2); p.drawEllipse(2, 9, 4, 4); p.drawEllipse(9, 9, 4, 4);
      },
      // 7 copy
      [](QPainter& p) {
        page(p, 1, 0);
        page(p, 5, 2);
      },
      // 8 paste
      [](QPainter& p) {
        pen(p, kBlack); p.setBrush(kOlive); p.drawRect(1, 2, 10, 12);
        p.setBrush(kSilver); p.drawRect(4, 1, 4, 2);
        page(p, 6, 5);
      },
      // 9 undo
      [](QPainter& p) { curvedArrow(p, false, kNavy); },
      // 10 redo
      [](QPainter& p) { curvedArrow(p, true, kNavy); },
      // 11 find
      [](QPainter& p) { magnifier(p); },
      // 12 find next
      [](QPainter& p) {
        magnifier(p);
        triangle(p, QPolygon({QPoint(12, 1), QPoint(15, 4), QPoint(12, 7)}), kGreen);
      },
      // 13 replace
      [](QPainter& p) {
        page(p);
        pen(p, kRed);
        p.drawLine(5, 8, 10, 8);
        pen(p, kBlue);
        p.drawLine(5, 11, 10, 11);
      },
      // 14 delete
      [](QPainter& p) { cross(p, kRed); },
      // 15 properties
      [](QPainter& p) {
        pen(p, kBlack); p.setBrush(kSilver); p.drawRect(1, 2, 13, 11);
        pen(p, kNavy, 2); p.drawLine(2, 4, 13, 4);
        textLines(p, 3, 7, 3, 8, kBlack);
      },
      // 16 help
      [](QPainter& p) { letter(p, "?", kBlue); },
      // 17 information
      [](QPainter& p) {
        pen(p, kNavy);
        p.setBrush(kNavy);
        p.drawEllipse(2, 2, 11, 11);
        letter(p, "i", kWhite);
      },
      // 18 first
      [](QPainter& p) {
        pen(p, kBlack, 2);
        p.drawLine(3, 3, 3, 12);
        triangle(p, QPolygon({QPoint(12, 3), QPoint(12, 12), QPoint(5, 8)}), kBlack);
      },
      // 19 previous
      [](QPainter& p) { triangle(p, QPolygon({QPoint(11, 3), QPoint(11, 12), QPoint(4, 8)}), kBlack); },
      // 20 next
      [](QPainter& p) { triangle(p, QPolygon({QPoint(4, 3), QPoint(4, 12), QPoint(11, 8)}), kBlack); },
      // 21 last
      [](QPainter& p) {
        triangle(p, QPolygon({QPoint(3, 3), QPoint(3, 12), QPoint(10, 8)}), kBlack);
        pen(p, kBlack, 2);
        p.drawLine(12, 3, 12, 12);
      },
      // 22 append
      [](QPainter& p) { plus(p, kGreen); },
      // 23 insert
      [](QPainter& p) {
        textLines(p, 2, 3, 2, 11, kBlack);
        textLines(p, 2, 12, 2, 11, kBlack);
        plus(p, kGreen, 8, 8, 3);
      },
      // 24 remove
      [](QPainter& p) { minus(p, kRed); },
      // 25 confirm
      [](QPainter& p) {
        pen(p, kGreen, 2);
        p.drawLine(2, 8, 6, 12);
        p.drawLine(6, 12, 13, 3);
      },
      // 26 cancel
      [](QPainter& p) { cross(p, kMaroon); },
      // 27 refresh
      [](QPainter& p) {
        pen(p, kGreen, 2); p.setBrush(Qt::NoBrush); p.drawArc(2, 2, 11, 11, 90 * 16, 270 * 16);
        triangle(p, QPolygon({QPoint(7, 0), QPoint(11, 2), QPoint(7, 5)}), kGreen);
      },
      // 28 stop
      [](QPainter& p) {
        pen(p, kMaroon); p.setBrush(kRed);
        p.drawPolygon(QPolygon({QPoint(5, 1), QPoint(10, 1), QPoint(14, 5), QPoint(14, 10), QPoint(10, 14),
                                QPoint(5, 14), QPoint(1, 10), QPoint(1, 5)}));
        pen(p, kWhite, 2); p.drawLine(4, 8, 11, 8);
      },
      // 29 up
      [](QPainter& p) {
        triangle(p, QPolygon({QPoint(8, 2), QPoint(14, 9), QPoint(2, 9)}), kNavy);
        p.fillRect(6, 9, 4, 5, kNavy);
      },
      // 30 down
      [](QPainter& p) {
        triangle(p, QPolygon({QPoint(8, 13), QPoint(14, 6), QPoint(2, 6)}), kNavy);
        p.fillRect(6, 1, 4, 5, kNavy);
      },
      // 31 zoom in
      [](QPainter& p) {
        magnifier(p);
        plus(p, kBlack, 6, 6, 2);
      },
      // 32 zoom out
      [](QPainter& p) {
        magnifier(p);
        minus(p, kBlack, 6, 6, 2);
      },
      // 33 bold
      [](QPainter& p) { letter(p, "B", kBlack, true); },
      // 34 italic
      [](QPainter& p) { letter(p, "I", kBlack, true, true); },
      // 35 underline
      [](QPainter& p) {
        letter(p, "U", kBlack, true);
        pen(p, kBlack);
        p.drawLine(4, 14, 11, 14);
      },
      // 36 align left
      [](QPainter& p) { alignment(p, 0); },
      // 37 centre
      [](QPainter& p) { alignment(p, 1); },
      // 38 align right
      [](QPainter& p) { alignment(p, 2); },
      // 39 calendar
      [](QPainter& p) {
        pen(p, kBlack); p.setBrush(kWhite); p.drawRect(1, 2, 13, 12);
        p.fillRect(2, 3, 12, 3, kRed);
        for (int r = 0; r < 3; ++r) {
          for (int c = 0; c < 4; ++c) p.fillRect(3 + 3 * c, 7 + 2 * r, 2, 1, kGrey);
        }
      },
      // 40 calculator
      [](QPainter& p) {
        pen(p, kBlack); p.setBrush(kSilver); p.drawRect(2, 0, 11, 15);
        p.fillRect(4, 2, 8, 3, kLime);
        for (int r = 0; r < 3; ++r) {
          for (int c = 0; c < 3; ++c) p.fillRect(4 + 3 * c, 7 + 3 * r, 2, 2, kBlack);
        }
      },
      // 41 mail
      [](QPainter& p) {
        pen(p, kBlack); p.setBrush(kWhite); p.drawRect(1, 3, 13, 9);
        p.drawLine(1, 3, 8, 9); p.drawLine(14, 3, 8, 9);
      },
      // 42 archive
      [](QPainter& p) {
        pen(p, kBlack); p.setBrush(kPurple); p.drawRect(2, 1, 11, 13);
        pen(p, kYellow, 2); p.drawLine(8, 1, 8, 14);
      },
      // 43 extract
      [](QPainter& p) {
        folder(p);
        triangle(p, QPolygon({QPoint(8, 0), QPoint(12, 0), QPoint(10, 4)}), kGreen);
      },
      // 44 lock
      [](QPainter& p) {
        pen(p, kBlack, 2); p.setBrush(Qt::NoBrush); p.drawArc(4, 1, 7, 8, 0, 180 * 16);
        p.drawLine(4, 5, 4, 7); p.drawLine(11, 5, 11, 7);
        pen(p, kBlack); p.setBrush(kYellow); p.drawRect(2, 7, 11, 7);
      },
      // 45 key
      [](QPainter& p) {
        pen(p, kBlack); p.setBrush(kYellow); p.drawEllipse(1, 4, 6, 6);
        pen(p, kOlive, 2); p.drawLine(7, 7, 14, 7); p.drawLine(12, 7, 12, 10); p.drawLine(14, 7, 14, 10);
      },
      // 46 user
      [](QPainter& p) {
        pen(p, kBlack); p.setBrush(kTeal); p.drawEllipse(5, 1, 6, 6);
        p.setBrush(kBlue); p.drawChord(2, 8, 12, 12, 0, 180 * 16);
      },
      // 47 exit
      [](QPainter& p) {
        pen(p, kBlack); p.setBrush(kMaroon); p.drawRect(2, 1, 8, 13);
        p.fillRect(7, 7, 2, 2, kYellow);
        triangle(p, QPolygon({QPoint(10, 5), QPoint(15, 8), QPoint(10, 11)}), kGreen);
      },
  };
}

}  // namespace

QImage qortoolsBar1Strip() {
  const int size = QORTOOLSBAR1::kCellSize;
  QImage drawn(size * QORTOOLSBAR1::kCells, size, QImage::Format_RGB32);
  drawn.fill(kSilver);
  QPainter p(&drawn);
  const std::vector<Picture> all = pictures();
  for (size_t i = 0; i < all.size() && i < size_t{QORTOOLSBAR1::kCells}; ++i) {
    p.save();
    p.translate(static_cast<int>(i) * size, 0);
    p.setClipRect(0, 0, size, size);
    all[i](p);
    p.restore();
  }
  p.end();
  // The pictures use only the standard colours; text edges take the nearest of them.
  return drawn.convertToFormat(QImage::Format_Indexed8, standardColours(), Qt::ThresholdDither | Qt::AvoidDither);
}

QORTOOLSBAR1::QORTOOLSBAR1(int /*loadOption*/, int width, int height) {
  QPixmap strip = platform::gui::findImage(kQortoolsBar1);
  if (strip.isNull()) {
    strip = QPixmap::fromImage(qortoolsBar1Strip());
    platform::gui::registerImage(kQortoolsBar1, strip);
  }
  if (width > 0 || height > 0) {
    strip = strip.scaled(width > 0 ? width : strip.width(), height > 0 ? height : strip.height(), Qt::IgnoreAspectRatio,
                         Qt::FastTransformation);
  }
  bitmap_ = strip;
}

}  // namespace mv
