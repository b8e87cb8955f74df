// Registration of the internet services' commands (see registration.h).
#include "internet/registration.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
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
#include "platform/os/nocase.h"

namespace mv {

using platform::Usual;

namespace {

// "merovista.chm" of the program folder ("tessaron.chm" in the teacher edition); a missing file is
// said, not ignored. The start window comes again afterwards, in the mode the command came from.
Usual HELPINDEX(WINSHELL& shell) {
  const std::string file = programFolder() + (globalLogic(key::LTESSARON) ? "tessaron.chm" : "merovista.chm");
  if (!platform::fileExists(file)) {
    SHOWATTENTION("Die Hilfedatei\r\n" + file + "\r\nwurde nicht gefunden.", "Hilfe");
  } else {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(platform::nativePath(file).string())));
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
