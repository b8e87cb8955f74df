// Bitmap buttons, the embedded edit buttons and the "RSLE_" pictures they show.
#include "controls/edits/slebuttons.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <algorithm>
#include <functional>

#include "controls/edits/rightsle.h"

namespace mv {

namespace gui = platform::gui;

namespace {

using Drawing = std::function<void(QPainter&, const QRectF&)>;

// A face of an edit button: the picture on the button colour inside a 3-D frame, raised for "up",
// sunken (and the picture one pixel lower and to the right) for "down".
QPixmap face(int width, int height, bool down, const Drawing& draw) {
  QPixmap pm(width, height);
  pm.fill(QColor(192, 192, 192));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Three pixels stay free on each side, two of them for the double frame drawn below. The 26 by
  // 21 calendar face thus leaves a 20 by 15 picture at (3, 3), or at (4, 4) when down, where it
  // ends just short of the inner frame line at x = 24.
  QRectF inner(3, 3, width - 6, height - 6);
  if (down) inner.translate(1, 1);
  draw(p, inner);
  // Smoothing goes off before the frame, since antialiased lines at whole coordinates would smear
  // over two pixels.
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor light(255, 255, 255), shadow(128, 128, 128), dark(0, 0, 0);
  const QColor topLeft = down ? dark : light, bottomRight = down ? light : dark;
  const QColor innerTopLeft = down ? shadow : QColor(223, 223, 223), innerBottomRight = down ? QColor(223, 223, 223) : shadow;
  p.setPen(topLeft);
  p.drawLine(0, 0, width - 1, 0);
  p.drawLine(0, 0, 0, height - 1);
  // These lines come after the top and left ones and so take the two shared corners, top right and
  // bottom left.
  p.setPen(bottomRight);
  p.drawLine(0, height - 1, width - 1, height - 1);
  p.drawLine(width - 1, 0, width - 1, height - 1);
  p.setPen(innerTopLeft);
  p.drawLine(1, 1, width - 2, 1);
  p.drawLine(1, 1, 1, height - 2);
  p.setPen(innerBottomRight);
  p.drawLine(1, height - 2, width - 2, height - 2);
  p.drawLine(width - 2, 1, width - 2, height - 2);
  return pm;
}

void drawCalendarSheet(QPainter& p, const QRectF& r) {
  p.setPen(QPen(QColor(0, 0, 0), 1));
  p.setBrush(QColor(255, 255, 255));
  // The half pixel puts the one-pixel pen on pixel centres, which keeps the outline sharp under
  // antialiasing.
  p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
  p.setBrush(QColor(192, 0, 0));
  p.drawRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, 3.5));
  p.setPen(QPen(QColor(0, 0, 128), 1));
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 5; ++col) {
      // Dividing by 4 and 2, one less than the columns and rows, puts the outer dots on the
      // margins. In the 20 by 15 area the columns are 14 / 4 = 3.5 apart and the rows stand at 7,
      // 10 and 13 from the top.
      const qreal x = r.left() + 3 + col * (r.width() - 6) / 4.0;
      const qreal y = r.top() + 7 + row * (r.height() - 9) / 2.0;
      p.drawPoint(QPointF(x, y));
    }
  }
}

void drawCalculator(QPainter& p, const QRectF& r) {
  // The body's width follows from the height, so a wide face gets free space at the sides instead
  // of a stretched calculator. In the 24 by 14 area of the 30 by 20 face it is 12.6 wide.
  const QRectF body(r.center().x() - r.height() * 0.45, r.top(), r.height() * 0.9, r.height());
  p.setPen(QPen(QColor(0, 0, 0), 1));
  p.setBrush(QColor(96, 96, 96));
  p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
  p.setBrush(QColor(160, 220, 160));
  p.drawRect(QRectF(body.left() + 2, body.top() + 2, body.width() - 4, 3));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255));
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // For a body 12.6 wide, w is 7.6 / 3, about 2.53. The last row ends 6.5 + 5 + 1.6 = 13.1
      // below the top, still inside the height of 14.
      const qreal w = (body.width() - 5) / 3.0;
      p.drawRect(QRectF(body.left() + 2 + col * (w + 0.5), body.top() + 6.5 + row * 2.5, w - 0.5, 1.6));
    }
  }
}

