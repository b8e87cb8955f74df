// DLGPWNEU: the school's modal password change (the behaviour is users/password_change_dialog.h's):
// the current password is checked by default against the password store, the mode's password (the
// administrator's in administrator mode), when its field is left.
// WINSHELL:NEUPASSWORT (1 the teachers' password, otherwise the administrator's) asks for
// confirmation, writes the store and, after an administrator change, puts the new password into CWP.
#pragma once

#include <string>

#include "users/dlgpwneu_vo.h"
#include "users/password_change_dialog.h"
#include "users/password_store.h"

namespace mv {

class WINSHELL;

class DLGPWNEU : public PasswordChangeDialog<DLGPWNEU_VO> {
 public:
  explicit DLGPWNEU(platform::gui::WINDOW* owner);
};

// WINSHELL:NEUPASSWORT.
void NEUPASSWORT(WINSHELL& shell, int which);

}  // namespace mv
