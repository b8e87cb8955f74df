// The maintenance helper's shell window and its commands (see standardshellwindow.h).
#include "tools/maintenance/standardshellwindow.h"

#include <QTime>
#include <QTimer>

#include "controls/painting/setpaint.h"
#include "controls/toolbar/sefiledialog.h"
#include "core/common/fileutils.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "data/school_files.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"
#include "platform/runtime/strings.h"
#include "platform/table/failure.h"
#include "startwindows/dtwfreebrowser.h"
#include "users/backup_dialogs.h"
#include "users/restore.h"
#include "users/users_window.h"

namespace mv {

namespace gui = platform::gui;

namespace {

// Provides the helper's main window with its menu, clock, background and commands. The menu text
// below names the commands, and the constructor binds each of those names to a method. Free access
// opens tables in windows that the shell owns through browsers_, and a restore closes all of them
// before it replaces files. Commands that depend on something outside, such as the .NET Framework
// or a program file, test for it first and tell the user when it is missing.
constexpr std::string_view kMenu = R"MENU(menu EMPTYSHELLMENU
popup - "Merovista-User"
  item 11500 XQUSERINFO "Benutzeranzahl / Zugang"
  separator
  item 11502 RESTORE_ZIP "Sicherheitskopie einlesen"
  item 11503 FREIERZUGRIFF "Freier Datenzugriff"
  separator
  item 11505 FILEEXIT "Beenden\tALT+F4" description="Programm beenden"
end
popup - "Hilfe"
  item 11507 HELPINDEX "Inhalt\tF1" description="Index of help"
  item 11508 FERNWARTUNG "Fernwartung"
end
accelerator 11505 Alt+F4
accelerator 11507 F1
)MENU";

const gui::MenuResource& menuResource() {
  // The text is parsed once, on first use. If parsing fails the window gets an empty menu instead
  // of an error.
  static const gui::MenuResource resource = [] {
    auto parsed = gui::parseMenuResource(kMenu);
    return parsed ? std::move(parsed).value() : gui::MenuResource();
  }();
  return resource;
}

const char* const kFreeAccessWarning =
    "BITTE BEACHTEN!\r\n\r\n"
    "Mit dem Freien Zugriff können Sie Änderungen an den Daten in MEROVISTA"
    " durchführen, OHNE dass MEROVISTA etwas davon mitbekommt. Aus diesem Grunde"
    " können falsche Eingaben zu Fehlern in MEROVISTA führen.\r\n\r\n"
    "Wollen Sie einen Freien Datenzugriff durchführen?";

}  // namespace

std::string_view emptyShellMenuText() { return kMenu; }

EMPTYSHELLMENU::EMPTYSHELLMENU() : gui::MENU(menuResource()) {}

QString shellClockText() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

STANDARDSHELLWINDOW::STANDARDSHELLWINDOW(gui::WINDOW* owner)
    : gui::SHELLWINDOW(owner), menu_(std::make_unique<EMPTYSHELLMENU>()) {
  menu_->attach(*this);
  statusBar_.attach(*this);
  statusBar_.SETPARTS({80});
  // The text is set once by hand, because the timer first fires after a second and the field would
  // be blank until then.
  statusBar_.SETTEXT(1, shellClockText());
  clock_ = new QTimer(widget());
  QObject::connect(clock_, &QTimer::timeout, widget(), [this] { statusBar_.SETTEXT(1, shellClockText()); });
  clock_->start(1000);
  CAPTION(QStringLiteral("Standard MDI Application"));
  help_ = gui::HELPDISPLAY(programFolder() + "merovista.chm");
  help_.ENABLEHTMLHELP(true);
  SHELLWITHTEXTUREDBITMAP2();
  // These names must match the commands in kMenu: a new menu item needs both its line there and a
  // handler here.
  handle("XQUSERINFO", &STANDARDSHELLWINDOW::XQUSERINFO);
  handle("RESTORE_ZIP", &STANDARDSHELLWINDOW::RESTORE_ZIP);
  handle("FREIERZUGRIFF", &STANDARDSHELLWINDOW::FREIERZUGRIFF);
  handle("FILEEXIT", &STANDARDSHELLWINDOW::FILEEXIT);
  handle("HELPINDEX", &STANDARDSHELLWINDOW::HELPINDEX);
  handle("FERNWARTUNG", &STANDARDSHELLWINDOW::FERNWARTUNG);
}

STANDARDSHELLWINDOW::~STANDARDSHELLWINDOW() {
  // The clock reads this window: it goes with it, whenever the window library lets the widget go.
  delete clock_.data();
  // The table windows have this shell as their owner, so they are destroyed here while it still
  // exists.
  browsers_.clear();
}

void STANDARDSHELLWINDOW::SHELLWITHTEXTUREDBITMAP2() {
  WINPAINT* paint = SETPAINT(*this, WINPAINT::TILED, QStringLiteral("Water"), "Merovista-User 9");
  // Without a paint object there is nothing to put the text on, and the window keeps its plain
  // background.
  if (!paint) return;
  gui::FONT font(gui::FONTSWISS, 8, QStringLiteral("Arial Cyr"));
  const WINRECT placement(platform::Usual(0), platform::Usual(0), platform::Usual(-10), platform::Usual(-10));
  paint->ADDTEXT(std::make_shared<WINTEXT>(QStringLiteral("Halvoris GmbH"), font, gui::COLOR(6), gui::COLOR(0),
                                           &placement, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE));
  paint->REFRESH();
}

void STANDARDSHELLWINDOW::XQUSERINFO() {
  BENUTZERINFO window(this);
  window.CAPTION(QString::fromUtf8("Merovista"));
  window.SHOW();
}

