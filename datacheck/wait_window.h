// WaitWindow: the small modeless wait window the table check run shows while it works: a caption and
// one centred text line (at first "Bearbeitung im Gange..."), no buttons, no way for the user to
// cancel. Showing a text lets pending window events run, so the window paints during long work on the
// GUI thread. The check's own stand-in until the application core offers its wait window.
#pragma once

#include <QString>

#include "datacheck/wait_window_vo.h"

namespace mv {

class WaitWindow : public WaitWindowBase {
 public:
  // A hidden, modeless window; owner may be null.
  explicit WaitWindow(platform::gui::WINDOW* owner = nullptr);

  // Shows text as the window's line and lets pending window events run. Always false: the window
  // offers no cancel.
  bool ANZEIGE(const QString& text);
  // The line shown now.
  QString text() const { return THEFIXEDTEXT().CAPTION(); }

 protected:
  bool QUERYCLOSE() override { return false; }  // only the caller closes it
};

}  // namespace mv
