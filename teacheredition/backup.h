// Backup and restore of the teacher edition: one set per weekday on a drive the teacher chooses,
//   <drive>:\XQ-Backups\Tessaron\<Wochentag>.TSR (the set folder)
// holding a copy of every file of the data folder (no folders), except that the pupil table, the
// text table and the kept copy of the texts ("Schueler", "Verbal", "Verbal_Original", with their
// memo and index files) lie only sealed under the log-in password (exchange/transfer_cipher.h:
// ".EX1" tables, ".EX3" memos, ".EX2" indexes), and the marker "__BACKUP.TSR" (date "DD.MM.YYYY",
// time "hh:mm:ss" and drive letter run together, 19 characters, no line end). [Sicherheitskopie]
// "Datum", "Uhrzeit" and "Laufwerk" of "Tessaron.ini" in the school root record the last backup.
//
// What a backup guarantees:
//  - The room the new set needs is counted before anything is written; the new set is built in a
//    staging folder beside the old one (in "Tessaron"): plain files copied and compared, the tables
//    sealed in a private folder beside the data folder and then copied in and compared, files of the
//    old set that the data folder no longer holds carried over, the marker last. Only then does it
//    take the old set's place, in one journaled replacement (platform/os/replacement.h): a kill leaves
//    the old set or the new one whole, never a plain table on the drive.
//  - Any failure names the file and the cause, keeps the old set and the settings and shows no
//    success box.
// What a restore guarantees:
//  - The chosen set is copied into a staging folder beside the data folder, opened there (the cipher
//    refuses a wrong password or a damaged file), and only then swapped into the data folder in one
//    journaled replacement (journal in the school root, which the start-up recovers): the data folder
//    holds the old files or the set's, whole. "MerovistaUser.INI", the lock files and the marker stay
//    out; files the set does not hold stay. Any failure leaves the data folder as it was. Then the
//    reorganisation (REORGANISATION_TSR) runs.
// Everything runs on the GUI thread; the boxes pass the dialog broker.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mv {

class WINSHELL;

// The names of the tables that a set holds sealed: their base names.
inline constexpr std::string_view kSealedTables[] = {"Schueler", "Verbal", "Verbal_Original"};
// The marker of a set.
inline constexpr std::string_view kTeacherBackupMarker = "__BACKUP.TSR";

// The set folder of a weekday name ("Montag") on the drive of root ("E:\"), with its separator.
std::string teacherBackupFolder(std::string_view driveRoot, std::string_view weekday);

// WINSHELL:BACKUP_TSR ("Weiteres" > "Sicherheitskopie" > "Schreiben", and the question at log-off).
void BACKUP_TSR(WINSHELL& shell);
// WINSHELL:BACKUP_ZIP_TSR: writes the set to the drive of the letter given; true when it was written.
bool BACKUP_ZIP_TSR(WINSHELL& shell, std::string_view drive);
// WINSHELL:RESTORE_TSR ("Lesen").
void RESTORE_TSR(WINSHELL& shell);
// WINSHELL:RESTORE_ZIP_TSR: reads a set of the drive back; true when the data folder was replaced.
bool RESTORE_ZIP_TSR(WINSHELL& shell, std::string_view drive);
// WINSHELL:BACKUPDATUM_TSR ("Backup-Info") and the box it shows.
void BACKUPDATUM_TSR(WINSHELL& shell);
void BACKUPDATUM_ZIP_TSR();

// Test seams: the free bytes of a drive root (an empty function: the drive's own), and a step hook
// called with the step's name ("kopiert <Datei>", "versiegelt <Datei>", "Marke", "bereitgestellt",
// "geoeffnet <Datei>", and "eingelesen" after the restore's swap, whose answer is not asked) whose
// false fails the run there.
void setTeacherBackupFreeRoomForTesting(std::function<uint64_t(std::string_view root)> room);
void setTeacherBackupStepHookForTesting(std::function<bool(std::string_view step)> hook);

}  // namespace mv
