// Registration of the data exchange's commands (see registration.h).
#include "exchange/registration.h"

#include "core/shell/registry.h"
#include "exchange/master_data_import.h"

namespace mv {

void registerExchangeCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("EINLESENDIREKT", shellCommand(EINLESENDIREKT));
  r.registerCommand("EINLESENDISK", shellCommand(EINLESENDISK));
}

}  // namespace mv
