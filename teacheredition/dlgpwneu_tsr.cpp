// The teacher edition's password change (see dlgpwneu_tsr.h).
#include "teacheredition/dlgpwneu_tsr.h"

#include <sodium.h>

#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "platform/runtime/strings.h"
#include "teacheredition/program_password.h"

namespace mv {

// Gives the shared password dialog its help file and a check that calls GETPW at each use instead
// of keeping a copy. NEUPASSWORT_TSR runs that dialog, asks for confirmation and has the new
// password stored together with the package password from CWP.
DLGPWNEU_TSR::DLGPWNEU_TSR(platform::gui::WINDOW* owner)
    : PasswordChangeDialog<DLGPWNEU_TSR_VO>(owner, CHECKPATH(programFolder()) + "Tessaron.chm",
                                            [](const std::string& entry) { return matchesPasswordVerifier(GETPW(), entry); }) {}

void NEUPASSWORT_TSR(WINSHELL& shell) {
  // Declared outside the block because the dialog is destroyed at the block's end, before the
  // question is asked.
  std::string password;
  {
    DLGPWNEU_TSR dialog(&shell);
    dialog.SHOW();
    if (dialog.RESULT() != 1) return;
    password = platform::ALLTRIM(dialog.PASSWORT());
  }
  if (!ASKCHOICE("Soll dieses Passwort in TESSARON eingetragen werden?", "Passwort-Änderung", 1)) {
    SHOWINFO("Passworteintrag erfolgte NICHT!", "Hinweis");
    // sodium_memzero is used since a compiler may drop a plain memset on a string about to be
    // destroyed.
    sodium_memzero(password.data(), password.size());
    return;
  }
  std::string transfer = platform::ALLTRIM(globalString(key::CWP));
  const platform::Status stored =
      storeProgramPassword(CHECKPATH(globalString(key::CINIPFAD)) + std::string(kTessaronIni), password, transfer);
  // Wiped before the status is looked at, so the failure path and the success path both leave with
  // cleared buffers.
  sodium_memzero(password.data(), password.size());
  sodium_memzero(transfer.data(), transfer.size());
  if (!stored) {
    SHOWATTENTION("Das neue Passwort konnte nicht eingetragen werden:\r\n" + stored.message(), "Hinweis");
    return;
  }
  SHOWINFO("Neues Passwort wurde eingetragen!", "Hinweis");
}

}  // namespace mv
