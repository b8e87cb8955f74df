// DLGPWNEU: the modal password change. The current password is asked first; only when it has been
// recognised do the two entries of the new password open. RESULT 1 "&OK", 2 "&Abbruch"; the dialog
// has no close box and ends only through its buttons.
//
// How the entries are checked:
//  - The current password is checked by the check its creator gives (by default against the password
//    store, the mode's password: the administrator's in administrator mode) when its field is left, never while it is typed, so the
//    dialog tells nothing about the stored password's length. A wrong entry: "Falsches Passwort!",
//    the field is emptied and takes the focus again. Once recognised it is not asked again.
//  - "&OK" is enabled exactly while both new entries are identical and the first holds at least four
//    characters after leading and trailing blanks are removed. The fields take at most ten.
// WINSHELL:NEUPASSWORT (1 the teachers' password, otherwise the administrator's) asks for
// confirmation, writes the store and, after an administrator change, puts the new password into CWP.
#pragma once

#include <functional>
#include <string>

#include "platform/gui/help_display.h"
#include "users/dlgpwneu_vo.h"
#include "users/password_store.h"

namespace mv {

class WINSHELL;

class DLGPWNEU : public DLGPWNEU_VO {
 public:
  // Answers whether the entry is the current password.
  using CurrentCheck = std::function<bool(const std::string& entry)>;

  explicit DLGPWNEU(platform::gui::WINDOW* owner);
  // Replaces the check of the current password (an empty check is ignored).
  void setCurrentCheck(CurrentCheck check) {
    if (check) currentCheck_ = std::move(check);
  }

  // The first entry of the new password, as typed.
  std::string PASSWORT() const;
  // True once the current password has been recognised.
  bool recognised() const { return recognised_; }

  void EDITCHANGE(platform::gui::ControlEvent& event) override;
  void EDITFOCUSCHANGE(platform::gui::FocusChangeEvent& event) override;
  bool QUERYCLOSE() override { return false; }
  void PSHOK();
  void PSHCANCEL();
  void PSHHELP();

 private:
  void checkCurrent();
  void evaluateOk(bool fromSecond);

  bool recognised_ = false;
  CurrentCheck currentCheck_;
  platform::gui::HELPDISPLAY help_;
};

// WINSHELL:NEUPASSWORT.
void NEUPASSWORT(WINSHELL& shell, int which);

}  // namespace mv
