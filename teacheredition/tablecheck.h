// The teacher edition's own table check and reorganisation, run at every start and from its menu
// "Weiteres" ("Datenbanken überprüfen", "Daten reorganisieren"), and after a restore.
//  - FILECHECK_TSR brings the edition's eight tables to their declared structure (DBCHECK of
//    datacheck/structure_check.h, which creates a missing table and upgrades one of another layout,
//    keeping the fields of the same name); FIXEDFILES starts empty, so every table is checked again.
//  - REORGANISATION_TSR packs the pupil, class and text tables and the wording library, each held
//    exclusively, by the engine's pack that writes the kept records to a new file and puts it in place
//    in one rename, rebuilds all their orders, and then gives every text whose memo is empty or only
//    blanks a single blank (the memo pass of datacheck/memo_fill.h, on the text table held exclusively).
// A table another program holds cannot be had exclusively: it is named in a box ("Es ist ein Problem
// beim Reorganisieren der folgenden Datei aufgetreten:") and left whole, and the run goes on with the
// next one. A missing table is left to the table check. Everything runs on the GUI thread.
#pragma once

#include <string>
#include <vector>

namespace mv {

class WINSHELL;

// The eight tables of the check, as full paths, in their order.
std::vector<std::string> teacherCheckedTables();
// The four tables of the reorganisation, as full paths, in their order.
std::vector<std::string> teacherReorganisedTables();

// WINSHELL:FILECHECK_TSR. shell may be null (the wait window then has no owner).
void FILECHECK_TSR(WINSHELL* shell);
// WINSHELL:REORGANISATION_TSR. True when every table was packed and reindexed and every text filled.
bool REORGANISATION_TSR(WINSHELL* shell);
// WINSHELL:REORGANISATIONSTART_TSR: the start-up's form; it only runs REORGANISATION_TSR.
bool REORGANISATIONSTART_TSR(WINSHELL* shell);

}  // namespace mv
