// The help menu's small commands and the service exit (see help_commands.h).
#include "internet/help_commands.h"

#include <QString>
#include <string>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/common/web_page.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "data/school_files.h"
#include "internet/news.h"
#include "internet/web_links.h"
#include "platform/gui/dialog_broker.h"
#include "platform/gui/help_display.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "users/dlgpasswort.h"
#include "users/password_store.h"

namespace mv {

namespace gui = platform::gui;
using platform::Usual;

namespace {

// The question of a command; true on Yes.
bool asked(const char* question, int defaultButton) { return ASKCHOICE(question, "Abfrage", defaultButton); }

// The administrator's password, asked in the login dialog with its three tries.
bool administratorPasswordGiven(WINSHELL& shell) {
  // Only the dialog's outcome leaves this function. UPDATERAUS calls it and goes no further on
  // false.
  DLGPASSWORT dialog(&shell);
  std::string user = platform::ALLTRIM(globalString(key::CUSERNAME));
  // A blank or all-space CUSERNAME is trimmed to empty, and the system's user name then fills the
  // dialog instead.
  if (user.empty()) user = SYSINFO_GETUSERNAME();
  dialog.BENUTZER(user);
  dialog.SCHULE(globalString(key::CNS));
  dialog.CAPTION(QString::fromUtf8("ADMINISTRATOR"));
  // The user name handed to the check is ignored: the entry is compared with the administrator
  // password alone, whichever name the dialog shows.
  dialog.CHECK([](const std::string&, const std::string& password) {
    return verifyPassword(PasswordKind::Administrator, password);
  });
  dialog.SHOW();
  // Only result 1 counts as a passed login; every other value is treated as a refusal.
  return dialog.RESULT() == 1;
}

}  // namespace

Usual XQHANDBUCH(WINSHELL&) {
  if (!asked("Zur Anzeige des MEROVISTA-Handbuchs muss der Acrobat-Reader auf Ihrem PC installiert sein.\r\n\r\n"
             "Wollen Sie das Handbuch anzeigen?",
             1))
    return Usual();
  // The file name is appended directly, so CHECKPATH must deliver the folder with its closing
  // separator. With LTESSARON true the name is "tessaron.pdf", otherwise "merovista.pdf"; the help
  // file below follows the same choice and has to stay in step with it.
  const std::string file =
      CHECKPATH(programFolder()) + (globalLogic(key::LTESSARON) ? "tessaron.pdf" : "merovista.pdf");
  // Tested before the launch, so that a missing manual gets its own message and the callback below
  // can speak of a missing PDF program only.
  if (!platform::fileExists(file)) {
    SHOWATTENTION("Das Handbuch\r\n" + file + "\r\nwurde nicht gefunden.", "Hilfe");
    return Usual();
  }
  // No program for PDF files (none at all, or the desktop's opener finds none for the file): said, and
  // the same help in the program's own window.
  const std::string help = CHECKPATH(programFolder()) + (globalLogic(key::LTESSARON) ? "tessaron.chm" : "merovista.chm");
  // The callback captures both paths by value, so it stays valid even if it runs after this
  // function has returned.
  openDocument(file, [file, help] {
    SHOWINFO("Zum Anzeigen der PDF-Datei ist auf diesem Rechner kein Programm eingerichtet.\r\nDas Handbuch liegt unter\r\n" +
                 file + "\r\n\r\nSein Inhalt wird jetzt im Hilfefenster gezeigt.",
             "Hilfe");
    (void)platform::gui::HELPDISPLAY(help).SHOW();  // a missing help file: the box has named the manual's place
  });
  return Usual();
}

Usual XQINTERNET(WINSHELL&) {
  if (asked("Hiermit können Sie die WEB-Site der Firma Halvoris aufrufen.\r\n\r\nSoll dies geschehen?", 2))
    openWebPage(WebHost::MakersServer, "");
  return Usual();
}

Usual INTERNETFORUM(WINSHELL&) {
  if (asked("Im XQ-Forum können sich Schulen gegenseitig helfen.\r\nEs ist möglich, Fragen zu stellen und zu "
            "beantworten.\r\n\r\nSoll das XQ-Forum aufgerufen werden?",
            2))
    openWebPage(WebHost::MakersServer, kForumPath);
  return Usual();
}

Usual INTERNETHELPDESK(WINSHELL&) {
  if (asked("Im XQ-HelpDesk werden nur Anfragen von Schulen angenommen und\r\nbearbeitet, welche KEINEN "
            "Hotline-Vertrag mit der Fa. Tormalind\r\nabgeschlossen haben.\r\n\r\nSoll das XQ-HelpDesk aufgerufen "
            "werden?",
            2))
    openWebPage(WebHost::MakersServer, kHelpDeskPath);
  return Usual();
}

Usual INTERNETHOTLINE(WINSHELL&) {
  openWebPage(WebHost::FamilySite, kHotlinePath);
  return Usual();
}

Usual FERNWARTUNG(WINSHELL&) {
  const std::string program = CHECKPATH(programFolder()) + "nvstart.exe";
  // The text takes the place of the callback that XQHANDBUCH passes, so this command has no
  // fallback of its own for a failed start.
  if (platform::fileExists(program))
    openDocument(program, "Fernwartung");
  else
    SHOWINFO("Das Programm zum Aufrufen von Remotara fehlt!", "Info");
  return Usual();
}

Usual SHOWPATCHES(WINSHELL& shell) {
  // The window class is named by a string, so the compiler does not notice here if the class is
  // renamed.
  shell.openWindowClass("DLGSHOWPATCHES");
  return Usual();
}

Usual TEXTCONTROLS(WINSHELL&) {
  if (!asked("Mit der Installation der XQTextControls auf diesem PC stehen Ihnen bei der Texteingabe\r\n"
             "zusätzliche Leistungsmerkmale wie Rechtschreibprüfung und Toolbarleiste zur Verfügung.\r\n\r\n"
             "Sollen die XQTextControls installiert werden?",
             2))
    return Usual();
  const std::string package = CHECKPATH(programFolder()) + "XQLibZeugClient.msi";
  if (platform::fileExists(package))
    openDocument(package, "Bitte beachten!");
  else
    SHOWATTENTION("Die Installationsdatei zu XQTextControl ist nicht vorhanden!\r\nInstallation nicht möglich.",
                  "Bitte beachten!");
  return Usual();
}

Usual UPDATERAUS(WINSHELL& shell) {
  // Cleared before any early return, so a refused password or a No leaves the flag false, even if
  // it was true on entry.
  SETGLOBAL(key::GLUPDATERAUS, false);
  // The password dialog is built only in User mode; in other modes the && stops first and the
  // question follows at once.
  if (shell.mode() == ShellMode::User && !administratorPasswordGiven(shell)) return Usual();
  const int reply = gui::DialogBroker::instance().messageBox(
      shell.widget(), QString::fromUtf8("Service-Ausstieg"),
      QString::fromUtf8("Diesen Menüpunkt darf nur zu Servicezwecken genutzt werden.\r\nDas Programm wird dann an "
                        "dieser Stelle beendet.\r\n\r\nWollen Sie dies tun?"),
      gui::BUTTONYESNO + gui::BOXICONEXCLAMATION + gui::BOXDEFAULTBUTTON2);
  // Every reply other than Yes ends here with the flag still false.
  if (reply != gui::BOXREPLYYES) return Usual();
  // Set ahead of QUERYCLOSE and FILEEXIT so that both already run with the flag true. From here
  // on, each path that does not end the program has to set it back.
  SETGLOBAL(key::GLUPDATERAUS, true);
  // Example: Yes was chosen but an input window is still open. QUERYCLOSE returns false, the flag
  // goes from true back to false and the program keeps running.
  if (!shell.QUERYCLOSE()) {
    SETGLOBAL(key::GLUPDATERAUS, false);
    return Usual();
  }
  // Shown only after the close check has agreed, so the end is not announced for an exit that is
  // then refused.
  SHOWINFO("Programm wird nun beendet.\r\nDaten sind NICHT verschlüsselt!", "MEROVISTA");
  shell.FILEEXIT();
  return Usual();
}

void registerHelpCommands() {
  // The handlers share one signature, a WINSHELL reference in and a Usual out, which lets
  // shellCommand wrap them all alike; a new command needs the same form. Commands are registered
  // under strings, so a changed spelling shows up only at run time.
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("CHECKXQNACHRICHTEN", shellCommand(CHECKXQNACHRICHTEN));
  r.registerCommand("GETXQFEEDS", shellCommand(GETXQFEEDS));
  r.registerCommand("XQHANDBUCH", shellCommand(XQHANDBUCH));
  r.registerCommand("XQINTERNET", shellCommand(XQINTERNET));
  r.registerCommand("INTERNETFORUM", shellCommand(INTERNETFORUM));
  r.registerCommand("INTERNETHELPDESK", shellCommand(INTERNETHELPDESK));
  r.registerCommand("INTERNETHOTLINE", shellCommand(INTERNETHOTLINE));
  r.registerCommand("FERNWARTUNG", shellCommand(FERNWARTUNG));
  // A second name for the same handler, so a change to FERNWARTUNG affects both entries.
  r.registerCommand("FERNWARTUNG_TSR", shellCommand(FERNWARTUNG));
  r.registerCommand("SHOWPATCHES", shellCommand(SHOWPATCHES));
  r.registerCommand("TEXTCONTROLS", shellCommand(TEXTCONTROLS));
  r.registerCommand("UPDATERAUS", shellCommand(UPDATERAUS));
  // The news check is registered twice: above as a command running CHECKXQNACHRICHTEN, here as a
  // sequencer step running newsStep. A change to one entry does not reach the other.
  StepRegistry::instance().provide(step::CHECKXQNACHRICHTEN, newsStep);
}

}  // namespace mv
