// Registration of the start dialogs' and information windows' commands (see registration.h).
#include "startwindows/registration.h"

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
#include "platform/gui/bbrowser.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "schoolyear/class_cache.h"
#include "startwindows/dlgclient.h"
#include "startwindows/dlghelpabout.h"
#include "startwindows/dlghinweis.h"
#include "startwindows/dlgschulname.h"
#include "startwindows/dlgstart.h"
#include "startwindows/dlgshowpatches.h"
#include "startwindows/dlgstarteinrichten.h"
#include "startwindows/dlgsysinfo.h"
#include "startwindows/dtwfreebrowser.h"
#include "startwindows/osversion.h"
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

// The administrator chooses any table of the disk, starting in the data folder; the browser gets the
// table opened shared and writable, at its first record. Administrator mode only; the current folder
// stays as it is.
Usual FREIERZUGRIFF(WINSHELL& shell) {
  if (!globalLogic(key::ADMIN)) {
    SHOWATTENTION(kFreeBrowserAdminOnlyText, "Freier Zugriff");
    return Usual();
  }
  const std::string data = dataFolder();
  gui::FileRequest request;
  request.owner = shell.widget();
  request.caption = QString::fromUtf8("Wählen Sie eine Datenbank aus...");
  request.directory = QString::fromStdString(platform::nativePath(data).string());
  request.filters = {QString::fromUtf8("Datenbanken (*.DBF *.dbf)")};
  auto chosen = gui::DialogBroker::instance().openFile(request);
  if (!chosen || chosen->isEmpty()) return Usual();
  const std::string file = chosen->first().toStdString();
  auto server = std::make_shared<platform::DBSERVER>(file, /*shared=*/true);
  if (!server->USED()) {
    SHOWINFO("Die Datenbank\r\n" + file + "\r\nkonnte nicht geöffnet werden.", "Datenbank öffnen");
    return Usual();
  }
  if (platform::UPPER(file).find("BESTAND.DBF") != std::string::npos) server->SETORDER("Bereich");
  auto window = shell.createWindowClass(platform::Symbol("DTWFREEBROWSER"));
  if (!window) return Usual();
  if (auto* browser = dynamic_cast<DTWFREEBROWSER*>(window.get())) {
    gui::BBROWSER& grid = browser->BROWSER();
    grid.ENABLESELECTOR(true);
    grid.BACKGROUNDLIST({gui::BRUSH(gui::COLOR(197, 240, 255)), gui::BRUSH(gui::COLOR(255, 255, 255))});
    browser->USE(server);
  }
  server->GOTOP();
  gui::WINDOW* shown = window.get();
  shell.showOwned(std::move(window));
  if (GETSCREENX() < 1024) shown->SHOW(gui::SHOWZOOMED);
  shown->CAPTION(QString::fromUtf8("Freier Zugriff: ") + chosen->first());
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
  r.registerWindowClass("DLGSYSINFO", [](WINSHELL&, gui::WINDOW& owner, const Usual&) {
    return std::make_unique<DLGSYSINFO>(&owner);
  });
  r.registerWindowClass("DLGSHOWPATCHES", [](WINSHELL&, gui::WINDOW& owner, const Usual&) {
    return std::make_unique<DLGSHOWPATCHES>(&owner);
  });
  r.registerWindowClass("DTWFREEBROWSER", [](WINSHELL&, gui::WINDOW& owner, const Usual&) -> std::unique_ptr<gui::WINDOW> {
    return createFreeBrowser(&owner);
  });
  r.registerCommand("EINRICHTEN", windowOpener("DLGSTARTEINRICHTEN", /*centred=*/true));
  r.registerCommand("VERKNUEPFUNG", windowOpener("DLGCLIENT"));
  r.registerCommand("SCHULNAME", windowOpener("DLGSCHULNAME"));
  StepRegistry::instance().provide(step::OSVERSION, [](StepContext&) {
    SETGLOBAL(key::MYOS, OSVERSION().SOSNAME);
    return StepOutcome::Continue;
  });
  StepRegistry::instance().provide(step::SPLASHSCREEN, [](StepContext&) {
    showSplashScreen();
    return StepOutcome::Continue;
  });
}

}  // namespace mv
