// Registration of the grade index card's commands (see registration.h).
#include "indexcard/registration.h"

#include <memory>

#include "core/messages/messages.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/lookup_tables.h"
#include "data/lookups_pupils.h"
#include "data/school_files.h"
#include "indexcard/dlgfaechernkk.h"
#include "indexcard/dtankk.h"
#include "indexcard/nkk_transfer.h"

namespace mv {

using platform::Usual;

// Connects the index card's command names to the code that runs them, and its window class names
// to factories that build the windows. NOTENKARTEIKARTE stops with a box on an empty pupil table
// and otherwise asks the shell for the window by class name.
void NOTENKARTEIKARTE(WINSHELL& shell) {
  if (recordCount(pupilTablePath()) == 0) {
    SHOWATTENTION(kNoPupilsText, "Bitte beachten");
    return;
  }
  shell.openWindowClass("DTANKK");
}

void registerIndexCardCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  // NOTENKARTEIKARTE returns nothing, so the lambda supplies the empty Usual.
  r.registerCommand("NOTENKARTEIKARTE", [](WINSHELL& shell, const Usual&) {
    NOTENKARTEIKARTE(shell);
    return Usual();
  });
  r.registerCommand("NKK_TRANSFER", shellCommand(NKK_TRANSFER));
  r.registerCommand("NKK_FAECHERKANON", windowOpener("DLGFAECHERNKK"));
  // The string must equal the one NOTENKARTEIKARTE passes to openWindowClass.
  r.registerWindowClass("DTANKK", [](WINSHELL& owner, const Usual&) { return std::make_unique<DTANKK>(&owner); });
  r.registerWindowClass("DLGFAECHERNKK",
                        [](WINSHELL& owner, const Usual&) { return std::make_unique<DLGFAECHERNKK>(&owner); });
}

}  // namespace mv
