// Registration of the wording library's commands (see registration.h).
#include "wording/registration.h"

#include <QString>
#include <memory>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "platform/gui/window_kinds.h"
#include "wording/dtaformulierung.h"
#include "wording/wording_print.h"

namespace mv {

using platform::Usual;

namespace {

// The library window is modeless and kept by the shell; FORMULIERUNGSFENSTER says it is open. A
// window whose tables did not open is dropped unshown (the table layer has reported why).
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
  if (auto* library = dynamic_cast<DTAFORMULIERUNG*>(window.get()); library && !library->isReady()) return Usual();
  window->CAPTION(QString::fromUtf8("Formulierungs-Hilfen"));
  shell.showOwned(std::move(window));
  return Usual();
}

}  // namespace

void registerWordingCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("FORMULIERUNGEN", shellCommand(FORMULIERUNGEN));
  registerWordingPrintCommands();
  r.registerWindowClass("DTAFORMULIERUNG", [](WINSHELL& owner, const Usual&) {
    return std::make_unique<DTAFORMULIERUNG>(&owner);
  });
}

}  // namespace mv
