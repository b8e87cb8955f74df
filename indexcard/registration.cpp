// Registration of the grade index card's commands (see registration.h).
#include "indexcard/registration.h"

#include "core/messages/messages.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/lookup_tables.h"
#include "data/lookups_pupils.h"
#include "data/school_files.h"

namespace mv {

using platform::Usual;

namespace {

Usual NOTENKARTEIKARTE(WINSHELL& shell) {
  if (recordCount(pupilTablePath()) == 0) {
    SHOWATTENTION(kNoPupilsText, "Bitte beachten");
    return Usual();
  }
  shell.openWindowClass("DTANKK");
  return Usual();
}

}  // namespace

void registerIndexCardCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("NOTENKARTEIKARTE", shellCommand(NOTENKARTEIKARTE));
  r.registerCommand("NKK_FAECHERKANON", windowOpener("DLGFAECHERNKK"));
}

}  // namespace mv
