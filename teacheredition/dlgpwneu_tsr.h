// DLGPWNEU_TSR: the teacher edition's password change ("Passwort ändern", the behaviour of
// users/password_change_dialog.h over DLGPWNEU_TSR_VO): the old password is checked against the
// verifier of "Tessaron.ini" (GETPW) when its field is left; help "Tessaron.chm" of the program folder.
//
// WINSHELL:NEUPASSWORT_TSR (menu item 17928): the dialog; "&Abbruch" ends with nothing changed. Then
// "Soll dieses Passwort in TESSARON eingetragen werden?" ("Passwort-Änderung"): No gives
// "Passworteintrag erfolgte NICHT!" ("Hinweis") and nothing is stored; Yes stores the new password
// (blanks at both ends removed, as the verifier takes it) with the package password of CWP sealed
// under it (program_password.h) and says "Neues Passwort wurde eingetragen!" ("Hinweis"). CWP keeps the
// package password: the transfer files and the data at rest stay under it, and a second change in the
// same run checks the old password against the new verifier. A failed write is told with its reason
// and leaves the file as it was.
#pragma once

#include "teacheredition/dlgpwneu_tsr_vo.h"
#include "users/password_change_dialog.h"

namespace mv {

class WINSHELL;

class DLGPWNEU_TSR : public PasswordChangeDialog<DLGPWNEU_TSR_VO> {
 public:
  explicit DLGPWNEU_TSR(platform::gui::WINDOW* owner);
};

void NEUPASSWORT_TSR(WINSHELL& shell);

}  // namespace mv
