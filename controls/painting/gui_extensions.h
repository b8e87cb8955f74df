// What the program adds to the window library's windows, menus and toolbars:
// - assigning a menu to a window gives the menu its INITMENU first (the owner-drawn menus prepare
//   themselves there); the menu-initialisation event of each popup is the library's own hook
//   (MENU::INITMENU(popup), run before the popup opens);
// - check and enable states of menu items and toolbar buttons by a logic value;
// - the toolbar's buttons as {menu item id, image number} pairs;
// - the placement of a window as a text of ten numbers (the form of the original platform's window
//   placement), read back from settings: a stored placement is clamped to the screens, so a window
//   never comes back off-screen or of absurd size;
// - the menu command road's first stop: commands of items without hyperlabel go to a command
//   toolbar up the owner chain.
// The creation values of a font (FACENAME_X, HEIGHT_X ... PITCHANDFAMILY_X) and the colour value of a
// colour (COLOR::RGB, red in the low byte) are members of the library's FONT and COLOR themselves.
// All calls belong to the GUI thread.
#pragma once

#include <QRect>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gui/menu.h"
#include "platform/gui/toolbar.h"
#include "platform/gui/window_kinds.h"
#include "platform/runtime/usual.h"

class QMenuBar;

namespace mv {

// A menu that wants to see the menu bar its window made for it (the menus with images put their
// scheme's style layer on it).
class MenuBarObserver {
 public:
  virtual ~MenuBarObserver() = default;
  virtual void menuBarInstalled(QMenuBar& bar) = 0;
};

// The MENU assignment of a window: INITMENU of the menu (top level) first, then the menu becomes the
// window's menu bar.
void ASSIGNMENU(platform::gui::APPWINDOW& window, platform::gui::MENU& menu);

// Checks (enables) the item when the flag is the logic value true; unchecks (disables) it for false,
// NIL and any other value. Returns the menu or toolbar.
platform::gui::MENU& SETCHECKSTATE(platform::gui::MENU& menu, int id, const platform::Usual& flag);
platform::gui::MENU& SETENABLESTATE(platform::gui::MENU& menu, int id, const platform::Usual& flag);
platform::gui::TOOLBAR& SETCHECKSTATE(platform::gui::TOOLBAR& toolbar, int id, const platform::Usual& flag);
platform::gui::TOOLBAR& SETENABLESTATE(platform::gui::TOOLBAR& toolbar, int id, const platform::Usual& flag);

// {menu item id, image number} of every button left to right, gaps left out. For a toolbar placed
// on a window the list may be empty; for one not yet placed it lists the buttons appended so far and
// is none when there are none.
std::optional<std::vector<std::pair<int, int>>> TOOLBARBUTTONS(const platform::gui::TOOLBAR& toolbar);

// The placement as "flags,showCmd,minX,minY,maxX,maxY,left,top,right,bottom": showCmd 3 maximised,
// 2 minimised, 1 otherwise; the rectangle (right and bottom one past the last pixel) is the window's
// normal (restored) geometry, on the screen for a top-level window (without the frame the window
// system adds), in the shell's area for a sub-window; no minimised or maximised position is kept
// (-1,-1). The empty string for a window without widget.
QString PLACEMENT(const platform::gui::WINDOW& window);
// Sets a placement text (each piece read as the runtime reads a number) and shows the window:
// maximised for showCmd 3, minimised for 2, 6 and 7, without activation for 4, normally otherwise.
// A text that is empty, not a string or not ten numbers only shows the window (SHOW 3). Returns the
// value given.
platform::Usual PLACEMENT(platform::gui::WINDOW& window, const platform::Usual& text);
// The rectangle a stored placement may take: unchanged while a band of its top edge (the title) lies
// in the available area; otherwise moved, and made no larger than the area, so that it lies inside
// it. A width or height below 1 becomes the smallest usable size. area is the available geometry of
// the screens (or of the shell's sub-window area).
QRect clampPlacement(const QRect& wanted, const std::vector<QRect>& areas);

// A toolbar that carries out menu commands of its own (the rebar toolbar of the original program,
// which this version does not have).
class CommandToolbar {
 public:
  virtual ~CommandToolbar() = default;
  virtual bool __COMMANDEVENT(int itemId, platform::gui::WINDOW& window) = 0;
};
// A window whose toolbar is such a command toolbar.
class CommandToolbarHost {
 public:
  virtual ~CommandToolbarHost() = default;
  virtual CommandToolbar* commandToolbar() = 0;
};

// A menu command of an item without hyperlabel is offered to the command toolbar of the window and
// then of each owner up the chain; true when one carried it out. False at once for an item with a
// hyperlabel.
bool PREMENUCOMMAND(platform::gui::WINDOW& window, const platform::gui::MenuCommandEvent& event);

}  // namespace mv
