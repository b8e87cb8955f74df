// What frames each run of the teacher edition: the log-on that deciphers the data at rest, the
// log-off that enciphers them again (after the return of the entries), the test for an empty pupil
// table that makes the start-up offer the class package, the information dialog at start-up and the
// hint to detach a stick properly at the end.
//
// What it guarantees:
//  - The data lie enciphered between runs under keys from the log-in password (at_rest_key.h); a run
//    of the enciphering that a kill stopped is finished before anything else (users/enciphering.h),
//    so every table is whole plain or whole enciphered.
//  - A log-on whose deciphering fails ends the program with the reason: the table check must never
//    make new empty tables beside enciphered ones (the log-off would then encipher those over them).
//  - A log-off whose enciphering fails says so; the program still ends.
// The start-up and close sequences (core/startup/sequencer.h) call these through their steps.
#pragma once

#include <functional>
#include <string>

namespace mv {

class WINSHELL;

// WINSHELL:ANMELDUNG_TSR: [Benutzer] "UserZahl" = 1 in "Tessaron.ini" of the school root, then the
// deciphering of the data at rest when they lie enciphered. False (after the box) when the program
// must end.
bool ANMELDUNG_TSR();
// WINSHELL:ABMELDUNG_TSR: "UserZahl" = 0; unless [Setup] "Sicherung" says otherwise the backup question
// and on Yes BACKUP_TSR; then, unless GLUPDATERAUS is set (the service exit), the enciphering.
void ABMELDUNG_TSR(WINSHELL* shell);
// WINSHELL:CHECKNEUSTART_TSR: the records of "Schueler.dbf" of the data folder, opened shared,
// deleted ones hidden; 0 when there is no such table.
int CHECKNEUSTART_TSR();
// WINSHELL:CHECKINFO: DLGINFO unless [System] "InfoAnzeige" of the program folder's "Tessaron.ini" is
// not 0; "Ja" opens the information page.
void CHECKINFO(WINSHELL& shell);
// WINSHELL:USBHINWEIS: the hint when the edition runs from a drive other than C.
void USBHINWEIS();
// The start-up's first-run step: with no pupils, the class package is read (the reading's seam);
// when pupils came, "Sie können nun mit der Noteneingabe beginnen." and the report-card entry.
void firstStartTsr(WINSHELL& shell);

// The edition's information page: [Installation] "TessaronInfoseite" of the program folder's
// "Installation.ini", else the delivered address.
std::string teacherInfoPage();
// Opens the web page in the browser (the opener seam, else the system's through platform/os/launcher.h);
// the outcome is not looked at.
void openTeacherWebPage(const std::string& address);
// The drive letter the edition runs from ("C" when its folder lies on no other drive).
std::string programDrive();

// Seams. The reading of the class package (IMPORT_MEROVISTA of the package reading) with its
// argument; unset, the first start reads nothing. The opening of a web page in the browser (the
// system's, unset). The edition's drive (unset: the drive whose folder holds the program folder).
void setClassPackageImport(std::function<void(WINSHELL& shell, bool firstStart)> import);
void setWebPageOpener(std::function<void(const std::string& address)> opener);
void setProgramDriveSource(std::function<std::string()> source);

}  // namespace mv
