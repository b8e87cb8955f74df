// Registration of the start dialogs' and information windows' commands (see registration.h).
#include "startwindows/registration.h"

#include <QDir>
#include <QString>
#include <memory>
#include <string>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/startup/sequencer.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "platform/gui/dialog_broker.h"
#include "platform/gui/window_kinds.h"
#include "platform/os/nocase.h"
#include "platform/table/dbserver.h"
#include "schoolyear/class_cache.h"
#include "startwindows/dlgclient.h"
#include "startwindows/dlghelpabout.h"
#include "startwindows/dlghinweis.h"
#include "startwindows/dlgschulname.h"
#include "startwindows/dlgstart.h"
#include "startwindows/dlgstarteinrichten.h"
#include "startwindows/setup.h"
#include "startwindows/splashscreen.h"

namespace mv {

namespace gui = platform::gui;
using platform::Usual;

namespace {

// The about box: the installed form version read anew, then the box filled from the settings store
// and the fixed texts of the build, and shown.
Usual HELPABOUTDIALOG(WINSHELL& shell) {
  GETFORMULARVERSION();
  auto window = shell.createWindowClass(platform::Symbol("DLGHELPABOUT"));
  if (!window) {
    shell.showNotBuiltNotice();
    return Usual();
  }
  if (auto* about = dynamic_cast<AboutBoxContract*>(window.get())) {
    const auto text = [](platform::Symbol key) { return QString::fromStdString(globalString(key)); };
    about->APPLICATION(text(key::XQPRGNAME));
    about->VERSION(text(key::XQVERSION));
    about->COPYRIGHT(aboutCopyrightLine());
    about->LL_COPYRIGHT(aboutReportEngineLine());
    about->ERSTELLUNG(text(key::ERSTELLUNGSDATUM));
    about->FORMULARVERSION(text(key::CFORMULARVERSION).trimmed());  // the table's field is padded
  }
  shell.showOwned(std::move(window));
  return Usual();
}

// The administrator chooses any table of the disk, starting in the data folder (which becomes the
// current folder); the browser gets the table opened, at its first record.
Usual FREIERZUGRIFF(WINSHELL& shell) {
  const std::string data = dataFolder();
  QDir::setCurrent(QString::fromStdString(platform::nativePath(data).string()));
  gui::FileRequest request;
  request.owner = shell.widget();
  request.caption = QString::fromUtf8("Wählen Sie eine Datenbank aus...");
  request.directory = QString::fromStdString(platform::nativePath(data).string());
  request.filters = {QString::fromUtf8("Datenbanken (*.DBF *.dbf)")};
  auto chosen = gui::DialogBroker::instance().openFile(request);
  if (!chosen || chosen->isEmpty()) return Usual();
  const std::string file = chosen->first().toStdString();
  auto server = std::make_shared<platform::DBSERVER>(file);
  if (!server->USED()) {
    SHOWINFO("Die Datenbank\r\n" + file + "\r\nkonnte nicht geöffnet werden.", "Datenbank öffnen");
    return Usual();
  }
  server->GOTOP();
  auto window = shell.createWindowClass(platform::Symbol("DTWFREEBROWSER"), Usual(platform::ObjectRef(server)));
  if (!window) {
    shell.showNotBuiltNotice();
    return Usual();
  }
  window->CAPTION(QString::fromUtf8("Freier Zugriff: ") + chosen->first());
  shell.showOwned(std::move(window));
  return Usual();
}

}  // namespace

void registerStartWindowCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerWindowClass("DLGSTART", [](WINSHELL& shell, const Usual&) { return std::make_unique<DLGSTART>(&shell); });
  r.registerWindowClass("DLGSTARTEINRICHTEN",
                        [](WINSHELL& shell, const Usual&) { return std::make_unique<DLGSTARTEINRICHTEN>(&shell); });
  r.registerWindowClass("SETUP", [](WINSHELL& shell, const Usual&) { return std::make_unique<SETUP>(&shell); });
  r.registerWindowClass("DLGSCHULNAME", [](WINSHELL&, gui::WINDOW& owner, const Usual&) {
    return std::make_unique<DLGSCHULNAME>(&owner);
  });
  r.registerWindowClass("DLGHELPABOUT", [](WINSHELL& shell, const Usual&) { return std::make_unique<DLGHELPABOUT>(&shell); });
  r.registerWindowClass("DLGCLIENT", [](WINSHELL&, gui::WINDOW& owner, const Usual&) {
    return std::make_unique<DLGCLIENT>(&owner);
  });
  // The argument is the file to show; anything that is no text shows nothing.
  r.registerWindowClass("DLGHINWEIS", [](WINSHELL&, gui::WINDOW& owner, const Usual& file) {
    return std::make_unique<DLGHINWEIS>(&owner, file.isString() ? file.asString() : std::string());
  });
  // What the checklist sends to the shell: the master-data imports and the report preview of the form
  // assignment (a notice while they are not built).
  // ... and what the options dialog sends: the password changes.
  for (const char* name : {"EINLESENDISK", "EINLESENDIREKT", "ZEUGNISDRUCKVORSCHAU", "NEUPASSWORT"}) r.addKnownName(name);
  r.registerCommand("HELPABOUTDIALOG", shellCommand(HELPABOUTDIALOG));
  r.registerCommand("FREIERZUGRIFF", shellCommand(FREIERZUGRIFF));
  r.registerCommand("SYSTEMINFO", windowOpener("DLGSYSINFO"));
  r.registerCommand("EINRICHTEN", windowOpener("DLGSTARTEINRICHTEN", /*centred=*/true));
  r.registerCommand("VERKNUEPFUNG", windowOpener("DLGCLIENT"));
  r.registerCommand("SCHULNAME", windowOpener("DLGSCHULNAME"));
  StepRegistry::instance().provide(step::SPLASHSCREEN, [](StepContext&) {
    showSplashScreen();
    return StepOutcome::Continue;
  });
}

}  // namespace mv
