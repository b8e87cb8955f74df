// Registration of the wording library's commands (see registration.h).
#include "wording/registration.h"

#include <QString>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "platform/gui/window_kinds.h"

namespace mv {

using platform::Usual;

namespace {

// The library window is modeless and kept by the shell; FORMULIERUNGSFENSTER says it is open.
Usual FORMULIERUNGEN(WINSHELL& shell) {
  if (globalLogic(key::FORMULIERUNGSFENSTER)) {
    SHOWINFO("Das Fenster ist bereits geöffnet!", "Hinweis");
    return Usual();
  }
  auto window = shell.createWindowClass(platform::Symbol("DTAFORMULIERUNG"));
  if (!window) {
    shell.showNotBuiltNotice();
    return Usual();
  }
  window->CAPTION(QString::fromUtf8("Formulierungs-Hilfen"));
  shell.showOwned(std::move(window));
  return Usual();
}

}  // namespace

void registerWordingCommands() { CommandRegistry::instance().registerCommand("FORMULIERUNGEN", shellCommand(FORMULIERUNGEN)); }

}  // namespace mv
