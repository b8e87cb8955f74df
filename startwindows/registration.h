// The shell commands and window classes of the start dialogs, settings and information windows:
// HELPABOUTDIALOG (about box DLGHELPABOUT, after reading the form version), FREIERZUGRIFF (the free
// table browser DTWFREEBROWSER over a table the administrator chooses), SYSTEMINFO (DLGSYSINFO),
// EINRICHTEN (setup checklist DLGSTARTEINRICHTEN, centred), VERKNUEPFUNG (client setup DLGCLIENT) and
// SCHULNAME (DLGSCHULNAME); the window classes DLGSTART (start window, which the shell's openers
// create), DLGSTARTEINRICHTEN, DLGCLIENT, DLGHINWEIS (hint viewer; argument: the file to show),
// SETUP (program options, the administrator menu's "Programmeinstellungen"), DLGSCHULNAME (school
// name lines) and DLGHELPABOUT (about box); the start-up step SPLASHSCREEN of both editions.
// The other windows register here once they are built.
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerStartWindowCommands();

}  // namespace mv
