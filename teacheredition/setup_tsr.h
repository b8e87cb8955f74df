// SETUP_TSR: "Programm-Einstellungen" of the teacher edition, opened by the dispatcher for the event
// SETUP_TSR (menu item 17894 and toolbar button 2). Its options are keys of [Setup] in "Tessaron.ini"
// of CINIPFAD; the proxy is [LUMO_PC] "Proxy" of "LUMO_PC.ini" beside it. Opening reads them; "&OK"
// writes them all; "&Abbruch" (result 2) and the close box write nothing.
//
// Reading: "Maximized", "Sicherung", "Fenstersicherung" tick their box only for 1; "Sortierung" 0 or
// missing selects sort 1; "Schriftgroese_in_Tabelle" is shown as the number read (0 when missing);
// the proxy and "Notenkennzeichnung" as text.
//
// Saving ("&OK"): the grid font size (digits only) 0 or empty becomes 8; below 6 it is refused
// ("Diese Schriftgröße ist zu klein!", "Info"), the focus goes into the field and nothing is written.
// A proxy that carries a user name or password is refused the same way ("Info"), as in the school's
// options: the settings file would hold the password in the clear. Otherwise, in this order:
// "Schriftgroese_in_Tabelle" (and BROWSERSCHRIFT at once), "Maximized", "Sicherung",
// "Fenstersicherung" (1 or 0), "Notenkennzeichnung" (trimmed, a typed "." as the decimal comma its
// readers parse), "Sortierung" (1 or 2) and the same digit under [Setup] "Sortierung" of
// "Merovista.ini" in CINIPFAD, the proxy. Every key is tried; when one write fails the dialog says
// once "Die Einstellungen konnten nicht vollständig gespeichert werden." with the reason ("Bitte
// beachten"). The dialog then ends with 1 and the shell's toolbar is shown.
//
// "Internet-Explorer-Proxy" takes the system's proxy (platform/os/system_proxy.h, without any user
// name or password): none: "Es ist kein Proxy im Internet Explorer eingetragen." ("Info"); an empty
// field takes it at once, a filled one only after Yes to "Soll die Proxy-Einstellung des
// Internet-Explorers eingetragen werden?" ("Abfrage", No preset). "&Hilfe" opens "Tessaron.chm" of
// the program folder at "Programm-Einstellungen". Neither writes anything.
#pragma once

#include <QString>

#include "platform/gui/help_display.h"
#include "teacheredition/setup_tsr_vo.h"

namespace mv {

class WINSHELL;

class SETUP_TSR : public SETUP_TSR_VO {
 public:
  // owner: the shell window.
  explicit SETUP_TSR(WINSHELL* owner);

  void PSHOK();
  void PSHCANCEL();
  void PSHHILFE();
  void PSHIEPROXY();

  const platform::gui::HELPDISPLAY& HELPDISPLAY() const { return help_; }

 private:
  WINSHELL* shell_;
  platform::gui::HELPDISPLAY help_;
};

}  // namespace mv
