// Registration of the assessments' commands (see registration.h).
#include "assessment/registration.h"

#include <memory>

#include "assessment/dlgeditlstbericht.h"
#include "assessment/dlgsprachniveau.h"
#include "assessment/dtabeurteilung.h"
#include "assessment/dtabeurteilung_text.h"
#include "assessment/promotion_run.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"

namespace mv {

using platform::Usual;

// Links menu commands to windows by name in two steps: a command holds just the name of a window
// class, and the factory registered under the same name builds the window for its owner. The
// strings of both steps must therefore match exactly. The promotion check is hooked in last.
void registerAssessmentCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("ALLGEMEINE_BEURTEILUNG", windowOpener("DTABEURTEILUNG"));
  r.registerCommand("BEURTEILUNG_VERWALTEN", windowOpener("DTABEURTEILUNG_TEXT"));
  r.registerCommand("LERNSTANDSBERICHT", shellCommand(LERNSTANDSBERICHT));
  r.registerWindowClass("DTABEURTEILUNG", [](WINSHELL& owner, const Usual&) {
    return std::make_unique<DTABEURTEILUNG>(&owner);
  });
  r.registerWindowClass("DTABEURTEILUNG_TEXT", [](WINSHELL& owner, const Usual&) {
    return std::make_unique<DTABEURTEILUNG_TEXT>(&owner);
  });
  // This factory takes a WINDOW beside the shell and makes that WINDOW the dialog's owner.
  r.registerWindowClass("DLGSPRACHNIVEAU", [](WINSHELL&, platform::gui::WINDOW& owner, const Usual&) {
    return std::make_unique<DLGSPRACHNIVEAU>(&owner);
  });
  providePromotionCheck();
}

}  // namespace mv
