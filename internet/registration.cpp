// Registration of the internet services' commands (see registration.h).
#include "internet/registration.h"

#include <QPointer>
#include <QString>
#include <QWidget>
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
#include "platform/gui/app.h"
#include "platform/gui/help_display.h"
#include "platform/os/nocase.h"

namespace mv {

using platform::Usual;

namespace {

// Shows the help file's contents in the program's help window, as a window of opener; a missing help
// is said, not ignored.
void showHelpContents(const std::string& file, QWidget* opener) {
  platform::gui::HELPDISPLAY help(file);
  help.OWNER(opener);
  const platform::Status shown = help.SHOW();
  if (!shown) {
    const bool missing = platform::gui::helpDocumentFor(file).empty() && !platform::fileExists(file);
    SHOWATTENTION(missing ? "Die Hilfedatei\r\n" + file + "\r\nwurde nicht gefunden." : shown.message(), "Hilfe");
  }
}

// The help's contents: "merovista.chm" of the program folder ("tessaron.chm" in the teacher edition),
// that is its HTML document. In the user mode the start window comes again at once: the help opens
// over it, as its window, so that it stays above the start window and takes input; elsewhere (the
// teacher module, the teacher edition) it is a window of the shell and no start window follows.
Usual HELPINDEX(WINSHELL& shell) {
  const std::string file = programFolder() + (globalLogic(key::LTESSARON) ? "tessaron.chm" : "merovista.chm");
  if (globalLogic(key::LTESSARON) || globalLogic(key::ADMIN)) {
    showHelpContents(file, shell.widget());
    return Usual();
  }
  // Runs in the start window's own loop, when it is open.
  platform::gui::APP::postAfter([file, widget = QPointer<QWidget>(shell.widget())] { showHelpContents(file, widget); },
                                &shell);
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
