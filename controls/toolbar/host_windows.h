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

#include <cstddef>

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
  void __MENUBAR(SETOOLBAR* toolbar) override;
  bool PREMENUCOMMAND(platform::gui::MenuCommandEvent& event) override;
  CommandToolbar* commandToolbar() override { return bands_; }

 protected:
  // The assign: first __MENUBAR with the toolbar, then the toolbar takes its place on window. bands
  // is the toolbar when it is a SETOOLBAR.
  platform::gui::TOOLBAR* assignToolbar(platform::gui::WINDOW& window, platform::gui::TOOLBAR* toolbar,
                                        SETOOLBAR* bands);
  virtual void place(platform::gui::TOOLBAR& toolbar, SETOOLBAR* bands) = 0;

 private:
  platform::gui::WINDOW* window_ = nullptr;
  platform::gui::TOOLBAR* toolbar_ = nullptr;
  SETOOLBAR* bands_ = nullptr;
  SETOOLBAR* menuBarToolbar_ = nullptr;
};

// A window kind with the toolbar host: the TOOLBAR assign takes a rebar toolbar, any other toolbar,
// or none.
template <class Base>
class ToolbarHostWindow : public Base, public ToolbarHost {
 public:
  using Base::Base;
  using ToolbarHost::TOOLBAR;
  platform::gui::TOOLBAR* TOOLBAR(SETOOLBAR* toolbar) { return assignToolbar(*this, toolbar, toolbar); }
  platform::gui::TOOLBAR* TOOLBAR(platform::gui::TOOLBAR* toolbar) { return assignToolbar(*this, toolbar, nullptr); }
  platform::gui::TOOLBAR* TOOLBAR(std::nullptr_t) { return assignToolbar(*this, nullptr, nullptr); }
};

class SETOPAPPWINDOW : public ToolbarHostWindow<platform::gui::TOPAPPWINDOW> {
 public:
  explicit SETOPAPPWINDOW(platform::gui::WINDOW* owner = nullptr) : ToolbarHostWindow(owner) {}

 protected:
  void place(platform::gui::TOOLBAR& toolbar, SETOOLBAR* bands) override;
};

class SETOPDATAWINDOW : public ToolbarHostWindow<platform::gui::DATAWINDOW> {
 public:
  explicit SETOPDATAWINDOW(platform::gui::WINDOW* owner = nullptr) : ToolbarHostWindow(owner) {}
  SETOPDATAWINDOW(platform::gui::WINDOW* owner, const platform::gui::DialogResource& resource)
      : ToolbarHostWindow(owner, resource) {}

 protected:
  // The strip stands above the form's controls.
  void place(platform::gui::TOOLBAR& toolbar, SETOOLBAR* bands) override;
};

}  // namespace mv
