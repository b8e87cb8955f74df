// Registration of the verbal texts' commands (see registration.h).
#include "texts/registration.h"

#include "core/shell/registry.h"

namespace mv {

void registerTextsCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("TEXTBEREICHE", windowOpener("DLGTEXTBEREICHE"));
  r.registerCommand("TEXTFORMAT", windowOpener("DLGTEXTFORMAT"));
}

}  // namespace mv
