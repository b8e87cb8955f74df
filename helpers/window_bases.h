// Window bases and small additions to the window library's classes that windows of every subsystem
// use: DLGWINDOW (modal dialogs from a resource), DTAWINDOW (data windows), MYFIXEDTEXT (a fixed
// text in Courier New on light grey), the themed-background switch, the font choice of a rich-edit
// control, the selected tab's index and tab highlighting by position. The font accessors FONTNAME
// and PUNKTE and the style-bit members WINDOWSTYLES, ADDSTYLE, HASSTYLE and REMOVESTYLE are members
// of the library's FONT and CONTROL themselves.
#pragma once

#include "platform/gui/controls.h"
#include "platform/gui/window_kinds.h"

namespace mv {

// A dialog built from a resource that is always modal: SHOW returns when it has closed, then RESULT
// and the dialog's values are read. A third argument is accepted and has no effect.
class DLGWINDOW : public platform::gui::DIALOGWINDOW {
 public:
  DLGWINDOW(platform::gui::WINDOW* owner, const platform::gui::DialogResource& resource, bool /*ignored*/ = true)
      : DIALOGWINDOW(owner, resource, true) {}
};

// A data window with only an owner: no data source, no resource.
class DTAWINDOW : public platform::gui::DATAWINDOW {
 public:
  explicit DTAWINDOW(platform::gui::WINDOW* owner) : DATAWINDOW(owner) {}
};

// A fixed text with the background 236, 236, 236 and the font "Courier New" 9 points.
class MYFIXEDTEXT : public platform::gui::FIXEDTEXT {
 public:
  MYFIXEDTEXT(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
};

// The themed background: true gives the control or window the standard background of the platform
// (the program keeps no brush of its own for it); false leaves the background. Returns on.
bool WINDOWS_XP_LOOK(platform::gui::CONTROL& control, bool on);
bool WINDOWS_XP_LOOK(platform::gui::WINDOW& window, bool on);

// Lets the user choose font and colour of a rich-edit control in the font dialog, starting from the
// control's; on OK the colour and then the font are set, on cancel nothing changes.
platform::gui::RICHEDIT& RTFCHANGEFONT(platform::gui::RICHEDIT& control);

// Highlights (on) or un-highlights the tab at a 0-based position; an unknown position changes nothing.
platform::gui::TABCONTROL& TABCTRL_HIGHLIGHTITEM(platform::gui::TABCONTROL& tabs, int position, bool on);
platform::gui::TABCONTROL& TABCTRL_HIGHLIGHTITEM_X(platform::gui::TABCONTROL& tabs, int position, bool on);
// The 0-based index of the selected tab; -1 when no tab is selected.
int TABCTRL_GETCURSEL(const platform::gui::TABCONTROL& tabs);
// The same as the library's TABCONTROL::SETHIGHLIGHT, by symbol.
platform::gui::TABCONTROL& SETHIGHLIGHT_X(platform::gui::TABCONTROL& tabs, platform::Symbol tab, bool on = true);

}  // namespace mv
