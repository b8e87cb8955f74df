// Reading the class package into the teacher edition (WINSHELL:IMPORT_MEROVISTA): the school wrote the
// tables of a report period onto a removable drive (the package folder "A:\" or X:\XQ-Export\Tessaron\);
// the teacher keeps a subset of its classes, and the edition's tables of those names are replaced.
//
// What a run guarantees:
//  - Nothing of the edition changes before the last question is answered with Yes, and nothing
//    changes at all unless the whole run succeeds: the package is copied into a fresh staging folder
//    beside the data folder; all fourteen files must be there; the sealed pupil pair and text tables
//    are opened there with the password of the log-in (CWP), which refuses a wrong password or a
//    damaged container; every table's header and the fields the run reads are checked; the class
//    choice and the clean-up of the unchosen classes work on the staged tables. Then one journaled
//    replacement (platform/os/replacement.h) swaps the data folder's files of those names and the
//    report-period table and settings file of the school root in; a failure puts all of them back, and
//    a kill is finished or undone by the next start (step WIEDERHERSTELLEN). The staging folder goes on
//    every way out (a killed run's is removed by the next start: it holds plain pupil data).
//  - Chosen entries map back to the class ids the entries were built from (by position), never by
//    taking the text apart at " (".
//  - The text table becomes the declared layout of the verbal table plus ID_KLASSE (VERBAL2), so
//    FACH_NR and NIVEAU (C3) are kept whole; every text gets its pupil's class, texts without a kept
//    pupil are dropped; "Verbal_Original.*" is a copy of the result.
//  - The period table and [Setup] "Zeitabschnitt" go to the school root (CINIPFAD); the package's
//    "Tessaron.ini" is not merged, so the teacher's own settings stay as they were.
//  - The package's drive becomes this run's edition drive (edition_drive.h), where the closing's
//    return set goes; the current directory is left alone.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

// The class choice entries, one per record of the class cache GLKLASSENDBF in its order: KLASSE
// trimmed, three blanks, "(", ES_KLASSE trimmed, ")". Empty without cache.
std::vector<std::string> GETKLASSEN1();
// The class ids of the cache records, parallel to GETKLASSEN1.
std::vector<int64_t> classCacheIds();

// ID_KLASSE of the first record of "Klassen.dbf" of the data folder whose KLASSE and ES_KLASSE,
// trimmed and in upper case, equal the two arguments trimmed and in upper case; 0 when none matches
// or the table does not open.
int64_t GETIDFROMKLASSEN(const std::string& klasse, const std::string& esKlasse);

// The fields of the text table after a package was read: the declared verbal layout with ID_KLASSE.
const std::vector<std::string>& verbal2FieldNames();
// Creates "Verbal2.dbf" with "Verbal2.fpt" in folder (with its separator) in that layout, replacing a
// table of that name, with the order "BARCODE" (key "BARCODE") in "Verbal2.cdx".
platform::Status createVerbal2(const std::string& folder);
// CREATE_VERBAL2: the same in the data folder.
void CREATE_VERBAL2();

// The package folder of a drive letter in program form: "A:\" for A, else X:\XQ-Export\Tessaron\.
std::string packageFolder(char letter);

// The fourteen files of a package folder, in the order of copying: the subject canon, the classes,
// the texts (sealed "VERBAL.EX1/.EX2/.EX3" when the folder holds "VERBAL.EX1", else the plain
// table), the grade words, the pupils (always sealed, "Schueler.ex1/.ex2"), the report periods and
// "Tessaron.ini". A package is read only in the forms the school edition writes: the pupils sealed,
// the texts sealed under the pupils' identity or plain beside them. A package whose pupils lie plain
// is refused with kPlainPupilsText before anything is copied.
std::vector<std::string> packageFiles(const std::string& folder);
inline constexpr const char* kPlainPupilsText =
    "Die Schülerdaten auf dem Laufwerk sind nicht verschlüsselt. Das Paket ist beschädigt oder stammt nicht aus "
    "MEROVISTA.";

// WINSHELL:IMPORT_MEROVISTA; fromStartup true when the start-up sends it (no pupils yet).
platform::Usual IMPORT_MEROVISTA(WINSHELL& shell, bool fromStartup);

// ---- for tests ----
// Where a run stands after its staging folder is complete and before the swap ("Geprueft": the
// package is copied, opened and checked; "Bereinigt": the unchosen classes are gone; "Tauschen":
// just before the replacement). A hook answering false fails the run there as a write failure would.
void setPackageStepHookForTesting(std::function<bool(const std::string& step)> hook);

}  // namespace mv
