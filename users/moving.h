// Saving the pupil and class tables before an import, bringing the grades back after it, and moving a
// whole school to another computer.
//
// Saving (SAVENOTEN, SAVEKLASSEN; sent by the import of class data): "Schueler.dbf"/"Klassen.dbf"
// and their index are copied to "<Tabelle>_alt" and to a dated pair "<Tabelle>_DD_MM_YYYY__hh_mm_ss"
// in the data folder. Each copy is written under a temporary name, compared with its source and then
// renamed into place; a failure is returned (the import stops) and leaves the earlier copy as it was.
// A missing table saves nothing and succeeds.
//
// RESTORENOTEN (after the import read the pupils in again): for every pupil of "Schueler.dbf" whose
// BARCODE is in "Schueler_alt.dbf", the fields NOTE01 to NOTE50, GESPRAECH and ID_FORM are copied back
// by name (a saved table of another field order gives the same result), an empty saved value
// included; other pupils keep what the import gave them. It reads only a copy that SAVENOTEN made in
// this program run for this data folder, so an older import's copy never comes back. Each record is
// written under its lock; a record another workstation holds stops the run with a failure.
//
// Moving (UMZUGSICHERN, UMZUGEINLESEN; administrator menu "Weiteres" > "Computerumzug"): both are
// refused while anyone else is registered on any report period of the school.
//  - Moving out copies the school root into "<Laufwerk>:\MEROVISTA_Daten_GesamtBackup": the tree is
//    copied and checked into a staging folder on the drive and then takes the place of the entries of
//    the same name; the live "Merovista.ini" stays where it is and the folder gets a copy of it as
//    "Merovista_YYYYMMDD_HHMMSS.ini". A copy that fails changes neither the school nor the folder.
//  - Moving in copies the folder into a staging folder beside the school root, without "Update\",
//    the user table "MerovistaUser.dbf", a "Merovista.ini" and the lock files; only a complete copy
//    replaces the entries of the same name (the data folders keep their "MerovistaUser.INI"). Then the
//    table check runs and the program ends, asking for a restart.
#pragma once

#include <functional>

#include "platform/runtime/status.h"

namespace mv {

class WINSHELL;

platform::Status SAVENOTEN();
platform::Status SAVEKLASSEN();
platform::Status RESTORENOTEN();
void UMZUGSICHERN(WINSHELL& shell);
void UMZUGEINLESEN(WINSHELL& shell);

// The moment the saving and moving commands name their copies after.
struct MovingMoment {
  int year, month, day, hour, minute, second;
};
// Test seams: the clock (nullptr: the system's), and what ends the program after moving in
// (nullptr: the shell's FILEEXIT).
void setMovingClockForTesting(std::function<MovingMoment()> clock);
void setMovingRestartForTesting(std::function<void()> restart);
// Forgets which data folders were saved in this run (tests of a new run).
void forgetSavedTablesForTesting();

}  // namespace mv
