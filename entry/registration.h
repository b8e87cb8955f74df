// The shell commands and window classes of the report-card entry: ZEUGNIS opens the entry window
// DTAZEUGNIS after its checks (the data folder exists, a report period is active, the pupil table
// holds pupils), and the window class DTAZEUGNIS (entry/window/dtazeugnis.h); the window's print
// buttons and "Alle versetzt" go to their commands (entry/printing/entry_print.h). It also fills the
// text-entry dialog's spell-checker factory with the library wortlux beside the program
// (entry/texts/wortlux_spell_checker.h).
#pragma once

namespace mv {

class WINSHELL;

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerEntryCommands();

// The command "Zeugnis": reloads the class lists (HOLEKLASSEN); refuses with "Das Datenverzeichnis
// <folder> ist nicht vorhanden." ("Bitte beachten") when the data folder is missing; stops when no
// report period is active (EXISTSZEITABSCHNITT says so); warns "Es sind noch keine Schüler vorhanden.
// ..." ("Bitte beachten") and shows the start window again when the pupil table holds no record;
// otherwise opens DTAZEUGNIS with the shell as owner.
void ZEUGNIS(WINSHELL& shell);

}  // namespace mv
