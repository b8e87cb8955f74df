// ReportProgressBox: the box a print run shows while it works: a caption, a line of text, a bar with
// its percent figure and a cancel button. It is modeless and blocks input to the rest of the program;
// the run lets pending events through on each of its calls, so the box paints and a cancel arrives.
// A cancel (the button, Escape or the close box) only sets CANCELLED; the run decides what follows
// and closes the box.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include "platform/gui/window_kinds.h"

namespace mv::platform::report {

class ReportProgressBox : public gui::DIALOGWINDOW {
 public:
  ReportProgressBox(gui::WINDOW* owner, const QString& caption);

  // Text line and percent (clamped to 0..100). The box shows them at most every 40 ms (each change
  // repaints it, the bar at once), and always at 0 and 100; TEXT and PERCENT follow every call.
  void SETPROGRESS(const QString& text, int percent);
  QString TEXT() const;
  int PERCENT() const { return percent_; }
  bool CANCELLED() const { return cancelled_; }
  void PSHCANCEL() { cancelled_ = true; }

 protected:
  bool QUERYCLOSE() override;

 private:
  QString text_;
  int percent_ = 0;
  bool cancelled_ = false;
  QElapsedTimer shown_;
};

}  // namespace mv::platform::report
