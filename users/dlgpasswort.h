// DLGPASSWORT: the modal login dialog of both editions. It shows the Windows user name (never
// editable), the school's name and place, and takes the password, which its check block tests. The
// first and second wrong entry are told ("Das Passwort ist fehlerhaft.\r\n1. Versuch...") and the field
// is emptied; the third ends the dialog as cancelled after its stop box. RESULT: 1 the password was
// accepted, 2 "Abbruch" or three wrong entries, 0 closed otherwise; the caller treats every value but 1
// as a cancelled login.
// Field enabling: "Ok" only while user name and password both hold more than blanks; the password
// field only while there is a user name, so an empty user name leaves "Abbruch" alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "users/dlgpasswort_vo.h"

namespace mv {

class DLGPASSWORT : public DLGPASSWORT_VO {
 public:
  using CheckBlock = std::function<bool(const std::string& user, const std::string& password)>;

  // Builds the controls; the default check block refuses every password. SCHULORT shows CSO.
  explicit DLGPASSWORT(platform::gui::WINDOW* owner);

  std::string BENUTZER() const;
  void BENUTZER(const std::string& user);
  // The password exactly as typed.
  std::string PASSWORT() const;
  void CHECK(CheckBlock check) {
    if (check) check_ = std::move(check);
  }
  void SCHULE(const std::string& name);
  int failures() const { return failures_; }

  void EDITCHANGE(platform::gui::ControlEvent& event) override;
  void PSHOK();
  void PSHCANCEL();

 private:
  void enableFields(bool userChanged);

  uint8_t failures_ = 0;
  CheckBlock check_;
};

}  // namespace mv
