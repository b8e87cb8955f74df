// DLGPASSWORT of xqadmin: the modal log-in over "dlgPasswort_vo" (171 x 72), behaving as the
// program's log-in (LoginDialog, users/login_dialog.h): the Windows user name (never editable), the
// password tested by the check block, three attempts. RESULT 1 accepted, 2 "Abbruch" or three wrong
// entries.
#pragma once

#include "tools/admin/dlgpasswort_vo.h"
#include "users/login_dialog.h"

namespace mv::xqadmin {

class DLGPASSWORT : public LoginDialog<DLGPASSWORT_VO> {
 public:
  using LoginDialog<DLGPASSWORT_VO>::LoginDialog;
};

}  // namespace mv::xqadmin
