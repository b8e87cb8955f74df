// WINSHELL: the shell window, the program's main window. It owns the menu of its mode (administrator
// menu with toolbar, the ordinary user's menu with the toolbar hidden, the teacher edition's menu with
// its toolbar; each a menu with images, showing the toolbar's pictures beside their commands), the
// report-engine job slot HJOB, and every window its commands open.
// Every menu item, toolbar button and start-window choice ends in dispatch(event): the registered
// command of that name, else the registered window class of that name (created with the shell as
// owner and shown), else the notice for a command this version has not built, else nothing (logged).
// Closing asks first (QUERYCLOSE): refused while an input window is open (FENSTEROFFEN), otherwise
// "Programm wirklich beenden?" with "Nein" as default; Yes runs the edition's shut-down steps.
// All calls belong to the GUI thread.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/registry.h"
#include "controls/menus/semenu.h"
#include "core/shell/shell_menus.h"
#include "platform/gui/menu.h"
#include "platform/gui/toolbar.h"
#include "platform/gui/window_kinds.h"
#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"

namespace mv {

// What a dispatched event reached.
enum class DispatchResult { Command, WindowClass, Notice, Unknown };

// What the start window offers the shell (implemented by the start window's class): the text of its
// end button in the teacher module of administrator mode.
class StartWindowContract {
 public:
  virtual ~StartWindowContract() = default;
  virtual void ADMINTEXT(const QString& text) = 0;
};

class WINSHELL : public platform::gui::STANDARDSHELLWINDOW, public platform::gui::MenuCommandReceiver {
 public:
  // INIT: builds the window with the menu and toolbar of mode and the caption (SETZECAPTION). The
  // window is not shown yet.
  explicit WINSHELL(ShellMode mode);
  ~WINSHELL() override;

  ShellMode mode() const { return mode_; }
  platform::gui::MENU& menu() { return *menu_; }
  platform::gui::TOOLBAR& TOOLBAR() { return *toolbar_; }

  // The report-engine job of the shell; opened by the print layer's start-up step, closed at shut-down.
  platform::ObjectRef HJOB;

  // Runs the event as described in the file comment.
  DispatchResult dispatch(platform::Symbol event, const platform::Usual& argument = platform::Usual());
  DispatchResult dispatch(std::string_view event, const platform::Usual& argument = platform::Usual()) {
    return dispatch(platform::Symbol(event), argument);
  }
  // Runs the registered command of that name and gives its result; NIL and nothing done when none is
  // registered. Only for an event name that comes from a menu or the start window: code that needs an
  // operation of another subsystem calls it directly.
  platform::Usual send(std::string_view command, const platform::Usual& argument = platform::Usual());
  bool canSend(std::string_view command) const;

  // The window class of that name, made with owner (null: this shell) as its owner; null when none is
  // registered. A class registered without an owner form is made with the shell as owner all the same.
  std::unique_ptr<platform::gui::WINDOW> createWindowClass(platform::Symbol name,
                                                           const platform::Usual& argument = platform::Usual(),
                                                           platform::gui::WINDOW* owner = nullptr);
  // Shows a window the shell made: a modal dialog modally (returns its RESULT, the window is gone
  // afterwards); any other window is shown and kept until it is closed or the shell goes (returns 0).
  // A closed window is let go when control is back in the event loop (Qt's deferred deletion), so the
  // window's own code that closed it may run on.
  int showOwned(std::unique_ptr<platform::gui::WINDOW> window, bool centred = false);
  // Opens the window class of that name (as showOwned) with owner (null: this shell) as its owner;
  // without one, shows the notice. Returns the modal result, 0 for a modeless window, -1 when nothing
  // was registered.
  int openWindowClass(std::string_view name, const platform::Usual& argument = platform::Usual(),
                      bool centred = false, platform::gui::WINDOW* owner = nullptr);
  // Windows the shell keeps (modeless ones still open; closed ones no longer count).
  size_t ownedWindowCount();

  // The notice for a command this version has not built.
  void showNotBuiltNotice();

  // The caption: XQTITEL + the report period of [Setup] "Zeitabschnitt" (+ administrator suffix).
  void SETZECAPTION();

  // The protocol of input windows: on opening FENSTEROFFEN becomes true, the menu is greyed and,
  // outside administrator mode, the toolbar hidden; on closing the reverse (the toolbar comes back in
  // administrator mode and in the teacher edition).
  void inputWindowOpened();
  void inputWindowClosed();

  // The close hook: QUERYCLOSE_TSR in the teacher edition, else QUERYCLOSE_MRV. After a "Nein" in the
  // school edition the start window is shown again once the close request has been answered.
  bool QUERYCLOSE() override;
  bool QUERYCLOSE_MRV();
  bool QUERYCLOSE_TSR();
  // Asks the shell to close, which runs QUERYCLOSE; when allowed the window closes and the message
  // loop ends with it.
  void FILEEXIT();

  // The start window of the ordinary user (nothing in administrator mode and the teacher edition) and
  // the teacher module of administrator mode; both run the command of the start window's result. The
  // start window is the user's hub: when that command only showed the notice of a function not built
  // and brought no start window back itself, the start window comes again in the same mode.
  void ZEIGESTARTFENSTER();
  void ZEIGESTARTFENSTERADMIN();
  // The command of a start-window result (1 ZEUGNIS ... 12 ALLGEMEINE_BEURTEILUNG); other codes run
  // nothing. Returns the event name run, "" for none.
  std::string runStartWindowResult(int code);

  bool MENUCOMMAND(platform::gui::MenuCommandEvent& event) override;

 private:
  void pruneOwned();
  void release(platform::gui::WINDOW* window);
  void showStartWindow(bool teacherModule);

  ShellMode mode_;
  std::unique_ptr<SEMENUXP> menu_;
  std::unique_ptr<platform::gui::TOOLBAR> toolbar_;
  std::vector<std::unique_ptr<platform::gui::WINDOW>> owned_;
  std::vector<QPointer<QObject>> released_;  // closed windows waiting for their deferred deletion
  bool closing_ = false;   // the close question is running
  bool closed_ = false;    // the shut-down ran; later close requests pass at once
  int notices_ = 0;        // notices of functions not built, shown so far
  int startShowings_ = 0;  // start windows shown so far
};

// The menu greyed or enabled: every item, or only the items whose event is in restrictTo (when not
// empty), leaving out the items whose event is in leaveOut.
void MENUENABLEALL(platform::gui::MENU& menu, bool enable, const std::vector<std::string>& restrictTo = {},
                   const std::vector<std::string>& leaveOut = {});

// The event that a start-window result runs (1 ZEUGNIS ... 12 ALLGEMEINE_BEURTEILUNG); "" for any other
// code.
std::string_view startWindowEvent(int code);

// The shell of this run (OSHELL); null before it is made and after it is gone.
WINSHELL* currentShell();

}  // namespace mv
