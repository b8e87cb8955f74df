// The file and timer edits.
//  - FILESLE holds a file name: a double-click opens the file-open dialog (DIALOGTYPE 1, the default)
//    or the save dialog (any other type) on the edit's text, with the filter "All Files" (*.*) unless
//    one was set, the initial folder only while the edit is empty, and the caption when one was set.
//    The chosen file's full path becomes the edit's value and text; cancelling changes nothing; the
//    focus returns to the edit. PBFILESLE carries the folder button that opens the dialog too.
//  - TIMERSLE shows a clock or a stopwatch: while it runs, a timer (INTERVAL, 500 ms) writes into its
//    value the time of day "HH:MM:SS" (STYLE 0), the elapsed whole seconds (1), the elapsed whole
//    minutes (2) or the elapsed minutes rounded to two places (3). Elapsed time is taken from a
//    monotonic clock, so a run across midnight (or a change of the system clock) counts right; START
//    and STOP add up runs, RESET clears everything. The clock can be replaced (tests).
#pragma once

#include <QTime>
#include <memory>

#include "controls/edits/rightsle.h"

class QTimer;

namespace mv {

class FILESLE : public RIGHTSLE {
 public:
  FILESLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
  bool handleMessage(EditMessage& message) override;
  void SHOWFILEDIALOG();
  int DIALOGTYPE() const { return dialogType_; }
  void DIALOGTYPE(int type) { dialogType_ = type; }
  // A pattern text ("*.crd", several with ";") or an array of them, and the description(s).
  void FILTER(const platform::Usual& filter) { XFILTER = filter; }
  void FILTERDESCRIPTION(const platform::Usual& description) { XFILTERDESC = description; }
  void INITIALDIRECTORY(const QString& folder) { SINITDIR = folder; }
  void TITLE(const QString& title) { STITLE = title; }

  platform::Usual XFILTER;
  platform::Usual XFILTERDESC;
  QString SINITDIR;
  QString STITLE;

 private:
  int dialogType_ = 1;
};

class PBFILESLE : public FILESLE {
 public:
  PBFILESLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
};

// What TIMERSLE reads the time from.
class TimerClock {
 public:
  virtual ~TimerClock() = default;
  // Seconds on a clock that only moves forward (any origin).
  virtual double monotonicSeconds() const = 0;
  virtual QTime timeOfDay() const = 0;
};
std::shared_ptr<TimerClock> systemTimerClock();

class TIMERSLE : public RIGHTSLE {
 public:
  TIMERSLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
  ~TIMERSLE() override;
  // Starts the timer (when it is not running) and shows the reading at once.
  void START();
  // Stops it (when running) and keeps the elapsed whole seconds.
  void STOP();
  void RESET();
  // Writes the current reading into VALUE.
  void SLETIMER();
  void STYLE(int style) { NSTYLE = style; }
  // From the next START on.
  void INTERVAL(int milliseconds) { NINTERVAL = milliseconds; }
  bool running() const { return NTIMERID != 0; }
  void DESTROY();
  void setClock(std::shared_ptr<TimerClock> clock);
  bool handleMessage(EditMessage& message) override;
  // The value last written (an integer, a float or the time text); shown as its text.
  platform::Usual VALUE() const override { return value_; }
  void VALUE(const platform::Usual& value) override;

 private:
  double elapsed() const;
  int NTIMERID = 0;
  int NELAPSEDSECONDS = 0;
  double FSTARTSECONDS = 0.0;
  int NSTYLE = 1;
  int NINTERVAL = 500;
  std::unique_ptr<QTimer> timer_;
  std::shared_ptr<TimerClock> clock_;
  platform::Usual value_;
};

}  // namespace mv
