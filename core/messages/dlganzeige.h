// DLGANZEIGE: the small modeless wait window of long work on the GUI thread: a caption and one centred
// text line (at first "Bearbeitung im Gange..."), no buttons, so the user cannot cancel. ANZEIGE shows
// a line and lets pending window messages run once, so the window paints and the program stays
// responsive; it answers false while the window is open and true once it has been ended.
#pragma once

#include <QString>
#include <string_view>

#include "core/messages/dlganzeige_vo.h"

namespace mv {

class DLGANZEIGE : public DLGANZEIGE_VO {
 public:
  // A hidden window; owner may be null. The caller sets CAPTION and sends SHOW.
  explicit DLGANZEIGE(platform::gui::WINDOW* owner = nullptr);

  // Shows text as the line, lets pending messages run; false while open, true after ENDDIALOG.
  bool ANZEIGE(std::string_view text);
  // Has no effect: the window offers no cancel.
  void ENABLECANCEL(bool on) { (void)on; }
  // Closes the window; later ANZEIGE calls answer true and show nothing.
  void ENDDIALOG();
  bool ended() const { return ended_; }
  QString text() const { return THEFIXEDTEXT().CAPTION(); }

 protected:
  bool QUERYCLOSE() override { return ended_; }  // only the caller closes it

 private:
  bool ended_ = false;
};

}  // namespace mv
