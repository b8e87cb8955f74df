// Registration of the report forms' commands (see registration.h).
#include "forms/registration.h"

#include "core/shell/registry.h"

namespace mv {

void registerFormsCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("ZEUGNISVERWALTEN", windowOpener("DLGFORMULARE"));
  r.registerCommand("DECKBLATTVERWALTEN", windowOpener("DLGDECKBLAETTER"));
  r.registerCommand("BEIBLATTVERWALTEN", windowOpener("DLGBEIBLAETTER"));
}

}  // namespace mv
