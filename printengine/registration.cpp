// Registration of the print engine layer's steps and commands (see registration.h).
#include "printengine/registration.h"

#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "printengine/designer_commands.h"
#include "printengine/drawn_lists.h"
#include "printengine/dlgnachdruck.h"
#include "printengine/list_declarations.h"
#include "printengine/list_prints.h"
#include "printengine/report_engine.h"

namespace mv {

void registerPrintEngineCommands() {
  StepRegistry& steps = StepRegistry::instance();
  // The result of the open is not the start-up's concern: a job that did not open is logged, and the
  // print commands say so when they are used.
  steps.provide(step::HJOB, [](StepContext& c) {
    if (c.shell) openShellJob(*c.shell);
    return StepOutcome::Continue;
  });
  steps.provide(step::HJOB_SCHLIESSEN, [](StepContext& c) {
    if (c.shell) closeShellJob(*c.shell);
    return StepOutcome::Continue;
  });
  setDesignDeclarations(listDeclarations());
  provideRPTFREIELISTEN(&drawnlists::printFreeList);
  CommandRegistry::instance().registerCommand("ZEUGNISEDIT", [](WINSHELL& shell, const platform::Usual&) {
    return ZEUGNISEDIT(shell);
  });
  registerListPrintCommands();
  // "Drucken - Abschlusszeugnisse nachdrucken" of the administrator menu: the reprint window.
  CommandRegistry::instance().registerWindowClass("DLGNACHDRUCK", [](WINSHELL& owner, const platform::Usual&) {
    return std::make_unique<DLGNACHDRUCK>(&owner);
  });
  CommandRegistry::instance().registerCommand("NACHDRUCK", windowOpener("DLGNACHDRUCK"));
}

}  // namespace mv
