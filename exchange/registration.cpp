// Registration of the data exchange's commands (see registration.h).
#include "exchange/registration.h"

#include <memory>

#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "exchange/dlgpweingabe.h"
#include "exchange/dlgshowmissfz.h"
#include "exchange/grade_import.h"
#include "exchange/master_data_import.h"
#include "exchange/transfer_texts.h"

namespace mv {

void registerExchangeCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("EINLESENDIREKT", shellCommand(EINLESENDIREKT));
  r.registerCommand("EINLESENDISK", shellCommand(EINLESENDISK));
  r.registerCommand("GETFAECHER", shellCommand(GETFAECHER));
  // The grade import: the teacher edition's menu item "Fachnoten aus Notenverwaltung".
  r.registerCommand("EINLESEN_XQNV", shellCommand(EINLESEN_XQNV));
  r.registerWindowClass("DLGSHOWMISSFZ", [](WINSHELL& shell, const platform::Usual&) {
    return std::unique_ptr<platform::gui::WINDOW>(std::make_unique<DLGSHOWMISSFZ>(&shell));
  });
  r.registerWindowClass("DLGPWEINGABE", [](WINSHELL&, const platform::Usual&) {
    return std::unique_ptr<platform::gui::WINDOW>(std::make_unique<DLGPWEINGABE>(nullptr));
  });
}

}  // namespace mv
