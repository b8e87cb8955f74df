// The backup of the school's working data to a drive: the data folder of the active report period,
// the wording library and the forms, each as one archive protected with the backup password, in the
// set of the day's weekday (backup_sets.h). WINSHELL:BACKUP ("Weiteres" > "Sicherheitskopie" >
// "Schreiben", and the question at the last log-out) settles the drive; BACKUP_ZIP writes the set.
//
// What a backup guarantees:
//  - It refuses while another workstation is registered on the data folder, and without a backup
//    password (ZIPPW, "ZipPasswort" of the installation): no backup is written unencrypted.
//  - The new set is written into a folder beside the old one ("<Wochentag>.MRV.neu") and replaces it
//    only when every archive is complete and has been read back clean with the password; a backup that
//    fails or is cancelled on the way removes its folder, says which archive failed and why, and leaves
//    the old set of that weekday as it was. A wording or forms folder that does not exist has no archive.
//  - "Stand.txt", "__BACKUP.MRV" and [Sicherheitskopie] of "Merovista.ini" are written only for a set
//    that is complete. Nothing changes the current folder.
#pragma once

#include <string_view>

namespace mv {

// WINSHELL:BACKUP.
void BACKUP();
// WINSHELL:BACKUP_ZIP: writes the set to the drive of the letter given (its first character).
void BACKUP_ZIP(std::string_view drive);
// True when the drive named by the first character holds a readable volume; false for "".
bool DRIVE_READY(std::string_view drive);

}  // namespace mv
