// SETOOLBARXP: the rebar toolbar that draws its band buttons in the colours of a view scheme
// (SEVIEWSCHEME, the scheme of the menus with images; DEFAULTVIEWSCHEME unless given another). A hot,
// pressed or checked button gets a framed, filled rectangle, a separate drop-down part a dividing
// line and a small black triangle, texts the scheme's text colours, hot images a shadow when the
// scheme asks for it; menu-bar bands are drawn by the scheme's menu style layer. The drawing is a Qt
// style layer on each band; Qt keeps measuring and placing the buttons.
// All calls belong to the GUI thread.
#pragma once

#include <QPointer>
#include <cstdint>

#include "controls/menus/seviewscheme.h"
#include "controls/toolbar/setoolbar.h"

class QStyle;

namespace mv {

// How a band button's background is drawn: not at all, or a frame (pen) around a fill (brush).
struct ButtonLook {
  bool drawn = false;
  uint32_t pen = 0;
  uint32_t brush = 0;
  friend bool operator==(const ButtonLook&, const ButtonLook&) = default;
};
// The background of a button in a state: nothing unless it is selected (pressed), checked or hot, and
// nothing when it is disabled; menu-bar buttons take the bar colours when pressed or checked.
ButtonLook buttonLook(const SEVIEWSCHEME& scheme, bool selected, bool checked, bool hot, bool disabled, bool menuBar);

class SETOOLBARXP : public SETOOLBAR {
 public:
  SETOOLBARXP() = default;
  ~SETOOLBARXP() override;

  // The scheme; fixed once assigned or once the first band took the default one. It must outlive the
  // toolbar.
  void SCHEME(SEVIEWSCHEME& scheme);
  SEVIEWSCHEME* SCHEME() const { return scheme_; }

 protected:
  void bandCreated(QWidget* child) override;

 private:
  SEVIEWSCHEME* scheme_ = nullptr;
  QPointer<QStyle> style_;
};

}  // namespace mv
