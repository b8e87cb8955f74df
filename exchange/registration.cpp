// Registration of the data exchange's commands (see registration.h).
#include "exchange/registration.h"

#include <memory>

#include "core/shell/registry.h"
#include "core/startup/sequencer.h"
#include "core/shell/winshell.h"
#include "exchange/dlgeinlesenstart.h"
#include "exchange/dlgklasseimport.h"
#include "exchange/dlgpweingabe.h"
#include "exchange/dlgtransferpasswort.h"
#include "exchange/dlgshowmissfz.h"
#include "exchange/earlier_imports.h"
#include "exchange/exam_import.h"
#include "exchange/grade_import.h"
#include "exchange/master_data_import.h"
#include "exchange/nkk_export.h"
#include "exchange/teacher_entries.h"
#include "exchange/teacher_package.h"
#include "exchange/transfer_texts.h"

namespace mv {

void registerExchangeCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("EINLESENDIREKT", shellCommand(EINLESENDIREKT));
  r.registerCommand("EINLESENDISK", shellCommand(EINLESENDISK));
  r.registerCommand("GETFAECHER", shellCommand(GETFAECHER));
  // The teacher package: the administrator menu's item, the start window's choice 4 (mode 0), and
  // the earlier package commands, reached by their event names only.
  r.registerCommand("TESSARONKOMPLETT1", shellCommand(TESSARONKOMPLETT1));
  r.registerCommand("TESSARONKOMPLETT", [](WINSHELL& shell, const platform::Usual& mode) { return TESSARONKOMPLETT(shell, mode); });
  r.registerCommand("TESSARONKOMPLETT_V9",
                    [](WINSHELL& shell, const platform::Usual& mode) { return TESSARONKOMPLETT_V9(shell, mode); });
  r.registerCommand("TESSARONKOMPLETT_ALT", shellCommand(TESSARONKOMPLETT_ALT));
  r.registerCommand("TESSARON", shellCommand(TESSARON));
  r.registerCommand("TESSARONFORMULARE", [](WINSHELL&, const platform::Usual& folder) {
    platform::Usual list = platform::Usual::makeArray();
    for (const std::string& name : TESSARONFORMULARE(folder.isString() ? folder.asString() : std::string()))
      list.asArray()->push_back(platform::Usual(name));
    return list;
  });
  // The grade import: the teacher edition's menu item "Fachnoten aus Notenverwaltung".
  r.registerCommand("EINLESEN_XQNV", shellCommand(EINLESEN_XQNV));
  // Reading teacher entries: the administrator menu's items 4645 and 4646, the start window's choice 6.
  r.registerCommand("IMPORT_TESSARONNOTEN", shellCommand(IMPORT_TESSARONNOTEN));
  r.registerCommand("IMPORT_TESSARONTEXTE", shellCommand(IMPORT_TESSARONTEXTE));
  r.registerCommand("EINLESENSTART", shellCommand(EINLESENSTART));
  // The earlier commands for teacher entries, reached by their event names only.
  r.registerCommand("IMPORT_TESSARONTEXTE_MRV_7", shellCommand(IMPORT_TESSARONTEXTE_MRV_7));
  r.registerCommand("IMPORT_TESSARONNOTEN_XQ7", shellCommand(IMPORT_TESSARONNOTEN_XQ7));
  r.registerCommand("IMPORT_TESSARON_XQ7", shellCommand(IMPORT_TESSARON_XQ7));
  r.registerCommand("IMPORT_TESSARONGMSTEXTE", shellCommand(IMPORT_TESSARONGMSTEXTE));
  r.registerCommand("IMPORT_TESSARON", shellCommand(IMPORT_TESSARON));
  // The exam-results import: the administrator menu's items 4641 to 4643, and the command with the type.
  r.registerCommand("IMPORT_EXAMORA_HS", shellCommand(IMPORT_EXAMORA_HS));
  r.registerCommand("IMPORT_EXAMORA_WRS", shellCommand(IMPORT_EXAMORA_WRS));
  r.registerCommand("IMPORT_EXAMORA_RS", shellCommand(IMPORT_EXAMORA_RS));
  r.registerCommand("IMPORT_EXAMORA", [](WINSHELL& shell, const platform::Usual& type) {
    return IMPORT_EXAMORA(shell, type.isNumber() ? static_cast<int>(type.asInteger()) : 0);
  });
  // The grade-index-card export: the administrator menu's item 4613.
  r.registerCommand("NKK_EXPORT", shellCommand(NKK_EXPORT));
  StepRegistry::instance().provide(step::TESSARONEINLESEN, finishTeacherEntriesStep);
  r.registerWindowClass("DLGKLASSEIMPORT", [](WINSHELL& shell, const platform::Usual&) {
    return std::unique_ptr<platform::gui::WINDOW>(std::make_unique<DLGKLASSEIMPORT>(&shell));
  });
  r.registerWindowClass("DLGTRANSFERPASSWORT", [](WINSHELL& shell, const platform::Usual&) {
    return std::unique_ptr<platform::gui::WINDOW>(std::make_unique<DLGTRANSFERPASSWORT>(&shell));
  });
  r.registerWindowClass("DLGEINLESENSTART", [](WINSHELL& shell, const platform::Usual&) {
    return std::unique_ptr<platform::gui::WINDOW>(std::make_unique<DLGEINLESENSTART>(&shell));
  });
  r.registerWindowClass("DLGSHOWMISSFZ", [](WINSHELL& shell, const platform::Usual&) {
    return std::unique_ptr<platform::gui::WINDOW>(std::make_unique<DLGSHOWMISSFZ>(&shell));
  });
  r.registerWindowClass("DLGPWEINGABE", [](WINSHELL&, const platform::Usual&) {
    return std::unique_ptr<platform::gui::WINDOW>(std::make_unique<DLGPWEINGABE>(nullptr));
  });
}

}  // namespace mv
