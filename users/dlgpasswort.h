// DLGPASSWORT: the modal login dialog of both editions over "DLGPASSWORT", with the behaviour of
// LoginDialog (users/login_dialog.h): the Windows user name (never editable), the password tested by
// the check block, three attempts. It shows the school's name and place too (SCHULORT shows CSO).
#pragma once

#include <string>

#include "users/dlgpasswort_vo.h"
#include "users/login_dialog.h"

namespace mv {

class DLGPASSWORT : public LoginDialog<DLGPASSWORT_VO> {
 public:
  explicit DLGPASSWORT(platform::gui::WINDOW* owner);

  void SCHULE(const std::string& name);
};

}  // namespace mv
