// The file and timer edits.
#include "controls/edits/filesle.h"

#include <QElapsedTimer>
#include <QTimer>
#include <cmath>

#include "platform/gui/boxes.h"

namespace mv {

namespace gui = platform::gui;

using platform::Usual;

namespace {

// Anything but a string, nil included, reads as empty text, so asString runs only on strings.
QString textOf(const Usual& v) { return v.isString() ? QString::fromStdString(v.asString()) : QString(); }

class SystemClock : public TimerClock {
 public:
  SystemClock() { started_.start(); }
  double monotonicSeconds() const override { return double(started_.nsecsElapsed()) / 1e9; }
  QTime timeOfDay() const override { return QTime::currentTime(); }

 private:
  QElapsedTimer started_;
};

}  // namespace

std::shared_ptr<TimerClock> systemTimerClock() {
  // One clock is made on the first call and then shared by the timer edits that are given no
  // other.
  static std::shared_ptr<TimerClock> clock = std::make_shared<SystemClock>();
  return clock;
}

// ---- FILESLE

FILESLE::FILESLE(gui::WINDOW& owner, const gui::ControlResource& resource) : RIGHTSLE(owner, resource) {}

bool FILESLE::handleMessage(EditMessage& m) {
  if (m.message == WM_LBUTTONDBLCLK) {
    SHOWFILEDIALOG();
    return true;
  }
  return RIGHTSLE::handleMessage(m);
}

void FILESLE::SHOWFILEDIALOG() {
  const QString current = CURRENTTEXT();
  std::unique_ptr<gui::STANDARDFILEDIALOG> dialog;
  if (dialogType_ == 1) {
    dialog = std::make_unique<gui::OPENDIALOG>(&OWNER(), current);
  } else {
    dialog = std::make_unique<gui::SAVEASDIALOG>(&OWNER(), current);
  }
  if (XFILTER.isNil()) {
    dialog->SETFILTER(QStringLiteral("*.*"), QStringLiteral("All Files"));
  } else if (XFILTER.isArray()) {
    // Array positions count from 1. Pattern i takes description i, or the single description text
    // when that is no array.
    for (size_t i = 1; i <= XFILTER.arrayLength(); ++i) {
      dialog->SETFILTER(textOf(XFILTER.arrayGet(i)), XFILTERDESC.isArray() ? textOf(XFILTERDESC.arrayGet(i)) : textOf(XFILTERDESC));
    }
  } else {
    dialog->SETFILTER(textOf(XFILTER), textOf(XFILTERDESC));
  }
  if (!SINITDIR.isEmpty() && current.isEmpty()) dialog->INITIALDIRECTORY(SINITDIR);
  if (!STITLE.isEmpty()) dialog->CAPTION(STITLE);
  dialog->SHOW();
  const QString file = dialog->FILENAME();
  if (!file.isEmpty()) {
    VALUE(Usual(file.toStdString()));
    TEXTVALUE(file);
    MODIFIED(true);
  }
  SETFOCUS();
}

PBFILESLE::PBFILESLE(gui::WINDOW& owner, const gui::ControlResource& resource) : FILESLE(owner, resource) {
  ASSIGNIMAGE(QStringLiteral("rsle_FOLDUP"));
}

// ---- TIMERSLE

TIMERSLE::TIMERSLE(gui::WINDOW& owner, const gui::ControlResource& resource)
    : RIGHTSLE(owner, resource), timer_(std::make_unique<QTimer>()), clock_(systemTimerClock()) {
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] {
    // Each tick goes through the virtual handleMessage as a WM_TIMER, so a derived class can see
    // it; SLETIMER runs from there.
    EditMessage m{WM_TIMER, 1, {}};
    handleMessage(m);
  });
}

TIMERSLE::~TIMERSLE() { DESTROY(); }

// Null brings back the system clock. Replace the clock only while stopped: FSTARTSECONDS was read
// from the old one, and the difference would mix two origins.
void TIMERSLE::setClock(std::shared_ptr<TimerClock> clock) { clock_ = clock ? std::move(clock) : systemTimerClock(); }

bool TIMERSLE::handleMessage(EditMessage& m) {
  if (m.message == WM_TIMER) SLETIMER();
  return RIGHTSLE::handleMessage(m);
}

// Covers the current run only; the seconds of earlier runs are in NELAPSEDSECONDS.
double TIMERSLE::elapsed() const { return running() ? clock_->monotonicSeconds() - FSTARTSECONDS : 0.0; }

void TIMERSLE::START() {
  if (running()) return;
  // The nonzero id is what running() tests, so it and the start time must be set before SLETIMER,
  // which writes nothing while stopped.
  NTIMERID = 1;
  timer_->start(NINTERVAL);
  FSTARTSECONDS = clock_->monotonicSeconds();
  SLETIMER();
}

void TIMERSLE::STOP() {
  if (!running()) return;
  // Must come before the id is cleared, as elapsed() is 0 once stopped. Each run loses its
  // fraction: 2.7 s and 3.6 s add up to 5.
  NELAPSEDSECONDS += int(elapsed());
  timer_->stop();
  NTIMERID = 0;
}

void TIMERSLE::RESET() {
  // STOP adds the current run to the total, so the total is cleared after it.
  STOP();
  FSTARTSECONDS = 0.0;
  NELAPSEDSECONDS = 0;
  VALUE(Usual(0));
}

void TIMERSLE::SLETIMER() {
  if (!running()) return;
  switch (NSTYLE) {
    case 0: VALUE(Usual(clock_->timeOfDay().toString(QStringLiteral("HH:mm:ss")).toStdString())); break;
    case 1: VALUE(Usual(NELAPSEDSECONDS + int(elapsed()))); break;
    case 2: VALUE(Usual((NELAPSEDSECONDS + int(elapsed())) / 60)); break;
    // For 125 seconds, 125 / 60 * 100 is 208.33, rounded to 208 and written as 2.08; style 2 gives
    // 2.
    case 3: VALUE(Usual(std::round((NELAPSEDSECONDS + elapsed()) / 60.0 * 100.0) / 100.0)); break;
    default: break;
  }
}

void TIMERSLE::DESTROY() {
  if (timer_) timer_->stop();
  NTIMERID = 0;
  RIGHTSLE::DESTROY();
}

void TIMERSLE::VALUE(const Usual& value) {
  value_ = value;
  TEXTVALUE(value.isString() ? QString::fromStdString(value.asString()) : gui::TRANSFORM(value, QString()));
}

}  // namespace mv
