// The teacher edition's program options (see setup_tsr.h).
#include "teacheredition/setup_tsr.h"

#include <string>
#include <string_view>

#include "controls/inifile.h"
#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settings_writer.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "core/common/proxy_check.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace {

// Loads the edition's options into the controls when the dialog is built and writes them back in
// PSHOK. The settings are spread over three files in one folder, each reached through a small
// helper. PSHOK checks the font size and the proxy before its first write, so a refusal leaves
// files and globals as they were. After that one SettingsWriter carries all the writes and reports
// at the end.
constexpr std::string_view kSetup = "Setup";
constexpr std::string_view kProxySection = "LUMO_PC";
constexpr std::string_view kProxyKey = "Proxy";
constexpr int64_t kDefaultGridFontSize = 8;
constexpr int64_t kSmallestGridFontSize = 6;

std::string settingsFolder() { return CHECKPATH(globalString(key::CINIPFAD)); }
INIFILE teacherIni() { return INIFILE(settingsFolder() + std::string(kTessaronIni)); }
INIFILE schoolIni() { return INIFILE(settingsFolder() + std::string(kMerovistaIni)); }
INIFILE proxyIni() { return INIFILE(settingsFolder() + std::string(proxySettingsFile())); }

int64_t numberOf(const QString& text) { return platform::VAL(text.toStdString()).asInteger(); }

// "Notenkennzeichnung" with the decimal comma its readers parse, whichever separator was typed.
std::string withDecimalComma(const QString& value) {
  // " 2.5" is stored as "2,5", and "2,5" stays as it is; nothing here checks that the text is a
  // number.
  QString text = value.trimmed();
  text.replace(QChar('.'), QChar(','));
  return text.toStdString();
}

}  // namespace

SETUP_TSR::SETUP_TSR(WINSHELL* owner)
    : SETUP_TSR_VO(owner), shell_(owner), help_(CHECKPATH(programFolder()) + "Tessaron.chm") {
  handle("PSHOK", &SETUP_TSR::PSHOK);
  handle("PSHCANCEL", &SETUP_TSR::PSHCANCEL);
  handle("PSHHILFE", &SETUP_TSR::PSHHILFE);
  handle("PSHIEPROXY", &SETUP_TSR::PSHIEPROXY);
  help_.ENABLEHTMLHELP(true);
  // Two digits cap the size at 99, so PSHOK tests only the lower bound.
  SLEFONTBROWSER().TEXTLIMIT(2);
  SLEFONTBROWSER().PICTURE("99");
  SLENOTE().TEXTLIMIT(3);
  SLENOTE().PICTURE("9.9");

  const INIFILE ini = teacherIni();
  CHKMAXIMIERT().CHECKED(ini.GETINT(kSetup, "Maximized") == 1);
  CHKSICHERUNG().CHECKED(ini.GETINT(kSetup, "Sicherung") == 1);
  CHKSAVEWINDOW().CHECKED(ini.GETINT(kSetup, "Fenstersicherung") == 1);
  int64_t sort = ini.GETINT(kSetup, "Sortierung");
  if (sort == 0) sort = 1;
  RBDSORT1().PRESSED(sort == 1);
  RDBSORT2().PRESSED(sort == 2);
  SLEPROXY().TEXTVALUE(QString::fromStdString(proxyIni().GETSTRING(kProxySection, kProxyKey)));
  SLENOTE().TEXTVALUE(QString::fromStdString(ini.GETSTRING(kSetup, "Notenkennzeichnung")));
  SLEFONTBROWSER().TEXTVALUE(QString::number(ini.GETINT(kSetup, "Schriftgroese_in_Tabelle")));
}

void SETUP_TSR::PSHOK() {
  int64_t size = numberOf(SLEFONTBROWSER().TEXTVALUE());
  // The default goes in before the lower bound is tested, so 0 becomes 8 and passes while 5 is
  // refused.
  if (size == 0) size = kDefaultGridFontSize;
  if (size < kSmallestGridFontSize) {
    SHOWATTENTION("Diese Schriftgröße ist zu klein!", "Info");
    SLEFONTBROWSER().SETFOCUS();
    return;
  }
  if (refuseProxyWithCredentials(SLEPROXY())) return;
  const INIFILE ini = teacherIni();
  SettingsWriter w;
  w.writeInt(ini, kSetup, "Schriftgroese_in_Tabelle", size);
  SETGLOBAL(key::BROWSERSCHRIFT, platform::Usual(size));
  w.writeInt(ini, kSetup, "Maximized", CHKMAXIMIERT().CHECKED() ? 1 : 0);
  w.writeInt(ini, kSetup, "Sicherung", CHKSICHERUNG().CHECKED() ? 1 : 0);
  w.writeInt(ini, kSetup, "Fenstersicherung", CHKSAVEWINDOW().CHECKED() ? 1 : 0);
  w.writeString(ini, kSetup, "Notenkennzeichnung", withDecimalComma(SLENOTE().TEXTVALUE()));
  // Anything but a pressed first button is saved as 2, even when neither button is pressed.
  const int64_t sort = RBDSORT1().PRESSED() ? 1 : 2;
  w.writeInt(ini, kSetup, "Sortierung", sort);
  w.writeString(schoolIni(), kSetup, "Sortierung", std::to_string(sort));
  w.writeString(proxyIni(), kProxySection, kProxyKey, SLEPROXY().TEXTVALUE().toStdString());
  // Comes after the last write so that one failed key does not hold back the others; the dialog
  // still ends with 1.
  w.reportFailure();
  ENDDIALOG(1);
  if (shell_) shell_->TOOLBAR().SHOW();
}

void SETUP_TSR::PSHCANCEL() { ENDDIALOG(2); }

void SETUP_TSR::PSHHILFE() {
  const platform::Status shown = help_.SHOW("Programm-Einstellungen");
  if (!shown) SHOWINFO(shown.message(), "Hinweis");
}

// Changes the field at most; the value reaches the settings file through PSHOK, which runs the
// credentials check on it first.
void SETUP_TSR::PSHIEPROXY() { takeSystemProxy(SLEPROXY()); }

}  // namespace mv
