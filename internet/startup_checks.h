// The update look-ups of the administrator's start (section "Setup" "CheckUpdate" = 1), after the
// shell window is shown: WINSHELL:CHECKUPDATESTART asks the update server whether a newer program is
// there ("/updates/merovista9/" "version.inf", kept as "CheckUpdate.inf"), WINSHELL:
// CHECKUPDATEFORMULARESTART, when no program update was accepted (LUPDATEFOUND false), whether newer
// report forms are there ("/updates/zformulare9/" "Formularversion.inf", kept as
// "FormularCheckUpdate.inf"). Each offers the download, which opens the update wizard; the next start
// installs what a complete, signed download left (core/startup/update_install.h).
//
// Rules they keep:
//  - They block no longer than the HTTP layer's connect and low-speed time-outs (net::HttpLimits); a
//    server that cannot be reached ends them silently, and the start-up goes on.
//  - A description file arrives whole with a 2xx status or not at all, and an old local copy is
//    erased before the download, so neither an error page nor an earlier start's copy is compared.
//  - The forms check copies a waiting "Formularversion.inf" onto "version.inf" only when no program
//    update waits there (a "version.inf" newer than XQVERSION), so a downloaded program update keeps
//    its description.
#pragma once

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

// WINSHELL:CHECKUPDATESTART: false when no connection to the server came, else true (the shell
// window's stand-in); sets LUPDATEFOUND (true only when a newer version was offered and accepted,
// which runs WINSHELL:INETUPDATE).
platform::Usual CHECKUPDATESTART(WINSHELL& shell);
// WINSHELL:CHECKUPDATE: does nothing.
platform::Usual CHECKUPDATE(WINSHELL& shell);
// WINSHELL:CHECKUPDATEFORMULARESTART: false when no connection to the server came, else true; shows
// at most one box (the offer, which runs WINSHELL:INETUPDATEFORMULARE on Yes, or "Es wurden keine
// Versionsangaben zu den Formularen gefunden!" when no description came).
platform::Usual CHECKUPDATEFORMULARESTART(WINSHELL& shell);

// The start-up steps CHECKUPDATESTART and CHECKUPDATEFORMULARESTART with the sequencer.
void provideUpdateCheckSteps();

}  // namespace mv
