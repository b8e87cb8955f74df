// The global settings store: one process-wide table of values keyed by symbols. Every part of the
// program reads its paths, modes and display settings from here. Invariants: a key holds exactly one
// value; a missing key reads as NIL; replacing or removing a value drops the store's reference to it,
// so an object value (font, brush, window, class cache) is released once nothing else holds it.
// The store is safe to use from any thread; values are released outside its lock, so a destructor may
// read the store again.
//
// Every key in use is declared below in namespace mv::key with its meaning, its type (C text,
// L logic, N number, D date, A array, O object) and who sets it. "core" means the start-up or a
// command of the application core.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"

namespace mv {

// The value kept under key, or NIL when the key is absent. No side effect.
platform::Usual GETGLOBAL(platform::Symbol key);
// Stores value under key, adding the key when absent and replacing an earlier value (whose reference
// is dropped). Returns value.
platform::Usual SETGLOBAL(platform::Symbol key, platform::Usual value);
// Same effect as SETGLOBAL.
platform::Usual ADDGLOBAL(platform::Symbol key, platform::Usual value);
// Releases every value of the store (objects included) and empties it. Called on every path on which
// start-up ends the program, and at shut-down. Calling it on an empty store does nothing.
void AXITGLOBAL();

// Typed readers with the defaults the callers use for a missing key or a value of another kind.
std::string globalString(platform::Symbol key);      // "" unless a string
bool globalLogic(platform::Symbol key);              // false unless a logic value
int64_t globalInteger(platform::Symbol key);         // 0 unless a number (a float is truncated)
// The keys currently held, in no particular order (for the start-up report and tests).
std::vector<platform::Symbol> globalKeys();

namespace key {

// --- paths (C, each ends in exactly one separator; table file names are appended directly) ---
// Program folder. core; teacher edition: current folder at start.
inline const platform::Symbol CPRGPFAD{"CPRGPFAD"};
// Installation root of the administration tool: holds the template "000", the schools "001" ...,
// the school list and the administrator's password record. the administration tool.
inline const platform::Symbol CSTAMMVERZ{"CSTAMMVERZ"};
// School root: holds "Merovista.ini", "Zeitabschnitt.dbf", "FormularVersion.dbf", the user table;
// parent of the data folders. core (from "MerovistaStart.ini" or the common application-data
// folder); report-period activation sets it to GETROOT(CDATPFAD).
inline const platform::Symbol CINIPFAD{"CINIPFAD"};
// Data folder of the active report period. core ([Setup] "Datenverzeichnis"); period activation.
// The table engine's default folder follows it.
inline const platform::Symbol CDATPFAD{"CDATPFAD"};
// School root + "Report", + "Formulare", + "Update" (teacher edition: data folder + "Update"). core.
inline const platform::Symbol CREPPFAD{"CREPPFAD"};
inline const platform::Symbol CFORMPFAD{"CFORMPFAD"};
inline const platform::Symbol CUPDATEPFAD{"CUPDATEPFAD"};
// Temporary folder of the school. core.
inline const platform::Symbol CTEMPPFAD{"CTEMPPFAD"};
// L: true when "MerovistaStart.ini" named the school root, false for the default root. core.
inline const platform::Symbol MEROVISTASTARTDA{"MEROVISTASTARTDA"};
// C: file name of the main settings file, "Merovista.ini". core.
inline const platform::Symbol XQINIDATEI{"XQINIDATEI"};

// --- mode and user ---
// L: the teacher-input edition runs (program file named "TESSARON"). core.
inline const platform::Symbol LTESSARON{"LTESSARON"};
// L: administrator mode (switch "/Admin"); false in user mode and in the teacher edition. core.
inline const platform::Symbol ADMIN{"ADMIN"};
// C3: school number, "001" unless "/S:" names another. core.
inline const platform::Symbol CSCHULE{"CSCHULE"};
// C: the operating-system user name, trimmed; set before the login. core.
inline const platform::Symbol CUSERNAME{"CUSERNAME"};
// N: half-year (1 or 2) of the active report period, 0 until set. report-period activation.
inline const platform::Symbol NHALBJAHR{"NHALBJAHR"};
// L: an input window is open; the shell refuses to close meanwhile. input windows.
inline const platform::Symbol FENSTEROFFEN{"FENSTEROFFEN"};
// L: the wording library window is open. the wording library window.
inline const platform::Symbol FORMULIERUNGSFENSTER{"FORMULIERUNGSFENSTER"};
// O: the shell window. core.
inline const platform::Symbol OSHELL{"OSHELL"};

// --- program identity (C) ---
// Program version, e.g. "9.2.006". core.
inline const platform::Symbol XQVERSION{"XQVERSION"};
// Display name of the edition (captions, messages). core.
inline const platform::Symbol XQPRGNAME{"XQPRGNAME"};
// Window title: edition name, version and [Setup] "Zusatztitel" of the school's settings file. core.
inline const platform::Symbol XQTITEL{"XQTITEL"};
// Build date as fixed text, e.g. "16.05.2023". core.
inline const platform::Symbol ERSTELLUNGSDATUM{"ERSTELLUNGSDATUM"};
// Program file name written into the error log. core; the administration tool.
inline const platform::Symbol XQEXE{"XQEXE"};
// C10: installed form version, blank-padded. the shell's form-version reading.
inline const platform::Symbol CFORMULARVERSION{"CFORMULARVERSION"};
// C: the operating system's name. core.
inline const platform::Symbol MYOS{"MYOS"};
// C: news-feed address, an installation setting. core.
inline const platform::Symbol CRSS{"CRSS"};

// --- state flags (L) ---
// False from start-up; the service exit sets it so that the log-outs leave the data plain.
inline const platform::Symbol GLUPDATERAUS{"GLUPDATERAUS"};
// A program update was found and accepted in this run. the update check.
inline const platform::Symbol LUPDATEFOUND{"LUPDATEFOUND"};
// The editor choice. the program options.
inline const platform::Symbol LEDITOR{"LEDITOR"};
// Set by the teacher edition's backup and restore; the drive choice then preselects the saved drive.
inline const platform::Symbol ISBACKUP{"ISBACKUP"};
// Teacher edition with community-school data (first class has track 9291). core.
inline const platform::Symbol LGMS{"LGMS"};
// Grid row selection off. the class form assignment.
inline const platform::Symbol NOROWSELECT{"NOROWSELECT"};
// Special case of community-school class 9. the print tables.
inline const platform::Symbol LGMSKLASSE9SONDERFALL{"LGMSKLASSE9SONDERFALL"};

// --- login and secrets (C) ---
// Program password of the current mode, padded with blanks to 10: the password typed at log-in (in the
// teacher edition the package password, checked against the verifier GETPW returns); the password
// change. Never logged or shown.
inline const platform::Symbol CWP{"CWP"};
// The record of the user log that holds this work period (2 and up); written by the user log's
// log-in, read by its log-out. users.
inline const platform::Symbol ANMELDUNGRECORD{"ANMELDUNGRECORD"};
// School name and place ([Setup] "Schulname_Zeile1" and "Schulname_Zeile2"), filled by the login
// step. users.
inline const platform::Symbol CNS{"CNS"};
inline const platform::Symbol CSO{"CSO"};
// Password of the backup archives; an installation setting. core. Never logged or shown.
inline const platform::Symbol ZIPPW{"ZIPPW"};
// Password of the exchange archives; an installation setting. core. Never logged or shown.
inline const platform::Symbol ZIPPWEXPORT{"ZIPPWEXPORT"};

// --- display ---
// N: font size of the data grids; 10 when the setting is 0 or missing. core (GETBROWSERSCHRIFT);
// the program options.
inline const platform::Symbol BROWSERSCHRIFT{"BROWSERSCHRIFT"};
// O: font of the standard edits, "Courier New" 9 pt. core.
inline const platform::Symbol EDITFONT{"EDITFONT"};
// O: brush of a focused editable control, colour 158,211,253. core.
inline const platform::Symbol BRUSHFOCUS{"BRUSHFOCUS"};
// O: brush of unfocused and read-only controls. core.
inline const platform::Symbol BRUSHNOTFOCUS{"BRUSHNOTFOCUS"};
// O: brushes of grades 1 to 6 in wording lists: (0,255,0), (102,255,0), (204,255,0), (255,204,0),
// (255,102,0), (255,0,0). core.
inline const platform::Symbol NOTENFARBE1{"NOTENFARBE1"};
inline const platform::Symbol NOTENFARBE2{"NOTENFARBE2"};
inline const platform::Symbol NOTENFARBE3{"NOTENFARBE3"};
inline const platform::Symbol NOTENFARBE4{"NOTENFARBE4"};
inline const platform::Symbol NOTENFARBE5{"NOTENFARBE5"};
inline const platform::Symbol NOTENFARBE6{"NOTENFARBE6"};

// --- data caches and exchange (owned by the features named) ---
// O: the in-memory class list. the class look-ups.
inline const platform::Symbol GLKLASSENDBF{"GLKLASSENDBF"};
// A: grade values. the grade look-ups.
inline const platform::Symbol ANOTENWERT{"ANOTENWERT"};
// A: classes of an import; grade stock; text ids; class ids of texts. the data exchange.
inline const platform::Symbol AKLASSENIMPORT{"AKLASSENIMPORT"};
inline const platform::Symbol NOTENVORRAT{"NOTENVORRAT"};
inline const platform::Symbol AIDTEXTE{"AIDTEXTE"};
inline const platform::Symbol ATEXTEKLASSEN_ID{"ATEXTEKLASSEN_ID"};
// Print-table helpers of report printing.
inline const platform::Symbol GLPOSITION{"GLPOSITION"};
inline const platform::Symbol GLMEMOTEXT{"GLMEMOTEXT"};
inline const platform::Symbol GLAFAECHER{"GLAFAECHER"};
// A: tables delivered with the installation. the structure check.
inline const platform::Symbol FIXEDFILES{"FIXEDFILES"};
// Entry window helpers of report-card entry.
inline const platform::Symbol NDEZIMALNOTE{"NDEZIMALNOTE"};
inline const platform::Symbol GLTOP{"GLTOP"};
inline const platform::Symbol GGDG{"GGDG"};
inline const platform::Symbol GLPRAES{"GLPRAES"};

}  // namespace key
}  // namespace mv
