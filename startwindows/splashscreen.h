// SPLASHSCREEN: the small window without caption bar or border that shows one picture while the
// program starts: "SPLASH_BMP" for the school program, "SPLASH_BMP2" for the teacher-input edition
// (LTESSARON), administrator mode alike. Caption "Programm-Start". Modeless, centred on the screen.
// SHOW: shows it, registers a one-shot timer of three seconds, lets the waiting window messages run
// (so the picture is painted at once), holds the GUI thread for one second and returns. The timer's
// TIMER hides the window and destroys it; it fires once, when the GUI thread next handles its
// messages after the three seconds (so long start-up work keeps the window up).
// The start-up step SPLASHSCREEN of both editions is showSplashScreen. The pause and the timer run on
// a clock that tests replace.
#pragma once

#include "platform/gui/window_kinds.h"

namespace mv {

// The time of the splash screen.
class SplashClock {
 public:
  virtual ~SplashClock() = default;
  // Holds the calling (GUI) thread.
  virtual void pause(int milliseconds) = 0;
  // Has window.TIMER() run once, milliseconds from now, when the GUI thread handles its messages.
  virtual void startTimer(platform::gui::WINDOW& window, int milliseconds) = 0;
};
// Puts a clock in place (it must outlive its use); nullptr: the system's.
void setSplashClock(SplashClock* clock);

class SPLASHSCREEN : public platform::gui::DIALOGWINDOW {
 public:
  static constexpr int kTimerMs = 3000;
  static constexpr int kPauseMs = 1000;

  explicit SPLASHSCREEN(platform::gui::WINDOW* owner);

  void SHOW(int mode = platform::gui::SHOWNORMAL) override;
  void TIMER() override;
};

// The start-up step: makes the splash screen of the edition and shows it. It lives until its timer
// ends it (or until the application goes).
void showSplashScreen();
// The splash screen that showSplashScreen made, while it lives; null otherwise.
SPLASHSCREEN* currentSplashScreen();

}  // namespace mv
