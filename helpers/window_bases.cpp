// Window bases and additions to the window library's classes.
#include "helpers/window_bases.h"

#include <QTabWidget>

#include "platform/gui/boxes.h"

namespace mv {

namespace gui = platform::gui;

// Small adapters over the library's controls, each acting directly on the object passed in and
// keeping no state between calls. The fixed text gets its brush and font once, while it is built.
// Tab highlighting by position first turns the 0-based position into the tab's symbol, because the
// library highlights by symbol.
MYFIXEDTEXT::MYFIXEDTEXT(gui::WINDOW& owner, const gui::ControlResource& resource) : FIXEDTEXT(owner, resource) {
  BACKGROUND(gui::BRUSH(gui::COLOR(236, 236, 236)));
  FONT(gui::FONT(gui::FONTANY, 9, QStringLiteral("Courier New")), false);
}

bool WINDOWS_XP_LOOK(gui::CONTROL& control, bool on) {
  if (on) control.BACKGROUND(gui::BRUSH());
  return on;
}

bool WINDOWS_XP_LOOK(gui::WINDOW& window, bool on) {
  if (on) window.BACKGROUND(gui::BRUSH());
  return on;
}

gui::RICHEDIT& RTFCHANGEFONT(gui::RICHEDIT& control) {
  gui::STANDARDFONTDIALOG dialog(&control.OWNER());
  dialog.FONTCOLOR(control.TEXTCOLOR());
  dialog.FONT(control.FONT());
  if (dialog.SHOW()) {
    control.TEXTCOLOR(dialog.FONTCOLOR());
    control.FONT(dialog.FONT());
  }
  return control;
}

gui::TABCONTROL& TABCTRL_HIGHLIGHTITEM(gui::TABCONTROL& tabs, int position, bool on) {
  const platform::Symbol tab = tabs.__GETSYMBOLFROMINDEX(position);
  if (!tab.isNull()) tabs.SETHIGHLIGHT(tab, on);
  return tabs;
}

gui::TABCONTROL& TABCTRL_HIGHLIGHTITEM_X(gui::TABCONTROL& tabs, int position, bool on) {
  return TABCTRL_HIGHLIGHTITEM(tabs, position, on);
}

int TABCTRL_GETCURSEL(const gui::TABCONTROL& tabs) {
  // The -1 also covers a control that has no tab widget; with a widget, Qt itself answers -1 for
  // an empty bar.
  return tabs.tabWidget() ? tabs.tabWidget()->currentIndex() : -1;
}

gui::TABCONTROL& SETHIGHLIGHT_X(gui::TABCONTROL& tabs, platform::Symbol tab, bool on) {
  tabs.SETHIGHLIGHT(tab, on);
  return tabs;
}

}  // namespace mv
