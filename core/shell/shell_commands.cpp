// The core's own shell commands. Most are thin openers: they make the checks the core owns and then
// open the window class of the subsystem that owns the window, by name; a window class not built in
// this version answers with the notice. Commands that other subsystems own are not registered here.
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <filesystem>

#include "core/shell/fenster.h"
#include "core/settings/globals.h"
#include "core/messages/messages.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;
using platform::Usual;

namespace {

constexpr std::string_view kNoPupils =
    "Es sind noch keine Schüler vorhanden.\r\nLesen Sie zuerst die Schülerdaten aus VELMARKISTE ein.";

// The number of records of a table of the data folder; 0 when the file is missing or cannot be
// opened (a missing table holds no pupils either).
int64_t recordsIn(const std::string& file) {
  if (!platform::fileExists(file)) return 0;
  platform::DBSERVER table(file, /*shared=*/true, /*readOnly=*/true);
  if (!table.USED()) return 0;
  return table.RECCOUNT();
}

// The start window again after a command, in the mode the command came from.
void backToStart(WINSHELL& shell) {
  if (globalLogic(key::ADMIN)) return;
  shell.ZEIGESTARTFENSTER();
}

Usual ZEUGNIS(WINSHELL& shell) {
  shell.send("HOLEKLASSEN");
  const std::string data = globalString(key::CDATPFAD);
  if (data.empty() || !platform::folderExists(data)) {
    SHOWATTENTION("Das Datenverzeichnis\r\n" + data + "\r\nist nicht vorhanden.", "Bitte beachten");
    return Usual();
  }
  if (shell.canSend("EXISTSZEITABSCHNITT") && !shell.send("EXISTSZEITABSCHNITT").asLogic()) return Usual();
  if (recordsIn(data + "Schueler.dbf") == 0) {
    SHOWATTENTION(kNoPupils, "Bitte beachten");
    backToStart(shell);
    return Usual();
  }
  shell.openWindowClass("DTAZEUGNIS");
  return Usual();
}

Usual NOTENKARTEIKARTE(WINSHELL& shell) {
  if (recordsIn(globalString(key::CDATPFAD) + "Schueler.dbf") == 0) {
    SHOWATTENTION(kNoPupils, "Bitte beachten");
    return Usual();
  }
  shell.openWindowClass("DTANKK");
  return Usual();
}

Usual FAECHERKANON(WINSHELL& shell) {
  if (recordsIn(globalString(key::CDATPFAD) + "Klassen.dbf") == 0) {
    SHOWINFO("Es wurden noch keine Klassen aus VELMARKISTE eingelesen!\r\nAnzeige des Fächerkanons nicht möglich.",
             "Info");
    return Usual();
  }
  shell.openWindowClass("DLGFAECHER");
  return Usual();
}

Usual NOTENWORTE(WINSHELL& shell) {
  if (recordsIn(globalString(key::CDATPFAD) + "Notenworte.dbf") == 0) {
    SHOWATTENTION("Unvollständige Installation!\r\nDatei Notenworte.dbf ist leer.", "Bitte beachten!");
    return Usual();
  }
  shell.openWindowClass("DLGNOTENWORTE");
  return Usual();
}

Usual FORMULIERUNGEN(WINSHELL& shell) {
  if (globalLogic(key::FORMULIERUNGSFENSTER)) {
    SHOWINFO("Das Fenster ist bereits geöffnet!", "Hinweis");
    return Usual();
  }
  auto window = shell.createWindowClass(Symbol("DTAFORMULIERUNG"));
  if (!window) {
    shell.showNotBuiltNotice();
    return Usual();
  }
  window->CAPTION(QString::fromUtf8("Formulierungs-Hilfen"));
  shell.showOwned(std::move(window));
  return Usual();
}

Usual HELPINDEX(WINSHELL& shell) {
  const std::string file =
      globalString(key::CPRGPFAD) + (globalLogic(key::LTESSARON) ? "tessaron.chm" : "merovista.chm");
  // The help file opens in the program the system has for it; a missing file is said, not ignored.
  if (!platform::fileExists(file)) {
    SHOWATTENTION("Die Hilfedatei\r\n" + file + "\r\nwurde nicht gefunden.", "Hilfe");
  } else {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(platform::nativePath(file).string())));
  }
  backToStart(shell);
  return Usual();
}

Usual HELPABOUTDIALOG(WINSHELL& shell) {
  shell.send("GETFORMULARVERSION");
  shell.openWindowClass("DLGHELPABOUT");
  return Usual();
}

