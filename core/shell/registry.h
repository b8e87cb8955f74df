// The registry of shell commands and window classes by event name. Every subsystem registers what it
// offers in one explicit registration function that the program's entry calls at start-up; the shell
// window dispatches a menu, toolbar or start-window event through it:
//   a registered command of that name runs; otherwise a registered window class of that name is
//   created with the shell as owner and shown; otherwise, when the name is one the program's menus
//   carry (a command not built in this version), a plain German notice says so; any other name does
//   nothing and is written to the dispatch log.
// Names are symbols, so letter case does not matter. A later registration of a name replaces the
// earlier one. The registry belongs to the GUI thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"

namespace mv::platform::gui {
class WINDOW;
}

namespace mv {

class WINSHELL;

// A shell command: runs with the shell and one optional argument (NIL when the event carries none,
// e.g. TESSARONKOMPLETT gets 0 from the start window); returns its result (NIL when it has none).
using ShellCommand = std::function<platform::Usual(WINSHELL& shell, const platform::Usual& argument)>;
// A window class: makes the window with the shell as owner (not yet shown). A modal dialog is shown
// modally by the shell and destroyed afterwards; any other window is shown and kept by the shell.
using WindowFactory =
    std::function<std::unique_ptr<platform::gui::WINDOW>(WINSHELL& owner, const platform::Usual& argument)>;
// A window class that another window may open over itself: makes the window with the given owner
// (the shell, or the window that opens it, such as a dialog that opens a step's dialog modally over
// itself).
using OwnedWindowFactory = std::function<std::unique_ptr<platform::gui::WINDOW>(
    WINSHELL& shell, platform::gui::WINDOW& owner, const platform::Usual& argument)>;

class CommandRegistry {
 public:
  static CommandRegistry& instance();

  void registerCommand(std::string_view name, ShellCommand command);
  // A WindowFactory always makes its window with the shell as owner, whoever opens it.
  void registerWindowClass(std::string_view name, WindowFactory factory);
  void registerWindowClass(std::string_view name, OwnedWindowFactory factory);
  // Null when nothing of that name is registered.
  const ShellCommand* command(platform::Symbol name) const;
  const OwnedWindowFactory* windowClass(platform::Symbol name) const;

  // Names the program knows as commands of its own (every menu event, the start-window commands):
  // such a name without command or window class answers with the notice instead of nothing.
  void addKnownName(std::string_view name);
  bool isKnownName(platform::Symbol name) const;

  // The dispatch log: one German line per event that reached no command, window class or notice.
  void log(const std::string& line);
  const std::vector<std::string>& logLines() const { return log_; }

  // Forgets every registration, known name and log line (for tests and a new start).
  void clear();

 private:
  CommandRegistry() = default;
  std::unordered_map<platform::Symbol, ShellCommand> commands_;
  std::unordered_map<platform::Symbol, OwnedWindowFactory> windows_;
  std::unordered_set<platform::Symbol> known_;
  std::vector<std::string> log_;
};

// The core's own shell commands: the shell's own (closing, caption, the start window in both modes,
// resetting the window sizes) and the start window's choices as known names. Every other command is
// registered by the folder whose work it starts (its registration.cpp); the program's entry calls this
// first.
void registerCoreCommands(CommandRegistry& registry);

// A command that opens the window class of that name with the shell as owner (WINSHELL::openWindowClass:
// the notice while none is registered), centred on the desktop when asked.
ShellCommand windowOpener(std::string_view windowClass, bool centred = false);
// A command that runs a function of the shell alone; the event's argument is not used.
ShellCommand shellCommand(platform::Usual (*run)(WINSHELL& shell));

// The notice for a command this version has not built yet.
inline constexpr std::string_view kNotBuiltText =
    "Diese Funktion steht in dieser Programmversion noch nicht zur Verfügung.";
inline constexpr std::string_view kNotBuiltCaption = "Hinweis";

}  // namespace mv
