// SETUP: "Programm-Einstellungen", the administrator's school-wide program options. Every option is a
// key of [Setup] in the school's "Merovista.ini" (school root); the proxy is [Lumo_PC] "Proxy" of
// "LUMO_PC.ini" beside it. Opening reads them all; "Eingaben speichern" writes them all, changed or
// not, in a fixed order and ends with 0; "&Abbruch" (2) and the close box (0) write nothing.
//
// Reading: the 0/1 options are checked only for 1; "Sortierung" 0 or missing selects sort 1 (another
// number selects neither button and is written back unchanged); "Editor" is checked for 1;
// "Schriftgroese_in_Tabelle" is shown as read; "Schriftgroesse" 0 or missing shows 9, an empty
// "Schrift" "Trebuchet MS"; "Notenkennzeichnung" is shown with the decimal comma ("4,1"), as every
// reader of it parses it.
//
// Saving: the grid font size 0 (or an empty field) becomes 8; 1 to 5 is refused ("Diese Schriftgröße
// ist zu klein!", "Info"), and so is a proxy that carries a user name or password (it would lie in
// the clear in the shared "LUMO_PC.ini"); both leave the dialog open with nothing written. Locking
// the program (the release box unchecked while the file says "Freigabe" 1) counts the users again:
// while others are logged in the lock is refused as at the click. Otherwise the order is
// "Schriftgroese_in_Tabelle" (and BROWSERSCHRIFT at once), "Maximized", "Sicherung",
// "Fenstersicherung", the proxy, "Notenkennzeichnung" (trimmed, a typed "." as the comma), "CheckUpdate", "Freigabe", "Editor"
// (1 or 2, and LEDITOR at once), "Tessaron", "Einlesen", "CheckRSS", then, when the size is above 0,
// "Schriftgroesse" and "Schrift", last "Sortierung". A write that fails is told once; the dialog
// closes all the same.
//
// The release box: releasing needs an active report period (EXISTSZEITABSCHNITT tells why not) and
// pupils ("Bitte beachten"), else the box is unchecked again; locking is refused while another user
// is logged in ("Hinweis"). The access icon follows the box. The click writes nothing.
// The Internet-Explorer button takes the system's proxy (platform/os/system_proxy.h) into the field,
// asking first when the field holds one; the font button takes a font from the font dialog. The
// password buttons send NEUPASSWORT (1 teachers, 2 administrator) to the shell; "&Hilfe" opens the
// help file at "Programm-Einstellungen". None of them writes anything.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "core/shell/winshell.h"
#include "data/user_count.h"
#include "platform/gui/help_display.h"
#include "startwindows/setup_vo.h"

namespace mv {

class SETUP : public SETUP_VO {
 public:
  // owner: the shell window.
  explicit SETUP(WINSHELL* owner);

  void PSHOK();
  void PSHCANCEL();
  void PSHHILFE();
  void PSHIEPROXY();
  void PSHFONT();
  void PSHPWLEHRKRAFT();
  void PSHPWADMIN();
  void BUTTONCLICK(platform::gui::ControlEvent& event) override;

  QString PROXY() const { return SLEPROXY().TEXTVALUE(); }
  void PROXY(const QString& proxy) { SLEPROXY().TEXTVALUE(proxy); }

  const platform::gui::HELPDISPLAY& HELPDISPLAY() const { return help_; }

 private:
  void release();
  void lock();
  // Shows the access icon of the state: admitted (true) or locked out.
  void showAccess(bool admitted);
  // The lock refused: the box checked again, the admitted icon, the message.
  void refuseLock();
  WINSHELL& shell_;
  platform::gui::HELPDISPLAY help_;
  int64_t otherSort_ = 0;  // a stored "Sortierung" other than 1 and 2, written back unchanged
};

}  // namespace mv