void STANDARDSHELLWINDOW::RESTORE_ZIP() {
  // Tested before the table windows are closed, so a refusal leaves the user's open tables alone.
  if (!CHECKNETFRAMEWORK()) {
    SHOWATTENTION("Ohne installiertes .NET Framework 3.5 ist dieser Menüpunkt nicht durchführbar!", "Wichtiger Hinweis");
    return;
  }
  // The restore replaces the tables the free-access windows show.
  closeFreeBrowsers();
  // The helper is no workstation: any live registration on the data folder refuses the restore.
  restoreChosenSet({this, dataFolder(), schoolRoot(), 0});
}

void STANDARDSHELLWINDOW::FREIERZUGRIFF() {
  {
    // The block ends the warning's life before the file dialog opens. Any result other than 1
    // stops the command.
    DLGWARNING warning(this, kFreeAccessWarning);
    warning.SHOW();
    if (warning.RESULT() != 1) return;
  }
  SEFILEDIALOG chooser(this, QStringLiteral("*.DBF"));
  chooser.INITIALDIRECTORY(QString::fromStdString(dataFolder()));
  chooser.CAPTION(QString::fromUtf8("Wählen Sie eine Datenbank aus..."));
  if (!chooser.SHOW()) return;
  const platform::Usual chosen = chooser.FILENAME();
  // FILENAME gives a value of variable type. Anything but a string becomes an empty name, which
  // ends the command on the next line.
  const std::string file = chosen.isString() ? chosen.asString() : std::string();
  if (file.empty()) return;

  // Any failure of the table engine while the table is opened leaves the steps; it is told below.
  bool failed = false;
  // This class comes from startwindows/dtwfreebrowser.h and takes a style as well; the one in
  // tools/maintenance has the same name but takes only the owner.
  auto browser = std::make_unique<DTWFREEBROWSER>(this, maintenanceFreeBrowserStyle());
  {
    // The handler covers opening, index and binding, and answers each failure with Fail after
    // noting it in failed. It ends with this block, so the message below and all later work run
    // under the usual handling.
    platform::ScopedErrorHandler quiet([&failed](const platform::Failure&) {
      failed = true;
      return platform::FailureAnswer::Fail;
    });
    auto server = std::make_unique<platform::DBSERVER>(file, true);
    // The comparison uses the path in capitals, so "Bestand.dbf" is found too. This table is
    // opened with the index file from its own folder and the order "Bereich"; if either cannot be
    // set, the whole opening counts as failed.
    if (!failed && server->USED() && platform::UPPER(file).find("BESTAND.DBF") != std::string::npos) {
      const std::string index = platform::parentFolder(file) + "Bestand.cdx";
      failed = !server->SETINDEX(index) || !server->SETORDER("Bereich");
    }
    // The order matters: after an earlier failure the table is not moved and is released at the
    // end of the block. Otherwise the browser takes it over, and a refused binding also counts as
    // a failure.
    failed = failed || !server->USED() || !browser->USE(std::move(server));
  }
  if (failed) {
    // The unused window, with any table it took over, goes before the message waits for the user.
    browser.reset();
    SHOWINFO("Die Datenbank\r\n" + file + "\r\nkonnte nicht geöffnet werden.", "Datenbank öffnen");
    return;
  }
  browser->SHOW(GETSCREENX() < 1024 ? gui::SHOWNORMAL : gui::SHOWDEFAULT);
  browser->CAPTION(QString::fromStdString("Freier Zugriff: " + file));
  // From here the shell owns the window. One that the user closes stays in the list until
  // closeFreeBrowsers or the destructor clears it.
  browsers_.push_back(std::move(browser));
}

std::vector<DTWFREEBROWSER*> STANDARDSHELLWINDOW::freeBrowsers() {
  std::vector<DTWFREEBROWSER*> open;
  // Closed windows are still in browsers_, so they have to be filtered out here.
  for (auto& b : browsers_)
    if (!b->ISCLOSED()) open.push_back(b.get());
  return open;
}

void STANDARDSHELLWINDOW::closeFreeBrowsers() {
  // Only windows still open are closed; clearing the list then destroys those and the ones closed
  // earlier.
  for (auto& b : browsers_)
    if (!b->ISCLOSED()) b->CLOSE();
  browsers_.clear();
}

void STANDARDSHELLWINDOW::FILEEXIT() { CLOSE(); }

void STANDARDSHELLWINDOW::HELPINDEX() {
  const platform::Status s = help_.SHOW("Merovista-User");
  if (!s) SHOWATTENTION(s.message(), "Hilfe");
}

void STANDARDSHELLWINDOW::FERNWARTUNG() {
  // Only the program folder's own copy is started, by its path: never one found elsewhere.
  const std::string program = programFolder() + "nvstart.exe";
  // The file is looked for before the question, so the user is not asked to agree to something
  // that cannot start.
  if (!platform::fileExists(program)) {
    SHOWINFO("Das Programm für die Fernwartung durch die Halvoris GmbH (nvstart.exe) fehlt im Programmverzeichnis.",
             "Info");
    return;
  }
  if (!ASKCHOICE("Soll die Fernwartung der Halvoris GmbH aufgerufen werden?", "Abfrage", 2)) return;
  // The program gets no arguments, and only a failed start is reported.
  const auto started = platform::startProcess(program, {});
  if (!started) SHOWATTENTION("Die Fernwartung kann nicht gestartet werden.\r\n" + started.status().message(), "Fehler");
}

}  // namespace mv
