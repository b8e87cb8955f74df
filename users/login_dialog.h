// LoginDialog: the behaviour of a log-in dialog over a generated class VO that has the controls
// SLEBENUTZER, SLEPASSWORT, TXTPASSWORT and PSHOK; the program's DLGPASSWORT and the administration
// tool's share it. It shows the Windows user name (never editable) and takes the password, which its
// check block tests. The first and second wrong entry are told ("Das Passwort ist fehlerhaft.\r\n1.
// Versuch...") and the field is emptied; the third ends the dialog as cancelled after its stop box.
// RESULT: 1 the password was accepted, 2 "Abbruch" or three wrong entries, 0 closed otherwise.
// Field enabling: "Ok" only while user name and password both hold more than blanks; the password
// field only while there is a user name, so an empty user name leaves "Abbruch" alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/messages/messages.h"
#include "platform/gui/dialog_broker.h"
#include "platform/runtime/strings.h"

namespace mv {

template <class VO>
class LoginDialog : public VO {
 public:
  using CheckBlock = std::function<bool(const std::string& user, const std::string& password)>;

  // Builds the controls; until CHECK is set every password is refused.
  explicit LoginDialog(platform::gui::WINDOW* owner) : VO(owner) {
    this->handle("PSHOK", &LoginDialog::PSHOK);
    this->handle("PSHCANCEL", &LoginDialog::PSHCANCEL);
    check_ = [](const std::string&, const std::string&) { return false; };
    this->SLEBENUTZER().TEXTLIMIT(15);
    this->SLEPASSWORT().TEXTLIMIT(10);
    this->oDCPSHOK().DISABLE();
    this->SLEBENUTZER().DISABLE();
    this->SLEPASSWORT().DISABLE();
    this->SLEPASSWORT().SETFOCUS();
  }

  std::string BENUTZER() const { return this->SLEBENUTZER().TEXTVALUE().toStdString(); }
  void BENUTZER(const std::string& user) {
    this->SLEBENUTZER().TEXTVALUE(QString::fromStdString(user));
    enableFields(true);  // as a change of the field: the window library reports only typing
  }
  // The password exactly as typed.
  std::string PASSWORT() const { return this->SLEPASSWORT().TEXTVALUE().toStdString(); }
  // An empty block is ignored.
  void CHECK(CheckBlock check) {
    if (check) check_ = std::move(check);
  }
  int failures() const { return failures_; }

  void EDITCHANGE(platform::gui::ControlEvent& event) override {
    VO::EDITCHANGE(event);
    enableFields(event.CONTROL() == &this->SLEBENUTZER());
  }

  void PSHOK() {
    if (!this->oDCPSHOK().ISENABLED()) return;  // Enter on a greyed "Ok"
    if (check_(BENUTZER(), PASSWORT())) {
      this->ENDDIALOG(1);
      return;
    }
    ++failures_;
    if (failures_ < 3) {
      SHOWATTENTION("Das Passwort ist fehlerhaft.\r\n" + std::to_string(failures_) + ". Versuch...", "Passwort-Eingabe");
      this->SLEPASSWORT().TEXTVALUE(QString());
      enableFields(false);
      this->SLEPASSWORT().SETFOCUS();
      return;
    }
    platform::gui::DialogBroker::instance().messageBox(
        this->widget(), QString::fromUtf8("Passwort-Eingabe"),
        QString::fromUtf8("Das Passwort wurde 3 mal fehlerhaft eingegeben!\r\nDas Programm wird beendet..."),
        platform::gui::BUTTONOKAY + platform::gui::BOXICONHAND);
    PSHCANCEL();
  }
  void PSHCANCEL() { this->ENDDIALOG(2); }

 private:
  static bool blank(const std::string& text) { return platform::ALLTRIM(text).empty(); }

  void enableFields(bool userChanged) {
    if (blank(BENUTZER()) || blank(PASSWORT()))
      this->oDCPSHOK().DISABLE();
    else
      this->oDCPSHOK().ENABLE();
    if (!userChanged) return;
    if (blank(BENUTZER())) {
      this->TXTPASSWORT().DISABLE();
      this->SLEPASSWORT().DISABLE();
    } else {
      this->TXTPASSWORT().ENABLE();
      this->SLEPASSWORT().ENABLE();
    }
  }

  uint8_t failures_ = 0;
  CheckBlock check_;
};

}  // namespace mv
