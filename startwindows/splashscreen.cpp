// The splash screen (see splashscreen.h).
#include "startwindows/splashscreen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QWidget>
#include <chrono>
#include <memory>
#include <thread>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "startwindows/bitmaps.h"
#include "startwindows/splashscreen_vo.h"
#include "startwindows/splashscreentsr_vo.h"

namespace mv {

namespace gui = platform::gui;

namespace {

// Puts up the start-up picture and lets its own timer take it down. showSplashScreen keeps the
// window in the single slot behind held(), and SHOW starts the timer and holds the thread through
// clock(), so a replaced clock governs both. TIMER hides the window and empties the slot by a
// posted call. If the application ends first, releaseAtExit empties it.
class SystemClock : public SplashClock {
 public:
  void pause(int milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
  void startTimer(gui::WINDOW& window, int milliseconds) override { window.REGISTERTIMER(milliseconds, /*oneTime=*/true); }
};

// Not owned; while it is null, clock() falls back to the system clock.
SplashClock* g_clock = nullptr;

SplashClock& clock() {
  static SystemClock system;
  return g_clock ? *g_clock : system;
}

std::unique_ptr<SPLASHSCREEN>& held() {
  static std::unique_ptr<SPLASHSCREEN> splash;
  return splash;
}

// The application's end takes a splash that is still up along, while its widgets can still go.
void releaseAtExit() {
  held().reset();
  // No event loop runs any more at this point, so deferred deletions have to be delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const gui::DialogResource& resourceOfEdition() {
  return globalLogic(key::LTESSARON) ? SPLASHSCREENTSR_VO::RESOURCE() : SPLASHSCREEN_VO::RESOURCE();
}

}  // namespace

void setSplashClock(SplashClock* replacement) { g_clock = replacement; }

SPLASHSCREEN::SPLASHSCREEN(gui::WINDOW* owner) : DIALOGWINDOW(owner, resourceOfEdition(), /*modal=*/false) {
  CAPTION(QString::fromUtf8("Programm-Start"));
  auto* picture = controlAs<gui::FIXEDBITMAP>(100);
  const QPixmap image = startPicture(resource().find(100)->text);
  if (picture) picture->IMAGE(image);
  if (QWidget* w = widget()) {
    // Set before the window is shown, because Qt hides a widget whose window flags change.
    w->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    if (QLayout* layout = surface()->layout()) {
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
    }
    if (!image.isNull()) w->setFixedSize(image.size());
  }
}

void SPLASHSCREEN::SHOW(int mode) {
  DIALOGWINDOW::SHOW(mode);
  CENTERONDESKTOP(this);
  // Started before the pause, so the two overlap: of the 3000 ms, 2000 remain when the pause of
  // 1000 ends.
  clock().startTimer(*this, kTimerMs);
  gui::APP::pumpPendingEvents();
  clock().pause(kPauseMs);
}

void SPLASHSCREEN::TIMER() {
  REGISTERTIMER(0);
  HIDE();
  // Posted, because emptying the slot here would destroy the object whose method is still running.
  // A splash screen that is not in the slot is left to whoever made it.
  if (held().get() == this) gui::APP::postAfter([] { held().reset(); }, this);
}

void showSplashScreen() {
  static bool releaseRegistered = false;
  if (!releaseRegistered) {
    qAddPostRoutine(releaseAtExit);
    releaseRegistered = true;
  }
  held() = std::make_unique<SPLASHSCREEN>(nullptr);
  held()->SHOW();
}

SPLASHSCREEN* currentSplashScreen() { return held().get(); }

}  // namespace mv
