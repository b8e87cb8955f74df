// The core's work on the settings files of a school and of the teacher edition: default files,
// grid font size, the teacher edition's password, the print lock, and the start-up decisions (release,
// data lock, waiting updates) as functions that say what to do; the start-up shows the boxes.
// All of them read the path keys of the settings store (CINIPFAD, CDATPFAD, CUPDATEPFAD, LTESSARON,
// ADMIN), so applyDirectories must have run.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv {

// The school's main settings file: CINIPFAD + "Merovista.ini".
std::string schoolIniFile();
// The edition's settings file in the school root: "Tessaron.ini" in the teacher edition, else
// "Merovista.ini".
std::string editionIniFile();
// "MerovistaUser.INI" of the data folder.
std::string userIniFile();

// Writes the default settings files that are missing: the school's "Merovista.ini" with [Setup]
// Maximized=1, Notenkennzeichnung=4,1 and an empty [Sicherheitskopie] Datum and Uhrzeit; then
// "MerovistaUser.INI" in the data folder with [Benutzer] UserZahl copied from "Merovista.ini" (0 when
// missing there). Existing files are left as they are. A failed write is returned.
platform::Status INIDATEI();
// Writes those defaults of "Merovista.ini" into file where the key is missing; other keys stay.
platform::Status writeMainDefaults(std::string_view file);

// Reads [Setup] "Schriftgroese_in_Tabelle" of the edition's settings file, takes 10 for 0, a missing
// key or a size no grid can show (outside 1..72), stores it under BROWSERSCHRIFT and returns it.
int GETBROWSERSCHRIFT();

// The teacher edition's password verifier: [Setup] "Passwort" of "Tessaron.ini" in CINIPFAD holds a
// crypto_pwhash_str verifier (Argon2id) of the package password with blanks at both ends removed,
// written when the package is built; the stick carries no readable password. When the key is blank,
// a verifier of the installation's default password (installation.h), or the verifier that took its
// place ("StandardpasswortHash"); "" when there is neither. The value is returned as stored: one that
// is not a verifier matches no password.
std::string GETPW();
// The installation's default password leaves its settings file as the other first passwords do: a
// clear "Standardpasswort" in "Installation.ini" (installationSettings().file) is replaced by its
// verifier under "StandardpasswortHash", which GETPW then takes. Ok when nothing clear is left; a file
// that cannot be written keeps the clear key and the failure is returned.
platform::Status retireDefaultPassword();
// A verifier of password, blanks at both ends removed (crypto_pwhash_str, interactive limits, its own
// random salt); "" when it cannot be made.
std::string makePasswordVerifier(std::string_view password);
// True when password, blanks at both ends removed, is the one of verifier (a malformed or empty
// verifier matches nothing).
bool matchesPasswordVerifier(std::string_view verifier, std::string_view password);
// Whether the text has the form of a verifier.
bool isPasswordVerifier(std::string_view text);

// The print lock in [Ausdruck] "ImDruck" of the school's "Merovista.ini", shared by all workstations.
platform::Status DRUCKSPERREN();  // "1"
platform::Status DRUCKFREI();     // "0"
bool ISDRUCKFREI();               // false only when "1"
// Whether this program's own print runs: set by DRUCKSPERREN, cleared by DRUCKFREI, in this process
// only. A window that must stay open while its print runs asks this, so another workstation's print or
// a "1" left behind by a program that ended during a print never holds it open.
bool ownPrintRunning();

// The text of missing print settings, or "" when all are there: [Setup] "Schulname_Zeile1".."3" (all
// three empty: "Schulname") and "Zeugnisdatum" of the edition's file in the parent of the data folder.
// The text begins "Folgende Vorgaben fehlen für den Zeugnisdruck:" + CR LF; each missing item + CR LF.
std::string missingVorgaben();

// Release check: true when the program must end because the school is not released ([Setup]
// "Freigabe" = 0) and the user is not the administrator.
bool releaseRefused();
inline constexpr std::string_view kReleaseRefusedText =
    "Merovista muss vom Zeugnis-Admin eingerichtet und zur Eingabe freigegeben werden. Erst danach ist "
    "eine Zeugniseingabe möglich. Die Freigabe ist noch nicht erfolgt. Deshalb wird das Programm nun "
    "beendet.";

// Data lock: true while [Benutzer] "Zugang" of "MerovistaUser.INI" is "Nein".
bool dataLocked();
// Administrator mode: sets a "Nein" back to "Ja"; true when it did.
bool releaseDataLock();

// The window title: edition name and version, and the school's [Setup] "Zusatztitel" when set:
// "Merovista 9.2.006 - Grundschule Musterstadt".
std::string XQTITEL();
// The shell caption: title + "             (Zeugnisabschnitt: " + [Setup] "Zeitabschnitt" with its first
// "_" turned into "/" and its second into two blanks + ")", and "   ADMINSTRATOR-Modus" in
// administrator mode.
std::string shellCaption(std::string_view title, std::string_view period, bool admin);

}  // namespace mv