void drawFolder(QPainter& p, const QRectF& r) {
  QPainterPath path;
  path.moveTo(r.left(), r.top() + 2);
  path.lineTo(r.left() + r.width() * 0.4, r.top() + 2);
  path.lineTo(r.left() + r.width() * 0.5, r.top() + 4);
  path.lineTo(r.right(), r.top() + 4);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(QColor(128, 96, 0), 1));
  p.setBrush(QColor(255, 220, 96));
  p.drawPath(path);
  p.setBrush(QColor(255, 236, 150));
  // The front is drawn over the outline and begins lower, so the tab and a strip of the darker
  // back stay visible.
  p.drawRect(QRectF(r.left() + 1, r.top() + 6, r.width() - 2, r.height() - 7));
}

void drawMagnifier(QPainter& p, const QRectF& r) {
  const qreal d = std::min(r.width(), r.height()) * 0.7;
  const QRectF lens(r.left(), r.top(), d, d);
  p.setPen(QPen(QColor(64, 64, 64), 3, Qt::SolidLine, Qt::RoundCap));
  // The handle is drawn before the lens, whose fill then covers the handle's inner end. That end
  // lies 0.35 * d right and down of the centre, about 0.495 * d away and so just inside the rim at
  // 0.5 * d.
  p.drawLine(lens.center() + QPointF(d * 0.35, d * 0.35), QPointF(r.right() - 1, r.bottom() - 1));
  p.setPen(QPen(QColor(0, 0, 0), 1.5));
  p.setBrush(QColor(200, 230, 255));
  p.drawEllipse(lens);
}

void paintFace(QPainter& painter, const QPixmap& pm) {
  if (!pm.isNull()) painter.drawPixmap(0, 0, pm);
}

// Paints a WMBITMAPBUTTON instead of the style's push button.
class FacePainter : public QObject {
 public:
  explicit FacePainter(WMBITMAPBUTTON& button) : button_(button) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    QPainter p(static_cast<QWidget*>(watched));
    button_.EXPOSE(p);
    // Reporting the event as handled keeps QPushButton from painting its own look over the face.
    return true;
  }

 private:
  WMBITMAPBUTTON& button_;
};

// What SLEBUTTON and SLEBUTTONOLD do with the mouse: a press and a release on the button are a click
// that goes to the edit; the window hears nothing of it.
bool embeddedButtonEvent(gui::PUSHBUTTON& button, RIGHTSLE& edit, bool& pressed, unsigned message,
                         gui::DispatchEvent& e) {
  // On a disabled button the mouse-down and mouse-up count as handled, so the callers do not pass
  // them to their base class; other events still go there.
  if (!button.ISENABLED()) return e.kind == gui::DispatchKind::MouseDown || e.kind == gui::DispatchKind::MouseUp;
  if (e.kind == gui::DispatchKind::MouseDown && e.mouse.BUTTON == gui::BUTTONLEFT) {
    // The press is merely remembered. Returning false lets the base class handle it as well.
    pressed = true;
    return false;
  }
  if (e.kind == gui::DispatchKind::MouseUp && e.mouse.BUTTON == gui::BUTTONLEFT && pressed) {
    pressed = false;
    // The flag is set before the message is posted, so the edit finds it in place when it handles
    // the message.
    edit.LSENDFROMBUTTON = true;
    edit.postMessage(static_cast<int>(message));
    // The base class does not get this release, so Qt's down state is cleared here.
    if (QPushButton* b = button.button()) b->setDown(false);
    return true;
  }
  return false;
}

}  // namespace

gui::ControlResource editButtonResource() {
  gui::ControlResource r;
  r.id = -1;
  r.kind = gui::ControlKind::PushButton;
  return r;
}

void registerEditBitmaps() {
  static bool done = false;
  // ASSIGNBITMAP calls this at each lookup by name, so later calls must cost nothing. The first
  // call needs a running QGuiApplication, because face() creates pixmaps.
  if (done) return;
  done = true;
  struct Picture {
    const char* name;
    int width, height;
    Drawing draw;
  };
  const Picture pictures[] = {{"RSLE_CAL", 26, 21, drawCalendarSheet},
                              {"RSLE_CALC", 30, 20, drawCalculator},
                              {"RSLE_FOLD", 22, 21, drawFolder},
                              {"RSLE_MAGNIF", 22, 21, drawMagnifier}};
  for (const Picture& pic : pictures) {
    gui::registerImage(std::string(pic.name) + "UP", face(pic.width, pic.height, false, pic.draw));
    gui::registerImage(std::string(pic.name) + "DN", face(pic.width, pic.height, true, pic.draw));
  }
}

WMBITMAPFROMDISK::WMBITMAPFROMDISK(const QString& fileName) : pixmap_(fileName) {}

// ---- WMBITMAPBUTTON

