// The help menu's small commands and the service exit:
//  - XQHANDBUCH: asks (Yes preselected), then opens the edition's manual "merovista.pdf" or, in the
//    teacher edition, "tessaron.pdf" of the program folder (the build makes both from the HTML help); a
//    missing manual is said as HELPINDEX says a missing help file; where no program for PDF files can be
//    started, that is said and the same help is shown in the program's help window.
//  - XQINTERNET, INTERNETFORUM, INTERNETHELPDESK: ask (No preselected, so Enter opens nothing), then
//    open the maker's site, forum or help desk; INTERNETHOTLINE opens the hotline page without asking
//    (web_links.h says which settings name the hosts).
//  - FERNWARTUNG (and FERNWARTUNG_TSR of the teacher edition): starts the remote-support program
//    "nvstart.exe" of the program folder, or says that it is missing.
//  - SHOWPATCHES: the change list viewer DLGSHOWPATCHES, modal over the shell.
//  - TEXTCONTROLS: asks (No preselected), then opens the installer package "XQLibZeugClient.msi" of
//    the program folder, or says that it is missing.
//  - UPDATERAUS: the service exit, which ends the program without enciphering the data files
//    (GLUPDATERAUS true for the log-out). Since that leaves the pupils' data readable on the share, the
//    ordinary user's menu first asks for the administrator password (three tries). Then the question
//    "Service-Ausstieg" (No preselected); on Yes the shell's close check (an open input window refuses,
//    then "Programm wirklich beenden?"); a refused close sets the flag back, so a later ordinary exit
//    enciphers as usual.
// Programs and pages are handed to the desktop launcher and not waited for.
#pragma once

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

platform::Usual XQHANDBUCH(WINSHELL& shell);
platform::Usual XQINTERNET(WINSHELL& shell);
platform::Usual INTERNETFORUM(WINSHELL& shell);
platform::Usual INTERNETHELPDESK(WINSHELL& shell);
platform::Usual INTERNETHOTLINE(WINSHELL& shell);
platform::Usual FERNWARTUNG(WINSHELL& shell);
platform::Usual SHOWPATCHES(WINSHELL& shell);
platform::Usual TEXTCONTROLS(WINSHELL& shell);
platform::Usual UPDATERAUS(WINSHELL& shell);

// Registers these commands, GETXQFEEDS and the news step with the registries.
void registerHelpCommands();

}  // namespace mv
