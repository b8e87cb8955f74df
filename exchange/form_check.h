// FORMULAREZUGEORDNET: before a package for the teacher edition is built, the pupils of the data
// folder are checked for a report form, and a text report names the classes of the pupils without one.
//
// The report "Überprüfung_Formularzuordnung.txt" in the school root (CINIPFAD) is Windows-1252 text,
// every line ended by CR LF, a blank line holding one blank: the 25 fixed lines (the warning, the
// date line "Ausgeführt am: DD.MM.YYYY   HH:MM:SS", a blank line), one line per class of a pupil
// without a form, a closing blank line. It is rewritten whole by each check (temporary file, then
// renamed), so a reader never sees half of one.
//
// Rules it keeps:
//  - Pupils are read shared, in the order the table opens (no index order), deleted records skipped.
//  - A pupil without a form (ID_FORM 0) counts as missing; its class name (GETKLASSEFROMID, as the
//    class table holds it, "" for an unknown class) is written unless it equals the name written last
//    (at first ""), so classes whose pupils are not adjacent can appear more than once.
//  - A progress box "Überprüfung läuft..." without cancel button runs through the pupils with the
//    text "Bitte warten...".
//  - The check shows no message; a report that cannot be written leaves the result as it is.
#pragma once

#include <functional>
#include <string>

namespace mv {

class DLGPROGRESS;

// The report's path: CINIPFAD + "Überprüfung_Formularzuordnung.txt".
std::string formCheckReportPath();

// True when no pupil of the data folder lacks a report form. Writes the report either way.
bool FORMULAREZUGEORDNET();

// For tests: called with the progress box after each update of the check.
void setFormCheckProgressHookForTesting(std::function<void(DLGPROGRESS& box, uint64_t record)> hook);

}  // namespace mv
