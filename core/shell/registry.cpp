// The registry of shell commands and window classes; one instance per process.
#include "core/shell/registry.h"

#include <cstdio>
#include <string>

#include "core/shell/winshell.h"

namespace mv {

using platform::Symbol;

// Stores what each event name stands for, so the shell can look up a command first and a window
// factory second without knowing the subsystems behind them. Names become Symbols on the way in,
// and both factory forms end in one map because the simpler one is wrapped.
CommandRegistry& CommandRegistry::instance() {
  static CommandRegistry registry;
  return registry;
}

void CommandRegistry::registerCommand(std::string_view name, ShellCommand command) {
  commands_[Symbol(name)] = std::move(command);
}

void CommandRegistry::registerWindowClass(std::string_view name, WindowFactory factory) {
  // Adapts the simpler form by dropping the owner argument, so such a window belongs to the shell
  // even when another window opens it.
  windows_[Symbol(name)] = [make = std::move(factory)](WINSHELL& shell, platform::gui::WINDOW&,
                                                       const platform::Usual& argument) {
    return make(shell, argument);
  };
}

void CommandRegistry::registerWindowClass(std::string_view name, OwnedWindowFactory factory) {
  windows_[Symbol(name)] = std::move(factory);
}

const ShellCommand* CommandRegistry::command(Symbol name) const {
  auto it = commands_.find(name);
  // The pointer leads into the map: clear() invalidates it and a new registration overwrites its
  // target, so copy the function before running it.
  return it == commands_.end() ? nullptr : &it->second;
}

const OwnedWindowFactory* CommandRegistry::windowClass(Symbol name) const {
  auto it = windows_.find(name);
  return it == windows_.end() ? nullptr : &it->second;
}

void CommandRegistry::addKnownName(std::string_view name) {
  if (!name.empty()) known_.insert(Symbol(name));
}

bool CommandRegistry::isKnownName(Symbol name) const { return known_.count(name) != 0; }

void CommandRegistry::log(const std::string& line) {
  log_.push_back(line);
  std::fprintf(stderr, "%s\n", line.c_str());
}

ShellCommand windowOpener(std::string_view windowClass, bool centred) {
  // The name is copied because the command may outlive the caller's view.
  return [name = std::string(windowClass), centred](WINSHELL& shell, const platform::Usual&) {
    shell.openWindowClass(name, platform::Usual(), centred);
    return platform::Usual();
  };
}

ShellCommand shellCommand(platform::Usual (*run)(WINSHELL& shell)) {
  return [run](WINSHELL& shell, const platform::Usual&) { return run(shell); };
}

void CommandRegistry::clear() {
  commands_.clear();
  windows_.clear();
  known_.clear();
  log_.clear();
}

}  // namespace mv
