// STANDARDSHELLWINDOW: the maintenance helper's main window. Its menu EMPTYSHELLMENU ("Merovista-User":
// 11500 users window, 11502 restore, 11503 free table access, 11505 end; "Hilfe": 11507 contents,
// 11508 remote support; Alt+F4 and F1), a status bar with the time, the painted background "Water"
// with the title "Merovista-User 9" and the maker's line, and the help file "merovista.chm" of the
// program folder. Each menu event runs the method of its name; the program ends when the window closes.
// The helper never registers as a workstation: it works on the school's files while the program is
// closed, and every command that changes them refuses while a workstation is live.
#pragma once

#include <QPointer>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gui/help_display.h"
#include "platform/gui/menu.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/window_kinds.h"

class QTimer;

namespace mv {

class DTWFREEBROWSER;

// The menu resource of the helper's shell.
std::string_view emptyShellMenuText();

// The menu of the helper's shell, from its resource.
class EMPTYSHELLMENU : public platform::gui::MENU {
 public:
  EMPTYSHELLMENU();
};

class STANDARDSHELLWINDOW : public platform::gui::SHELLWINDOW, public platform::gui::MenuCommandReceiver {
 public:
  // INIT: the window with menu, status bar, help display and background; not shown yet.
  explicit STANDARDSHELLWINDOW(platform::gui::WINDOW* owner = nullptr);
  ~STANDARDSHELLWINDOW() override;

  EMPTYSHELLMENU& menu() { return *menu_; }
  platform::gui::STATUSBAR& statusBar() { return statusBar_; }
  const platform::gui::HELPDISPLAY& helpDisplay() const { return help_; }

  // The background: the tiled bitmap "Water", the title and the maker's line at the bottom right.
  void SHELLWITHTEXTUREDBITMAP2();

  // The menu commands.
  void XQUSERINFO();
  void RESTORE_ZIP();
  void FREIERZUGRIFF();
  void FILEEXIT();
  void HELPINDEX();
  void FERNWARTUNG();

  // The free-access windows still open.
  std::vector<DTWFREEBROWSER*> freeBrowsers();

 private:
  void closeFreeBrowsers();

  std::unique_ptr<EMPTYSHELLMENU> menu_;
  platform::gui::STATUSBAR statusBar_;
  platform::gui::HELPDISPLAY help_;
  QPointer<QTimer> clock_;
  std::vector<std::unique_ptr<DTWFREEBROWSER>> browsers_;
};

// The helper's current-time text of the status bar, "HH:MM:SS".
QString shellClockText();

}  // namespace mv
