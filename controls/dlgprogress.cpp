// The progress box. The animation is a small painted widget (papers flying from one folder to the
// other) that takes the place of the place holder TXTAVI and plays on a timer until ENDDIALOG.
#include "controls/dlgprogress.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/gui/app.h"

namespace mv {

namespace gui = platform::gui;

namespace {

// Reports the progress of work that runs on the GUI thread. The constructor prepares the hidden
// window and puts the animation in place; each update call then pumps the event queue, which
// delivers timer ticks, paints and the cancel, before it writes the controls and answers from
// cancelled_. Nothing resets that flag. The caller must finish with ENDDIALOG, which stops the
// timer and leaves kEnded as the mark that the box is done.
constexpr int kEnded = 99;

class CopyAnimation : public QWidget {
 public:
  explicit CopyAnimation(QWidget* parent) : QWidget(parent), timer_(this) {
    setMinimumSize(120, 40);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      // Twenty frames of 80 ms make a flight of 1.6 seconds. Ticks arrive only while events are
      // processed, so a long gap between update calls freezes the paper.
      frame_ = (frame_ + 1) % 20;
      update();
    });
    timer_.start(80);
  }
  void stop() { timer_.stop(); }
  bool running() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int h = height(), w = width();
    const QRectF left(w * 0.15, h * 0.35, w * 0.18, h * 0.5), right(w * 0.67, h * 0.35, w * 0.18, h * 0.5);
    p.setPen(QColor(120, 100, 40));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(left);
    p.drawRect(right);
    // Dividing by the last frame number, 19, lets t reach exactly 1, the right folder's centre.
    const double t = frame_ / 19.0;
    const double x = left.center().x() + (right.center().x() - left.center().x()) * t;
    const double y = h * 0.35 - std::sin(t * 3.14159) * h * 0.25;
    p.setPen(Qt::gray);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x - w * 0.04, y - h * 0.12, w * 0.08, h * 0.24));
  }

 private:
  QTimer timer_;
  int frame_ = 0;
};

}  // namespace

DLGPROGRESS::DLGPROGRESS(gui::WINDOW* owner) : DLGPROGRESS_VO(owner, false) {
  handle("PSHCANCEL", &DLGPROGRESS::PSHCANCEL);
  oDCBARFEEDBACK().RANGE(1, 100);
  if (QDialog* d = dialog()) {
    // A caption without system menu and close box; input to the rest of the program is blocked.
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Qt applies a changed modality only to a hidden window, so this must precede showing the box.
    d->setWindowModality(Qt::ApplicationModal);
  }
  QWidget* holder = TXTAVI().widget();
  if (holder && holder->parentWidget()) {
    auto* animation = new CopyAnimation(holder->parentWidget());
    animation_ = animation;
    // replaceWidget passes ownership of the old layout item to the caller, hence the delete; the
    // place holder itself lives on and is hidden below.
    if (QLayout* layout = holder->parentWidget()->layout()) delete layout->replaceWidget(holder, animation);
  }
  TXTAVI().HIDE();
}

DLGPROGRESS::~DLGPROGRESS() = default;

void DLGPROGRESS::CANCEL(bool allowed) {
  cancelAllowed_ = allowed;
  if (!allowed) oDCPSHCANCEL().DISABLE();
}

int DLGPROGRESS::percentOf(uint64_t n) const {
  if (count_ == 0) return n > 0 ? 100 : 0;
  if (n >= count_) return 100;
  // Here n < count_, so n * 100 cannot overflow 64 bits and the result stays below 100: 199 of 200
  // gives 99.
  return static_cast<int>(n * 100 / count_);
}

bool DLGPROGRESS::update(uint64_t n, const QString* text) {
  // Pumping comes first so that a cancel click still in the queue already counts in this call's
  // answer.
  gui::APP::pumpPendingEvents();
  const int percent = percentOf(n);
  oDCBARFEEDBACK().POSITION(percent);
  // lastPercent_ starts at 0: with a COUNT of 1000, n = 1 to 9 writes no text and n = 10 writes
  // the first.
  if (percent != lastPercent_) {
    lastPercent_ = percent;
    if (text) TXTFEEDBACK().CAPTION(*text);
    if (showPercent_) TXTPERCENT().CAPTION(QString::number(lastPercent_) + QStringLiteral(" %"));
  }
  return !cancelled_;
}

bool DLGPROGRESS::UPDATE(uint64_t n) { return update(n, nullptr); }
bool DLGPROGRESS::UPDATE(uint64_t n, const QString& text) { return update(n, &text); }

bool DLGPROGRESS::UPDATETEXT(const QString& text) {
  gui::APP::pumpPendingEvents();
  TXTFEEDBACK().CAPTION(text);
  return !cancelled_;
}

bool DLGPROGRESS::QUERYCLOSE() {
  cancelled_ = true;
  return false;
}

void DLGPROGRESS::ENDDIALOG() {
  if (RESULT() == kEnded) return;
  if (auto* animation = static_cast<CopyAnimation*>(animation_.data())) animation->stop();
  DLGPROGRESS_VO::ENDDIALOG(kEnded);
}

bool DLGPROGRESS::isAnimating() const {
  auto* animation = static_cast<CopyAnimation*>(animation_.data());
  return animation && animation->running();
}

}  // namespace mv
