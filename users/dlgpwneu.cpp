// The password change (see dlgpwneu.h).
#include "users/dlgpwneu.h"

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "platform/gui/dialog_broker.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace {

// The password the logged-in user typed at the login: the administrator's in administrator mode.
PasswordKind modeKind() { return globalLogic(key::ADMIN) ? PasswordKind::Administrator : PasswordKind::Teacher; }

}  // namespace

DLGPWNEU::DLGPWNEU(platform::gui::WINDOW* owner)
    : PasswordChangeDialog<DLGPWNEU_VO>(owner, programFolder() + "Merovista.chm",
                                        [](const std::string& entry) { return verifyPassword(modeKind(), entry); }) {}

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
