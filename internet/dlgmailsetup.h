// DLGMAILSETUP: "Mailversand einrichten", the school's SMTP account of section [Mail] of "Merovista.ini"
// (internet/mail_sending.h). It opens with the stored values, but the password edit opens empty with
// the placeholder "(gespeichert)" when one is stored: an empty password field keeps the stored password,
// which the test mail then uses. "Testmail versenden" sends a mail with the values as entered to the
// test recipient and saves nothing; "Speichern" writes Host, User, Port, PW, Adresse only when given,
// AdminName always and Sicherheit from the drop-down "Verschlüsselung", and ends with 1; "Abbrechen"
// ends with 2 and writes nothing.
#pragma once

#include <string>

#include "internet/dlgmailsetup_vo.h"

namespace mv {

class DLGMAILSETUP : public DLGMAILSETUP_VO {
 public:
  explicit DLGMAILSETUP(platform::gui::WINDOW* owner);

  void PSHTESTMAIL();
  void PSHSAVE();
  void PSHCANCEL();

 private:
  static std::string field(platform::gui::SINGLELINEEDIT& edit);
  // The typed password, or the stored one when the field is left empty.
  std::string password();
  std::string security();

  std::string storedPassword_;
};

}  // namespace mv
