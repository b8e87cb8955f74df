// Registration of the report-card entry's commands (see registration.h).
#include "entry/registration.h"

#include <memory>
#include <string>

#include "core/messages/messages.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/lookup_tables.h"
#include "data/lookups_periods.h"
#include "data/lookups_pupils.h"
#include "data/school_files.h"
#include "entry/printing/entry_print.h"
#include "entry/texts/wortlux_spell_checker.h"
#include "entry/window/dtazeugnis.h"
#include "platform/os/nocase.h"
#include "schoolyear/class_cache.h"

namespace mv {

void ZEUGNIS(WINSHELL& shell) {
  HOLEKLASSEN();
  const std::string data = dataFolder();
  if (data.empty() || !platform::folderExists(data)) {
    SHOWATTENTION("Das Datenverzeichnis\r\n" + data + "\r\nist nicht vorhanden.", "Bitte beachten");
    return;
  }
  if (!EXISTSZEITABSCHNITT()) return;
  if (recordCount(pupilTablePath()) == 0) {
    SHOWATTENTION(kNoPupilsText, "Bitte beachten");
    shell.ZEIGESTARTFENSTER();  // in the mode the command came from: nothing for the administrator
    return;
  }
  shell.openWindowClass("DTAZEUGNIS");
}

void registerEntryCommands() {
  provideEntryPrinting();
  // The text-entry dialog's spell checker: the library wortlux beside the program.
  installWortluxSpellChecker();
  CommandRegistry::instance().registerCommand("ZEUGNIS", [](WINSHELL& shell, const platform::Usual&) {
    ZEUGNIS(shell);
    return platform::Usual();
  });
  CommandRegistry::instance().registerWindowClass("DTAZEUGNIS", [](WINSHELL& owner, const platform::Usual&) {
    return std::make_unique<DTAZEUGNIS>(&owner);
  });
}

}  // namespace mv
