// The teacher package: on a removable drive X the school builds a runnable teacher edition with its
// settings file, the report forms its pupils need, the wording library and the data of the active
// report period, the pupils and the texts sealed under the password the teacher is told.
//
//  - TESSARONKOMPLETT1 (administrator menu "Export: Tessaron mit Daten") runs TESSARONKOMPLETT with
//    mode 1; the start window's "Tessaron auf USB-Stick erzeugen" runs it with mode 0, which first
//    asks for the release ([Setup] "Tessaron" of "Merovista.ini" = 1).
//  - TESSARONKOMPLETT_V9, TESSARONKOMPLETT_ALT and TESSARON are the earlier forms of the package for
//    older teacher editions, reached by their event names only. One run with a table of differences
//    serves all four package commands (teacher_package.cpp).
//  - TESSARONFORMULARE lists the form files of the package.
//
// Layout on the drive (X:\ = the drive's folder, platform/os/paths.h):
//   X:\Tessaron\               program files, the twelve edition files ("Tessaron.EXE" is this
//                              program under the teacher edition's name), "Tessaron.ini",
//                              "Formularversion.dbf"; on Linux also the start script "Tessaron.sh"
//   X:\Tessaron\Formulare\     the forms of TESSARONFORMULARE
//   X:\Tessaron\Formulierungen\ "MRVTexte.dbf", "MRVTexte.cdx", the wording list "MRVTexte.lst" and
//                              the wording print "MRVTexte.rpt" (when the report folder has it)
//   X:\XQ-Export\Tessaron\     the fourteen data files: canon, classes, the texts sealed as
//                              "VERBAL.EX1"/".EX2"/".EX3", grade words, the pupils sealed as
//                              "Schueler.ex1"/".ex2", report periods, "Tessaron.ini"
//
// What a run guarantees:
//  - Every refusal (no release, other users, the confirmation, the form dialog or the password
//    declined, no drive, drive A) comes before anything is written.
//  - "Passwort" of every "Tessaron.ini" copy is a verifier of the trimmed password
//    (makePasswordVerifier), never the password in any form; the password is never shown.
//  - The fourteen data files are written into a staging folder beside X:\XQ-Export\Tessaron; the
//    sealed ones are read back from the drive and must open with the password to the data folder's
//    bytes; only then, and after the forms were copied, does the staged folder take the place of
//    X:\XQ-Export\Tessaron in one journaled replacement (platform/os/replacement.h). Any failure
//    leaves the earlier package's data as it was; a kill is undone by the next run.
//  - The closing boxes come only after a complete run. A failed data or forms save shows its
//    message, removes the run's temporary files and ends.
//  - The school's tables are only read; the data folder keeps only the copy of "Tessaron.ini". What
//    a killed run left there ("Schueler.ex1"/".ex2", "VERBAL.EX1"/".EX2"/".EX3", "Zeitabschnitt.dbf"/
//    ".cdx", the "X_" wording copies of TESSARON) is removed at the start of the next run.
//  - The shell window, hidden while the package is written, comes back on every way out (maximised
//    when [Setup] "Maximized" of "Merovista.ini" is "1"); outside administrator mode the start window
//    follows.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

platform::Usual TESSARONKOMPLETT1(WINSHELL& shell);
// mode 1 from the administrator menu, 0 from the start window; any mode but 1 asks for the release.
platform::Usual TESSARONKOMPLETT(WINSHELL& shell, const platform::Usual& mode);
platform::Usual TESSARONKOMPLETT_V9(WINSHELL& shell, const platform::Usual& mode);
platform::Usual TESSARONKOMPLETT_ALT(WINSHELL& shell);
platform::Usual TESSARON(WINSHELL& shell);

// The form files of the package: the DATEINAME of every form that a pupil of the data folder carries
// (ID_FORM not 0, in the order of first appearance, ids without a form record left out), then
// "WappenCL3.jpg", "Notenliste.lst", "Formulare.dbf", "Formulare.cdx",
// "Zertifikat_ProjektArbeit_BP2016.crd". formsFolder ends in a separator.
std::vector<std::string> TESSARONFORMULARE(std::string_view formsFolder);

// The files a killed package run may have left in the data folder; removed at each run's start.
const std::vector<std::string>& packageLeftovers();

// ---- for tests and the benchmark ----

// The time stamp of the folders moved aside (TIMESTAMP unless set; empty: TIMESTAMP again).
void setPackageTimestampForTesting(std::function<std::string()> clock);
// The free bytes of a drive root for the 70 MB check (LAUFWERKFREI unless set).
void setPackageFreeSpaceForTesting(std::function<uint64_t(std::string_view root)> query);

}  // namespace mv
