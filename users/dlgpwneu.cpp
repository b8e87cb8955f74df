// The password change (see dlgpwneu.h).
#include "users/dlgpwneu.h"

#include <QDialog>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "platform/gui/dialog_broker.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;

namespace {

std::string text(const gui::SINGLELINEEDIT& edit) { return edit.TEXTVALUE().toStdString(); }

// The password the logged-in user typed at the login: the administrator's in administrator mode.
PasswordKind modeKind() { return globalLogic(key::ADMIN) ? PasswordKind::Administrator : PasswordKind::Teacher; }

}  // namespace

DLGPWNEU::DLGPWNEU(gui::WINDOW* owner) : DLGPWNEU_VO(owner), help_(programFolder() + "Merovista.chm") {
  handle("PSHOK", &DLGPWNEU::PSHOK);
  handle("PSHCANCEL", &DLGPWNEU::PSHCANCEL);
  handle("PSHHELP", &DLGPWNEU::PSHHELP);
  currentCheck_ = [](const std::string& entry) { return verifyPassword(modeKind(), entry); };
  help_.ENABLEHTMLHELP(true);
  if (QDialog* d = dialog()) d->setWindowFlag(Qt::WindowCloseButtonHint, false);
  for (gui::SINGLELINEEDIT* e : {&SLEPWALT(), &SLEPWNEU(), &SLEPWNEU2()}) e->TEXTLIMIT(10);
  oDCPSHOK().DISABLE();
  SLEPWNEU().DISABLE();
  SLEPWNEU2().DISABLE();
  SLEPWALT().SETFOCUS();
}

std::string DLGPWNEU::PASSWORT() const { return text(SLEPWNEU()); }

void DLGPWNEU::EDITCHANGE(gui::ControlEvent& event) {
  DLGPWNEU_VO::EDITCHANGE(event);
  if (event.CONTROL() == &SLEPWNEU()) {
    SLEPWALT().DISABLE();
    evaluateOk(false);
  } else if (event.CONTROL() == &SLEPWNEU2()) {
    evaluateOk(true);
  }
}

void DLGPWNEU::EDITFOCUSCHANGE(gui::FocusChangeEvent& event) {
  DLGPWNEU_VO::EDITFOCUSCHANGE(event);
  if (event.GOTFOCUS) return;
  if (event.control == &SLEPWALT()) {
    checkCurrent();
  } else if (event.control == &SLEPWNEU()) {
    TXT3().CAPTION(QString::fromUtf8("2. Eingabe"));
    evaluateOk(false);
  }
}

void DLGPWNEU::checkCurrent() {
  if (recognised_) return;
  const std::string entry = text(SLEPWALT());
  if (platform::ALLTRIM(entry).empty()) return;  // nothing typed yet: the field was only passed
  if (currentCheck_(entry)) {
    recognised_ = true;
    TXT2().CAPTION(QString::fromUtf8("Neues Passwort?"));
    SLEPWNEU().ENABLE();
    SLEPWNEU2().ENABLE();
    return;
  }
  // The field is emptied before the box takes the focus, so leaving it for the box checks nothing.
  TXT2().CAPTION(QString::fromUtf8(".."));
  SLEPWALT().TEXTVALUE(QString());
  SHOWINFO("Falsches Passwort!", "Hinweis");
  SLEPWALT().SETFOCUS();
}

void DLGPWNEU::evaluateOk(bool fromSecond) {
  const std::string first = text(SLEPWNEU());
  const bool valid = recognised_ && first == text(SLEPWNEU2()) && platform::LEN(platform::ALLTRIM(first)) > 3;
  if (!valid) {
    oDCPSHOK().DISABLE();
    return;
  }
  oDCPSHOK().ENABLE();
  if (fromSecond) TXT3().CAPTION(QString::fromUtf8("2. Eingabe"));
}

void DLGPWNEU::PSHOK() {
  if (!oDCPSHOK().ISENABLED()) return;  // Enter on a greyed "&OK"
  ENDDIALOG(1);
}

void DLGPWNEU::PSHCANCEL() { ENDDIALOG(2); }

void DLGPWNEU::PSHHELP() {
  const platform::Status shown = help_.SHOW("Passwort");
  if (!shown) SHOWINFO(shown.message(), "Hinweis");
}

void NEUPASSWORT(WINSHELL& shell, int which) {
  const bool teachers = which == 1;
  std::string password;
  {
    DLGPWNEU dialog(&shell);
    dialog.CAPTION(QString::fromUtf8(teachers ? "Lehrkräfte-Passwort ändern" : "ADMIN-Passwort ändern"));
    dialog.SHOW();
    if (dialog.RESULT() != 1) return;
    password = padPassword(dialog.PASSWORT());
  }
  const std::string question = teachers ? "Soll dieses Passwort für die Lehrkräfte in Merovista eingetragen werden?"
                                        : "Soll dieses Passwort für den ADMIN in Merovista eingetragen werden?";
  if (!ASKCHOICE(question, "Passwort-Änderung", 1)) {
    SHOWINFO("Passworteintrag erfolgte NICHT!", "Hinweis");
    return;
  }
  const PasswordKind kind = teachers ? PasswordKind::Teacher : PasswordKind::Administrator;
  const platform::Status stored = storePassword(kind, password);
  if (!stored) {
    SHOWINFO("Datei kann nicht angelegt werden: " + platform::STR(stored.osCode(), 2, 0), "Hinweis");
    return;
  }
  // CWP holds the password of the mode the user logged in with; only a change of that one moves it.
  if (kind == modeKind()) SETGLOBAL(key::CWP, password);
  SHOWINFO(teachers ? "Neues Lehrkräfte-Passwort wurde eingetragen!" : "Neues Admin-Passwort wurde eingetragen!", "Hinweis");
}

}  // namespace mv
