// The two windows over the registrations of the data folder in use (CDATPFAD) in the user table
// "MerovistaUser.dbf" of the school root and its "MerovistaUser.INI":
//  - BENUTZERZAHL, "Info Benutzer" (WINSHELL:BENUTZER): one line per registered workstation,
//    "Angemeldet:\t<user>" or "Nicht angemeldet:\t<user>"; opening it writes the number of logged-in
//    users as [Benutzer] "UserZahl".
//  - BENUTZERINFO, the users window (WINSHELL:XQUSERINFO): the data folder, the count
//    (GETBENUTZERZAHL), the data lock "Zugang" and a grid of the registrations, with the buttons that
//    sign a workstation off or on, remove a registration and open the folder. "&Schließen" writes
//    "UserZahl" and, when a radio button is pressed, "Zugang".
// What keeps a working workstation safe: "Auswahl ABmelden" and "Auswahl löschen" refuse a registration
// whose live lock is held (the program of that user is running on that folder, this one included),
// since signing it off would let the next log-out encipher the data under it. A registration marked
// logged in whose lock nobody holds is stale (a program that stopped without its log-out): the grid's
// column "Zustand" marks it "veraltet", and it can be signed off and removed.
#pragma once

#include <memory>

#include "data/all_declarations.h"
#include "platform/gui/help_display.h"
#include "users/benutzerinfo_vo.h"
#include "users/benutzerzahl_vo.h"

namespace mv {

class WINSHELL;

class BENUTZERZAHL : public BENUTZERZAHL_VO {
 public:
  explicit BENUTZERZAHL(platform::gui::WINDOW* owner);
  void PSHCLOSE();
};

class BENUTZERINFO : public BENUTZERINFO_VO {
 public:
  explicit BENUTZERINFO(platform::gui::WINDOW* owner);
  ~BENUTZERINFO() override;

  void POSTINIT() override;
  void PSHABMELDEN();
  void PSHANMELDEN();
  void PSHKILL();
  void PSHEXPLORER();
  void PSHHELP();
  void PSHCLOSE();
  // Writes the number as [Benutzer] "UserZahl" of the data folder's "MerovistaUser.INI".
  void INIEINTRAG(int64_t count);
  // Fits the column of the field into the grid's free width (at least 10 pixels).
  void COLUMNWIDTHAUTO(platform::Symbol field);

  // The grid's table (null when the user table does not open).
  DBMEROVISTAUSER_VO* users() const { return users_.get(); }

 private:
  // True, after telling why, when the current registration is held live by a running program.
  bool refusedWhileLive(const char* action);
  void setCheckedIn(bool on);
  void recount();

  std::unique_ptr<DBMEROVISTAUSER_VO> users_;
  platform::gui::HELPDISPLAY help_;
};

// WINSHELL:BENUTZER and WINSHELL:XQUSERINFO.
void BENUTZER(WINSHELL& shell);
void XQUSERINFO(WINSHELL& shell);

}  // namespace mv
