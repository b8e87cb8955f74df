// The three menus of the shell window, as menu resources: the administrator menu MENADMIN (with its
// toolbar), the ordinary user's menu EMPTYSHELLMENU (its toolbar stays hidden; the start window is the
// user's hub) and the teacher edition's menu MENSHELL_TSR (with its toolbar). Every item carries its
// event name; the shell dispatches it by name. Command ids are unique within one menu; a toolbar
// button names the menu item whose command it sends.
#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gui/menu.h"
#include "platform/gui/toolbar.h"

namespace mv {

enum class ShellMode { User, Admin, Teacher };

// The menu resource text of a mode.
std::string_view shellMenuText(ShellMode mode);
// The parsed menu resource of a mode (parsed once; the texts are part of the program).
const platform::gui::MenuResource& shellMenuResource(ShellMode mode);

struct ToolbarButton {
  int image;       // number in the toolbar strip, from 1
  int menuId;      // 0: a gap
  const char* tip;
};
// The toolbar of a mode, left to right (empty for the user menu).
const std::vector<ToolbarButton>& shellToolbar(ShellMode mode);
// The strip of toolbar images of a mode: square 16 × 16 images side by side, drawn by the program.
QImage shellToolbarStrip(ShellMode mode);

// Every event name of every item of the menu of a mode, in menu order (popups left out).
std::vector<std::string> shellMenuEvents(ShellMode mode);

}  // namespace mv
