// The windows that own a SETOOLBAR with bands and menu bars: SETOPAPPWINDOW (a top application
// window) and SETOPDATAWINDOW (a data window). Each keeps OMENUBARTOOLBAR, the assigned toolbar while
// it has a menu bar (the toolbar tells the window through __MENUBAR when its first menu bar comes and
// its last one goes), and hands every menu command first to its own toolbar's command mapping
// (PREMENUCOMMAND), whether or not the command's item has a hyperlabel; without a SETOOLBAR the answer
// is false and the command goes its usual way. The window's own toolbar also answers the command road
// of the windows it owns (CommandToolbarHost).
// Qt tracks the menus of a menu-bar band itself (system keys, opening, selection), so DISPATCH passes
// every message to the base window as it is.
// The toolbar is not owned; it must outlive the window or be unassigned first.
#pragma once

#include "controls/painting/gui_extensions.h"
#include "controls/toolbar/setoolbar.h"
#include "platform/gui/menu.h"
#include "platform/gui/window_kinds.h"

namespace mv {

// What both host windows keep and do; the window classes below are this over their base window.
class ToolbarHost : public platform::gui::MenuCommandReceiver, public CommandToolbarHost, public ToolbarMenuBarOwner {
 public:
  platform::gui::TOOLBAR* TOOLBAR() const { return toolbar_; }
  // The assigned toolbar when it is a SETOOLBAR with a menu bar, else null.
  SETOOLBAR* OMENUBARTOOLBAR() const { return menuBarToolbar_; }
  void __MENUBAR(platform::gui::TOOLBAR* toolbar) override;
  bool PREMENUCOMMAND(platform::gui::MenuCommandEvent& event) override;
  CommandToolbar* commandToolbar() override { return dynamic_cast<SETOOLBAR*>(toolbar_); }

 protected:
  // The assign: first __MENUBAR with the toolbar, then the toolbar takes its place on window.
  platform::gui::TOOLBAR* assignToolbar(platform::gui::WINDOW& window, platform::gui::TOOLBAR* toolbar);
  virtual void place(platform::gui::TOOLBAR& toolbar) = 0;

 private:
  platform::gui::WINDOW* window_ = nullptr;
  platform::gui::TOOLBAR* toolbar_ = nullptr;
  SETOOLBAR* menuBarToolbar_ = nullptr;
};

class SETOPAPPWINDOW : public platform::gui::TOPAPPWINDOW, public ToolbarHost {
 public:
  explicit SETOPAPPWINDOW(platform::gui::WINDOW* owner = nullptr) : TOPAPPWINDOW(owner) {}
  using ToolbarHost::TOOLBAR;
  platform::gui::TOOLBAR* TOOLBAR(platform::gui::TOOLBAR* toolbar) { return assignToolbar(*this, toolbar); }

 protected:
  void place(platform::gui::TOOLBAR& toolbar) override;
};

class SETOPDATAWINDOW : public platform::gui::DATAWINDOW, public ToolbarHost {
 public:
  explicit SETOPDATAWINDOW(platform::gui::WINDOW* owner = nullptr) : DATAWINDOW(owner) {}
  SETOPDATAWINDOW(platform::gui::WINDOW* owner, const platform::gui::DialogResource& resource)
      : DATAWINDOW(owner, resource) {}
  using ToolbarHost::TOOLBAR;
  platform::gui::TOOLBAR* TOOLBAR(platform::gui::TOOLBAR* toolbar) { return assignToolbar(*this, toolbar); }

 protected:
  // The strip stands above the form's controls.
  void place(platform::gui::TOOLBAR& toolbar) override;
};

}  // namespace mv
