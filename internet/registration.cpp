// Registration of the internet services' commands (see registration.h).
#include "internet/registration.h"

#include <QString>
#include <string>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "internet/dlgmail.h"
#include "internet/forms_update.h"
#include "internet/full_update.h"
#include "internet/help_commands.h"
#include "internet/program_update.h"
#include "internet/startup_checks.h"
#include "internet/teacher_update.h"
#include "platform/gui/help_display.h"
#include "platform/os/nocase.h"

namespace mv {

using platform::Usual;

namespace {

// The help's contents: "merovista.chm" of the program folder ("tessaron.chm" in the teacher edition),
// that is its HTML document, in the program's help window; a missing help is said, not ignored. The
// start window comes again afterwards, in the mode the command came from.
Usual HELPINDEX(WINSHELL& shell) {
  const std::string file = programFolder() + (globalLogic(key::LTESSARON) ? "tessaron.chm" : "merovista.chm");
  const platform::Status shown = platform::gui::HELPDISPLAY(file).SHOW();
  if (!shown) {
    const bool missing = platform::gui::helpDocumentFor(file).empty() && !platform::fileExists(file);
    SHOWATTENTION(missing ? "Die Hilfedatei\r\n" + file + "\r\nwurde nicht gefunden." : shown.message(), "Hilfe");
  }
  shell.ZEIGESTARTFENSTER();
  return Usual();
}

}  // namespace

void registerInternetCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("HELPINDEX", shellCommand(HELPINDEX));
  r.registerCommand("MAILVERSAND", shellCommand([](WINSHELL& shell) {
    MAILVERSAND(shell);
    return Usual();
  }));
  r.registerCommand("INETUPDATE", shellCommand(INETUPDATE));
  r.registerCommand("INETUPDATE_TSR", shellCommand(INETUPDATE_TSR));
  r.registerCommand("INETUPDATEFORMULARE", shellCommand(INETUPDATEFORMULARE));
  r.registerCommand("CHECKUPDATESTART", shellCommand(CHECKUPDATESTART));
  r.registerCommand("CHECKUPDATE", shellCommand(CHECKUPDATE));
  r.registerCommand("CHECKUPDATEFORMULARESTART", shellCommand(CHECKUPDATEFORMULARESTART));
  r.registerCommand("VOLLUPDATE", shellCommand(VOLLUPDATE));
  provideUpdateCheckSteps();
  provideFullUpdateStep();
  registerHelpCommands();
}

}  // namespace mv