WMBITMAPBUTTON::WMBITMAPBUTTON(gui::WINDOW& owner, const gui::ControlResource& resource)
    : PUSHBUTTON(owner, resource), painter_(std::make_unique<FacePainter>(*this)) {
  if (QPushButton* b = button()) {
    b->installEventFilter(painter_.get());
    // With painter_ as the context object, Qt drops both connections when painter_ is destroyed,
    // so the lambdas cannot run on a button that is gone.
    QObject::connect(b, &QPushButton::pressed, painter_.get(), [this] { pressed(true); });
    QObject::connect(b, &QPushButton::released, painter_.get(), [this] { pressed(false); });
  }
}

WMBITMAPBUTTON::~WMBITMAPBUTTON() {
  // The filter is removed while painter_ still exists; members are destroyed after this body.
  if (QPushButton* b = button()) b->removeEventFilter(painter_.get());
}

// In two-state mode LINSTATE marks the press that latched the button. First press: LDOWN and
// LINSTATE become true. First release: LINSTATE is cleared and LDOWN stays. Second press: no
// branch applies. Second release: LINSTATE is false, so LDOWN is cleared. Without LINSTATE the
// first release would already undo the latch.
void WMBITMAPBUTTON::pressed(bool down) {
  if (!LTWOSTATE) {
    LDOWN = down;
  } else if (down && !LDOWN) {
    LINSTATE = true;
    LDOWN = true;
  } else if (!down && LINSTATE) {
    LINSTATE = false;
  } else if (!down) {
    LDOWN = false;
  }
  if (QPushButton* b = button()) b->update();
}

void WMBITMAPBUTTON::EXPOSE(QPainter& painter) { paintFace(painter, LDOWN ? HBITMAPDOWN : HBITMAPUP); }

void WMBITMAPBUTTON::DESTROY() {
  HBITMAPUP = QPixmap();
  HBITMAPDOWN = QPixmap();
}

// ---- WMNEWBITMAPBUTTON

WMNEWBITMAPBUTTON::WMNEWBITMAPBUTTON(gui::WINDOW& owner, const gui::ControlResource& resource)
    : PUSHBUTTON(owner, resource) {}

QPixmap WMNEWBITMAPBUTTON::ASSIGNBITMAP(const QString& name) {
  // A blank name returns early and leaves caption and picture untouched.
  if (name.trimmed().isEmpty()) return QPixmap();
  if (LUSERESOURCE) {
    // Registration has to precede the lookup, or the first request for an "RSLE_" name would find
    // nothing.
    registerEditBitmaps();
    return ASSIGNBITMAP(gui::findImage(name.trimmed().toStdString()));
  }
  // The suffix is added unconditionally, so the name is given without it: "logo" reads "logo.bmp".
  return ASSIGNBITMAP(WMBITMAPFROMDISK(name.trimmed() + QStringLiteral(".bmp")).HANDLE());
}

QPixmap WMNEWBITMAPBUTTON::ASSIGNBITMAP(const QPixmap& picture) {
  CAPTION(QString());
  // The base method is named in full because this class's own IMAGE() hides it. A null picture is
  // passed on too, after the caption has already gone.
  PUSHBUTTON::IMAGE(picture);
  image_ = picture;
  return picture;
}

QPixmap WMNEWBITMAPBUTTON::ASSIGNICON(const QString& name) {
  const QPixmap icon = gui::findImage(name.trimmed().toStdString());
  // Unlike ASSIGNBITMAP by name, a failed lookup stops here and keeps the caption.
  if (!icon.isNull()) ASSIGNBITMAP(icon);
  return icon;
}

// ---- the embedded buttons

SLEBUTTON::SLEBUTTON(gui::WINDOW& owner, RIGHTSLE& edit)
    : WMNEWBITMAPBUTTON(owner, editButtonResource()), OEDIT(edit) {}

bool SLEBUTTON::DISPATCH(gui::DispatchEvent& event) {
  // The click logic runs first; the base class sees just the events it reports as not handled.
  return embeddedButtonEvent(*this, OEDIT, LPRESSED, NMESSAGE, event) || WMNEWBITMAPBUTTON::DISPATCH(event);
}

SLEBUTTONOLD::SLEBUTTONOLD(gui::WINDOW& owner, RIGHTSLE& edit)
    : WMBITMAPBUTTON(owner, editButtonResource()), OEDIT(edit) {}

bool SLEBUTTONOLD::DISPATCH(gui::DispatchEvent& event) {
  return embeddedButtonEvent(*this, OEDIT, LPRESSED, NMESSAGE, event) || WMBITMAPBUTTON::DISPATCH(event);
}

}  // namespace mv
