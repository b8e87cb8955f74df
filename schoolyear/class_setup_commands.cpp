// Registration of the class-level setup (see class_setup_commands.h).
#include "schoolyear/class_setup_commands.h"

#include <memory>

#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "schoolyear/dlgklassen_bgang.h"
#include "schoolyear/dlgklassen_lehrer.h"
#include "schoolyear/dlgklassen_sprache.h"
#include "schoolyear/dlgklassennotenart.h"
#include "schoolyear/dlgzeugdatum.h"
#include "schoolyear/window_classes.h"

namespace mv {

// Registers five shell commands and the five dialog classes they open. Command and class are tied
// together by the class name alone, given as text in both blocks, so the two spellings have to
// agree: KLASSEN_SPRACHEN, for one, opens DLGKLASSEN_SPRACHE without the final N. A further dialog
// of this kind needs a line in each block.
void registerClassSetupCommands(CommandRegistry& r) {
  r.registerCommand("KLASSEN_NOTENART", windowOpener("DLGKLASSENNOTENART"));
  r.registerCommand("KLASSEN_BGANG", windowOpener("DLGKLASSEN_BGANG"));
  r.registerCommand("KLASSEN_LEHRER", windowOpener("DLGKLASSEN_LEHRER"));
  r.registerCommand("KLASSEN_SPRACHEN", windowOpener("DLGKLASSEN_SPRACHE"));
  r.registerCommand("ZEUGNISDATUM", windowOpener("DLGZEUGDATUM"));
  ownedWindowClass<DLGKLASSENNOTENART>(r, "DLGKLASSENNOTENART");
  ownedWindowClass<DLGKLASSEN_BGANG>(r, "DLGKLASSEN_BGANG");
  ownedWindowClass<DLGKLASSEN_LEHRER>(r, "DLGKLASSEN_LEHRER");
  ownedWindowClass<DLGKLASSEN_SPRACHE>(r, "DLGKLASSEN_SPRACHE");
  ownedWindowClass<DLGZEUGDATUM>(r, "DLGZEUGDATUM");
}

}  // namespace mv
