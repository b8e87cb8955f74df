// The program options dialog (see setup.h).
#include "startwindows/setup.h"

#include <string>
#include <string_view>

#include "controls/inifile.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/settingsfiles.h"
#include "data/lookup_tables.h"
#include "data/lookups_periods.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "platform/gui/boxes.h"
#include "core/common/proxy_check.h"
#include "platform/runtime/strings.h"
#include "startwindows/bitmaps.h"
#include "core/settings/settings_writer.h"

namespace mv {

namespace gui = platform::gui;
using platform::Usual;

namespace {

// Lets the user edit the program options held in two INI files, the main one and a separate one
// for the proxy. The constructor fills the controls from both, putting defaults in place of
// missing values. Clicks on the access box are checked at once against the stored data and the
// number of users, but change only the box and its picture. PSHOK makes its checks first, then
// writes the options and updates the two settings the running program holds in memory. Cancelling
// writes none of the fields; the password buttons hand over to a command of the shell.
constexpr std::string_view kSetup = "Setup";
constexpr std::string_view kProxySection = "Lumo_PC";
constexpr std::string_view kProxyKey = "Proxy";
constexpr std::string_view kDefaultTextFont = "Trebuchet MS";
constexpr int64_t kDefaultTextFontSize = 9;
constexpr int64_t kDefaultGridFontSize = 8;

// Both helpers work out the file anew on each call, so the path follows the current school folder.
INIFILE mainIni() { return INIFILE(schoolIniFile()); }
INIFILE proxyIni() { return INIFILE(inSchoolRoot(proxySettingsFile())); }

// The whole number at the start of a field's text (0 for none).
int64_t numberOf(const QString& text) { return platform::VAL(text.toStdString()).asInteger(); }

// "Notenkennzeichnung" shown and stored with the decimal comma, whichever separator the file has or
// the user types: its readers parse the comma, and "4.1" would read as 4.
QString withDecimalComma(const std::string& value) {
  QString text = QString::fromStdString(platform::ALLTRIM(value));
  text.replace(QChar('.'), QChar(','));
  return text;
}

}  // namespace

SETUP::SETUP(WINSHELL* owner)
    : SETUP_VO(owner), shell_(*owner), help_(programFolder() + "Merovista.chm") {
  handle("PSHOK", &SETUP::PSHOK);
  handle("PSHCANCEL", &SETUP::PSHCANCEL);
  handle("PSHHILFE", &SETUP::PSHHILFE);
  handle("PSHIEPROXY", &SETUP::PSHIEPROXY);
  handle("PSHFONT", &SETUP::PSHFONT);
  handle("PSHPWLEHRKRAFT", &SETUP::PSHPWLEHRKRAFT);
  handle("PSHPWADMIN", &SETUP::PSHPWADMIN);
  help_.ENABLEHTMLHELP(true);
  ZUGANG_OK().IMAGE(BMPMRV_ZUGANG_OK().pixmap());
  ZUGANG_GESPERRT().IMAGE(BMPMRV_ZUGANG_GESPERRT().pixmap());
  SLEFONTBROWSER().TEXTLIMIT(2);
  // The limit and the picture belong together: two digits, so 99 is the largest table font size
  // that can be typed.
  SLEFONTBROWSER().PICTURE("99");
  SLENOTE().TEXTLIMIT(3);
  SLENOTE().PICTURE("9.9");

  const INIFILE ini = mainIni();
  // Only a stored 1 checks the box; 0, 2 or other numbers leave it empty.
  const auto checkedFor1 = [&](gui::CHECKBOX& box, std::string_view key) { box.CHECKED(ini.GETINT(kSetup, key) == 1); };

  int64_t sort = ini.GETINT(kSetup, "Sortierung");
  // 0 counts as the first sort order, so a fresh file shows a choice.
  if (sort == 0) sort = 1;
  RBDSORT1().PRESSED(sort == 1);
  RDBSORT2().PRESSED(sort == 2);
  // A number without a button, such as 3, leaves both buttons unpressed. It is remembered here so
  // that PSHOK writes 3 back unless the user picks an order.
  if (sort != 1 && sort != 2) otherSort_ = sort;

  checkedFor1(CHKMAXIMIERT(), "Maximized");
  checkedFor1(CHKSICHERUNG(), "Sicherung");
  checkedFor1(CHKSAVEWINDOW(), "Fenstersicherung");
  SLEFONTBROWSER().TEXTVALUE(QString::number(ini.GETINT(kSetup, "Schriftgroese_in_Tabelle")));
  SLEPROXY().TEXTVALUE(QString::fromStdString(proxyIni().GETSTRING(kProxySection, kProxyKey)));
  SLENOTE().TEXTVALUE(withDecimalComma(ini.GETSTRING(kSetup, "Notenkennzeichnung")));
  checkedFor1(CHKUPDATE(), "CheckUpdate");
  checkedFor1(CHKRSS(), "CheckRSS");
  checkedFor1(CHKEDITOR(), "Editor");
  checkedFor1(CHKTESSARON(), "Tessaron");
  checkedFor1(CHKEINLESEN(), "Einlesen");
  checkedFor1(CHKFREIGABE(), "Freigabe");
  // The picture must follow the box from the start; later changes go through release, lock and
  // refuseLock.
  showAccess(CHKFREIGABE().CHECKED());

  int64_t size = ini.GETINT(kSetup, "Schriftgroesse");
  if (size == 0) size = kDefaultTextFontSize;
  SLEFONTSIZE().TEXTVALUE(QString::number(size));
  std::string font = platform::ALLTRIM(ini.GETSTRING(kSetup, "Schrift"));
  if (font.empty()) font = kDefaultTextFont;
  SLEFONT().TEXTVALUE(QString::fromStdString(font));
}

void SETUP::showAccess(bool admitted) {
  if (admitted) {
    ZUGANG_OK().SHOW();
    ZUGANG_GESPERRT().HIDE();
  } else {
    ZUGANG_OK().HIDE();
    ZUGANG_GESPERRT().SHOW();
  }
}

void SETUP::BUTTONCLICK(gui::ControlEvent& event) {
  // The base class handles the event first; after that only the access box matters here, and its
  // state is already the one after the click.
  SETUP_VO::BUTTONCLICK(event);
  if (event.CONTROL() != &CHKFREIGABE()) return;
  if (CHKFREIGABE().CHECKED()) release();
  else lock();
}

// Opening access needs a school period and at least one pupil. A refusal takes the check mark back
// and leaves the picture as it was, since showAccess runs only after both tests pass.
void SETUP::release() {
  if (!EXISTSZEITABSCHNITT()) {
    CHKFREIGABE().CHECKED(false);
    return;
  }
  if (recordCount(pupilTablePath()) == 0) {
    SHOWATTENTION("Es sind noch keine Schüler vorhanden.\r\nLesen Sie zuerst die Schülerdaten aus VELMARKISTE ein.",
                  "Bitte beachten");
    CHKFREIGABE().CHECKED(false);
    return;
  }
  showAccess(true);
}

// Undoes the user's click: box and picture return to admitted before the message appears. Shared
// by lock, at the click, and PSHOK, which checks again at the moment of saving.
void SETUP::refuseLock() {
  CHKFREIGABE().CHECKED(true);
  showAccess(true);
  SHOWATTENTION("Es sind noch Anwender angemeldet. Sperrung nicht möglich!", "Hinweis");
}

void SETUP::lock() {
  // A count of 1 still lets the lock through; from 2 on it is refused.
  if (GETBENUTZERZAHL() > 1) {
    refuseLock();
    return;
  }
  showAccess(false);
}

// Every check that can refuse comes before the first write, so a refusal leaves the files and the
// settings in memory untouched and the dialog open.
void SETUP::PSHOK() {
  int64_t grid = numberOf(SLEFONTBROWSER().TEXTVALUE());
  // An empty field or 0 becomes 8. Sizes 1 to 5 are refused and the cursor returns to the field,
  // so 6 is the smallest size written.
  if (grid == 0) grid = kDefaultGridFontSize;
  if (grid >= 1 && grid <= 5) {
    SHOWATTENTION("Diese Schriftgröße ist zu klein!", "Info");
    SLEFONTBROWSER().SETFOCUS();
    return;
  }
  if (refuseProxyWithCredentials(SLEPROXY())) return;
  const INIFILE ini = mainIni();
  // Locking while someone logged in after the click would shut that user out in the middle of work.
  if (!CHKFREIGABE().CHECKED() && ini.GETINT(kSetup, "Freigabe") == 1 && GETBENUTZERZAHL() > 1) {
    refuseLock();
    return;
  }

  // One writer serves all the writes, so trouble is reported once by reportFailure at the end; the
  // dialog closes either way.
  SettingsWriter w;
  const auto writeBox = [&](std::string_view key, const gui::CHECKBOX& box) {
    w.writeInt(ini, kSetup, key, box.CHECKED() ? 1 : 0);
  };
  w.writeInt(ini, kSetup, "Schriftgroese_in_Tabelle", grid);
  // Windows that read this setting when they are built, such as the free table browser, use the
  // new size from their next opening.
  SETGLOBAL(key::BROWSERSCHRIFT, Usual(grid));
  writeBox("Maximized", CHKMAXIMIERT());
  writeBox("Sicherung", CHKSICHERUNG());
  writeBox("Fenstersicherung", CHKSAVEWINDOW());
  w.writeString(proxyIni(), kProxySection, kProxyKey, PROXY().toStdString());
  w.writeString(ini, kSetup, "Notenkennzeichnung", withDecimalComma(SLENOTE().TEXTVALUE().toStdString()).toStdString());
  writeBox("CheckUpdate", CHKUPDATE());
  writeBox("Freigabe", CHKFREIGABE());
  // Off is stored as 2 here, not 0 as for the other boxes; the constructor shows both as
  // unchecked.
  w.writeInt(ini, kSetup, "Editor", CHKEDITOR().CHECKED() ? 1 : 2);
  SETGLOBAL(key::LEDITOR, Usual(CHKEDITOR().CHECKED()));
  writeBox("Tessaron", CHKTESSARON());
  writeBox("Einlesen", CHKEINLESEN());
  writeBox("CheckRSS", CHKRSS());
  // Font name and size are written as a pair. A size field with no number, or 0, leaves the stored
  // pair as it is.
  if (const int64_t size = numberOf(SLEFONTSIZE().TEXTVALUE()); size > 0) {
    w.writeInt(ini, kSetup, "Schriftgroesse", size);
    w.writeString(ini, kSetup, "Schrift", SLEFONT().TEXTVALUE().toStdString());
  }
  // The remembered number is used only when neither button is pressed.
  const int64_t sort = RBDSORT1().PRESSED() ? 1 : RDBSORT2().PRESSED() ? 2 : otherSort_;
  w.writeInt(ini, kSetup, "Sortierung", sort);
  w.reportFailure();
  ENDDIALOG(0);
}

void SETUP::PSHCANCEL() { ENDDIALOG(2); }

void SETUP::PSHHILFE() {
  const platform::Status shown = help_.SHOW("Programm-Einstellungen");
  if (!shown) SHOWINFO(shown.message(), "Hinweis");
}

void SETUP::PSHIEPROXY() { takeSystemProxy(SLEPROXY()); }

void SETUP::PSHFONT() {
  gui::STANDARDFONTDIALOG dialog(this);
  // A font without a positive point size counts as no choice, which keeps PSHOK from meeting a
  // size it would skip.
  if (!dialog.SHOW() || dialog.FONT().PUNKTE() <= 0) return;  // cancelled: both fields stay
  SLEFONT().TEXTVALUE(dialog.FONT().FONTNAME());
  SLEFONTSIZE().TEXTVALUE(QString::number(dialog.FONT().PUNKTE()));
}

// Both password buttons send the same command; the number, 1 here and 2 below, tells them apart.
void SETUP::PSHPWLEHRKRAFT() { shell_.dispatch("NEUPASSWORT", Usual(int64_t{1})); }
void SETUP::PSHPWADMIN() { shell_.dispatch("NEUPASSWORT", Usual(int64_t{2})); }

}  // namespace mv
