// The login dialog (see dlgpasswort.h).
#include "users/dlgpasswort.h"

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "platform/gui/dialog_broker.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;

namespace {

bool blank(const std::string& text) { return platform::ALLTRIM(text).empty(); }

}  // namespace

DLGPASSWORT::DLGPASSWORT(gui::WINDOW* owner) : DLGPASSWORT_VO(owner) {
  handle("PSHOK", &DLGPASSWORT::PSHOK);
  handle("PSHCANCEL", &DLGPASSWORT::PSHCANCEL);
  check_ = [](const std::string&, const std::string&) { return false; };
  SLEBENUTZER().TEXTLIMIT(15);
  SLEPASSWORT().TEXTLIMIT(10);
  oDCPSHOK().DISABLE();
  SLEBENUTZER().DISABLE();
  SLEPASSWORT().DISABLE();
  SLEPASSWORT().SETFOCUS();
  SCHULORT().CAPTION(QString::fromStdString(globalString(key::CSO)));
}

std::string DLGPASSWORT::BENUTZER() const { return SLEBENUTZER().TEXTVALUE().toStdString(); }

void DLGPASSWORT::BENUTZER(const std::string& user) {
  SLEBENUTZER().TEXTVALUE(QString::fromStdString(user));
  enableFields(true);  // as a change of the field
}

std::string DLGPASSWORT::PASSWORT() const { return SLEPASSWORT().TEXTVALUE().toStdString(); }

void DLGPASSWORT::SCHULE(const std::string& name) { SCHULNAME().CAPTION(QString::fromStdString(name)); }

void DLGPASSWORT::EDITCHANGE(gui::ControlEvent& event) {
  DLGPASSWORT_VO::EDITCHANGE(event);
  enableFields(event.CONTROL() == &SLEBENUTZER());
}

void DLGPASSWORT::enableFields(bool userChanged) {
  if (blank(BENUTZER()) || blank(PASSWORT()))
    oDCPSHOK().DISABLE();
  else
    oDCPSHOK().ENABLE();
  if (!userChanged) return;
  if (blank(BENUTZER())) {
    TXTPASSWORT().DISABLE();
    SLEPASSWORT().DISABLE();
  } else {
    TXTPASSWORT().ENABLE();
    SLEPASSWORT().ENABLE();
  }
}

void DLGPASSWORT::PSHOK() {
  if (!oDCPSHOK().ISENABLED()) return;  // Enter on a greyed "Ok"
  if (check_(BENUTZER(), PASSWORT())) {
    ENDDIALOG(1);
    return;
  }
  ++failures_;
  if (failures_ < 3) {
    SHOWATTENTION("Das Passwort ist fehlerhaft.\r\n" + std::to_string(failures_) + ". Versuch...", "Passwort-Eingabe");
    SLEPASSWORT().TEXTVALUE(QString());
    enableFields(false);
    SLEPASSWORT().SETFOCUS();
    return;
  }
  gui::DialogBroker::instance().messageBox(
      widget(), QString::fromUtf8("Passwort-Eingabe"),
      QString::fromUtf8("Das Passwort wurde 3 mal fehlerhaft eingegeben!\r\nDas Programm wird beendet..."),
      gui::BUTTONOKAY + gui::BOXICONHAND);
  PSHCANCEL();
}

void DLGPASSWORT::PSHCANCEL() { ENDDIALOG(2); }

}  // namespace mv
