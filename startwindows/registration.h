// The shell commands and window classes of the start dialogs, settings and information windows:
// HELPABOUTDIALOG (about box DLGHELPABOUT, after reading the form version), FREIERZUGRIFF (the free
// table browser DTWFREEBROWSER over a table the administrator chooses), SYSTEMINFO (DLGSYSINFO),
// EINRICHTEN (setup checklist DLGSTARTEINRICHTEN, centred), VERKNUEPFUNG (client setup DLGCLIENT) and
// SCHULNAME (DLGSCHULNAME); the window classes DLGSTART (start window, which the shell's openers
// create), DLGSTARTEINRICHTEN, DLGCLIENT, DLGHINWEIS (hint viewer; argument: the file to show),
// SETUP (program options, the administrator menu's "Programmeinstellungen"), DLGSCHULNAME (school
// name lines), DLGHELPABOUT (about box), DLGSYSINFO (system information), DLGSHOWPATCHES (change
// list viewer, which the help menu's SHOWPATCHES opens) and DTWFREEBROWSER (free table browser,
// administrator mode only); the start-up steps SPLASHSCREEN and OSVERSION (MYOS) of both editions.
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerStartWindowCommands();

}  // namespace mv