Usual restoreOriginalFenster(WINSHELL&) {
  platform::Status s = mv::RESTOREORIGINALFENSTER();
  if (!s) {
    SHOWATTENTION("Die Fensterangaben konnten nicht zurückgesetzt werden:\r\n" + s.message(), "Info");
    return Usual();
  }
  SHOWINFO(kFensterResetText, "Info");
  return Usual();
}

Usual FREIERZUGRIFF(WINSHELL& shell) {
  const std::string data = globalString(key::CDATPFAD);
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
  auto window = shell.createWindowClass(Symbol("DTWFREEBROWSER"), Usual(platform::ObjectRef(server)));
  if (!window) {
    shell.showNotBuiltNotice();
    return Usual();
  }
  window->CAPTION(QString::fromUtf8("Freier Zugriff: ") + chosen->first());
  shell.showOwned(std::move(window));
  return Usual();
}

// A command that only opens the window class of that name.
ShellCommand opener(const char* windowClass, bool centred = false) {
  return [windowClass, centred](WINSHELL& shell, const Usual&) {
    shell.openWindowClass(windowClass, Usual(), centred);
    return Usual();
  };
}

ShellCommand plain(Usual (*f)(WINSHELL&)) {
  return [f](WINSHELL& shell, const Usual&) { return f(shell); };
}

}  // namespace

void registerCoreCommands(CommandRegistry& r) {
  r.registerCommand("FILEEXIT", [](WINSHELL& s, const Usual&) { s.FILEEXIT(); return Usual(); });
  r.registerCommand("KILLTEMP", [](WINSHELL& s, const Usual&) { s.KILLTEMP(); return Usual(); });
  r.registerCommand("SETZECAPTION", [](WINSHELL& s, const Usual&) { s.SETZECAPTION(); return Usual(); });
  r.registerCommand("ZEIGESTARTFENSTER", [](WINSHELL& s, const Usual&) { s.ZEIGESTARTFENSTER(); return Usual(); });
  r.registerCommand("ZEIGESTARTFENSTERADMIN",
                    [](WINSHELL& s, const Usual&) { s.ZEIGESTARTFENSTERADMIN(); return Usual(); });
  r.registerCommand("ZEUGNIS", plain(ZEUGNIS));
  r.registerCommand("NOTENKARTEIKARTE", plain(NOTENKARTEIKARTE));
  r.registerCommand("FAECHERKANON", plain(FAECHERKANON));
  r.registerCommand("NOTENWORTE", plain(NOTENWORTE));
  r.registerCommand("FORMULIERUNGEN", plain(FORMULIERUNGEN));
  r.registerCommand("HELPINDEX", plain(HELPINDEX));
  r.registerCommand("HELPABOUTDIALOG", plain(HELPABOUTDIALOG));
  r.registerCommand("RESTOREORIGINALFENSTER", plain(restoreOriginalFenster));
  r.registerCommand("FREIERZUGRIFF", plain(FREIERZUGRIFF));
  r.registerCommand("NKK_FAECHERKANON", opener("DLGFAECHERNKK"));
  r.registerCommand("TEXTBEREICHE", opener("DLGTEXTBEREICHE"));
  r.registerCommand("TEXTFORMAT", opener("DLGTEXTFORMAT"));
  r.registerCommand("ALLGEMEINE_BEURTEILUNG", opener("DTABEURTEILUNG"));
  r.registerCommand("SYSTEMINFO", opener("DLGSYSINFO"));
  r.registerCommand("EINRICHTEN", opener("DLGSTARTEINRICHTEN", /*centred=*/true));
  r.registerCommand("VERKNUEPFUNG", opener("DLGCLIENT"));
  r.registerCommand("SCHULNAME", opener("DLGSCHULNAME"));
  r.registerCommand("MAILVERSAND", opener("DLGMAIL"));
  r.registerCommand("ZEUGNISVERWALTEN", opener("DLGFORMULARE"));
  r.registerCommand("DECKBLATTVERWALTEN", opener("DLGDECKBLAETTER"));
  r.registerCommand("BEIBLATTVERWALTEN", opener("DLGBEIBLAETTER"));
  r.registerCommand("ZEUGNISABSCHNITTE", opener("DLGZEUGNISABSCHNITTE"));
  // The start window's commands are known names too: a choice not built yet gives the notice.
  for (const char* name : {"ZEUGNIS", "NOTENLISTESTART", "ZEUGNISDRUCKSTART", "TESSARONKOMPLETT", "FILEEXIT",
                           "EINLESENSTART", "HELPINDEX", "BEIBLATTDRUCK", "DECKBLATTDRUCK", "NOTENKKSTART",
                           "FORMULIERUNGEN", "ALLGEMEINE_BEURTEILUNG"}) {
    r.addKnownName(name);
  }
}

}  // namespace mv
