// The zip control and the zip icons (see qorzipfilectrl.h).
#include "utility/zip/qorzipfilectrl.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace mv {

namespace {

// The answer of a window's event as the control gives it: its logic value, false otherwise.
platform::Usual logicOf(const std::optional<platform::Usual>& answer) {
  // The optional is tested before its value is read, so a missing event, an answer of another type
  // and a logic false all come out as false.
  return answer && answer->isLogic() ? answer->asLogic() : false;
}

platform::gui::ControlResource resourceOf(int id, const QString& text) {
  platform::gui::ControlResource r;
  r.id = id;
  r.kind = platform::gui::ControlKind::FixedText;
  r.text = text.toStdString();
  return r;
}

// Draws only when findImage has nothing under the name: the first ICON_DELZIP2 draws and registers
// its picture, later ones reuse the registered pixmap. QPixmap needs an existing QGuiApplication,
// so no icon may be built before that.
QIcon registeredIcon(int number) {
  const std::string name = "ICON_DELZIP" + std::to_string(number);
  QPixmap picture = platform::gui::findImage(name);
  if (picture.isNull()) {
    picture = QPixmap::fromImage(zipIconPicture(number));
    platform::gui::registerImage(name, picture);
  }
  return QIcon(picture);
}

}  // namespace

std::optional<platform::Usual> QORZIPCTRLEVENTS::ONQORZIPPROGRESS(QORZIPFILECTRL&, platform::Symbol, const std::string&,
                                                                  int64_t) {
  return std::nullopt;
}

std::optional<platform::Usual> QORZIPCTRLEVENTS::ONQORZIPMESSAGE(QORZIPFILECTRL&, int32_t, const std::string&) {
  return std::nullopt;
}

bool QORZIPCTRLEVENTS::ONQORZIPDIRUPDATE(QORZIPFILECTRL&) { return false; }

QORZIPFILECTRL::QORZIPFILECTRL(platform::gui::WINDOW& owner, int id, platform::gui::Point position,
                               platform::gui::Dimension size, const QString& text)
    : FIXEDTEXT(owner, resourceOf(id, text)) {
  ORIGIN(position);
  SIZE(size);
  // Passing this makes the control the receiver of the archive object's events. As a member, the
  // archive object is destroyed before the base parts of the control.
  zipFile_ = std::make_unique<QORZIPFILE>(std::string(), this);
  HIDE();
}

QORZIPFILECTRL::~QORZIPFILECTRL() = default;

// Asks the owner's run-time type at each event; the result is null when the owner does not derive
// from QORZIPCTRLEVENTS, so callers must test it.
QORZIPCTRLEVENTS* QORZIPFILECTRL::window() const { return dynamic_cast<QORZIPCTRLEVENTS*>(&OWNER()); }

std::optional<platform::Usual> QORZIPFILECTRL::ONQORZIPPROGRESS(platform::Symbol kind, const std::string& text,
                                                                int64_t number) {
  QORZIPCTRLEVENTS* w = window();
  return w ? logicOf(w->ONQORZIPPROGRESS(*this, kind, text, number)) : platform::Usual(false);
}

std::optional<platform::Usual> QORZIPFILECTRL::ONQORZIPMESSAGE(int32_t number, const std::string& text) {
  QORZIPCTRLEVENTS* w = window();
  return w ? logicOf(w->ONQORZIPMESSAGE(*this, number, text)) : platform::Usual(false);
}

bool QORZIPFILECTRL::ONQORZIPDIRUPDATE() {
  if (QORZIPCTRLEVENTS* w = window()) w->ONQORZIPDIRUPDATE(*this);
  return true;
}

QImage zipIconPicture(int number) {
  const QColor black(0, 0, 0), maroon(128, 0, 0), grey(128, 128, 128), silver(192, 192, 192), red(255, 0, 0),
      yellow(255, 255, 0), navy(0, 0, 128), white(255, 255, 255);
  QImage drawn(32, 32, QImage::Format_ARGB32);
  drawn.fill(silver);
  QPainter p(&drawn);
  // An archive: a yellow box with a black and white zipper down its middle.
  p.setPen(QPen(black, 1));
  p.setBrush(yellow);
  p.drawRect(6, 3, 19, 26);
  // Twelve steps, y = 4 to 26: black teeth at x 14 and 15 on the even rows, white ones at x 16 and
  // 17 one row lower, so the two sides interlock.
  for (int y = 4; y < 28; y += 2) {
    p.fillRect(14, y, 2, 1, black);
    p.fillRect(16, y + 1, 2, 1, white);
  }
  p.setBrush(maroon);
  p.drawRect(13, 20, 6, 4);
  // One, two or three arrows beside it, and the red cross of deleting.
  p.setPen(QPen(navy, 2));
  // The second bound caps the arrows at three, and a number of 0 or less draws none; for 2 the
  // lines start at y 6 and 12.
  for (int i = 0; i < number && i < 3; ++i) p.drawLine(26, 6 + 6 * i, 30, 8 + 6 * i);
  p.setPen(QPen(red, 3));
  p.drawLine(2, 2, 10, 10);
  p.drawLine(10, 2, 2, 10);
  // Painting must end before the image is converted, since the painter is active on it until then.
  p.end();
  QList<QRgb> colours;
  // The table holds every colour drawn above, and antialiasing is off by default, so the
  // conversion finds exact matches.
  for (QRgb c : {0xFF000000u, 0xFF800000u, 0xFF008000u, 0xFF808000u, 0xFF000080u, 0xFF800080u, 0xFF008080u, 0xFFC0C0C0u,
                 grey.rgb(), 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFF00u, 0xFF0000FFu, 0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFFFFu}) {
    colours.push_back(c);
  }
  return drawn.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither | Qt::AvoidDither);
}

ICON_DELZIP1::ICON_DELZIP1() : QORVOICON(registeredIcon(1)) {}
ICON_DELZIP2::ICON_DELZIP2() : QORVOICON(registeredIcon(2)) {}
ICON_DELZIP3::ICON_DELZIP3() : QORVOICON(registeredIcon(3)) {}

}  // namespace mv
