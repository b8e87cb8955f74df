// The choice of a removable drive for saving (GETKOPIERZIEL) and the check that a drive can be read
// or written (DISK_OK), each with its German boxes. The drive-choice dialog itself (DLGKOPIERZIEL)
// is a window class of the backup subsystem; the shell opens it by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

// What the drive-choice dialog offers the core (implemented by its class): the chosen drive.
class DriveChoiceContract {
 public:
  virtual ~DriveChoiceContract() = default;
  virtual std::string ZIELDISK() const = 0;
};

// The removable drives ("E:\" ...), or every drive when there is none removable; the list the
// drive-choice dialog shows (kept process-wide by GETKOPIERZIEL). The root of the file system (the
// implicit C: on Linux, which only maps the "C:\" paths that settings store) is never offered: it is
// no medium to save onto.
std::vector<std::string> candidateDrives();
// Every drive but the root of the file system: the list of "alle Laufwerke anzeigen".
std::vector<std::string> allTargetDrives();
const std::vector<std::string>& kopierzielDrives();
// What the drive is chosen for, shown in the dialog ("" when the caller said nothing).
const std::string& kopierzielPurpose();
// The drive the dialog preselects ("E:\"), the first that the list holds of: the preferred drive
// (a letter or a root, "" for none: the restore names the drive of the last backup); while ISBACKUP
// is true the recorded backup drive ([Sicherheitskopie] "Laufwerk" of "VELMARK.INI" in the program folder, in
// the teacher edition of its "Tessaron.ini" in the school root); in the teacher edition the drive it
// runs from; the first removable drive; the first drive of the list. "" for an empty list.
std::string preselectedDrive(const std::vector<std::string>& listed, std::string_view preferred = {});
// The recorded backup drive's root ("E:\\") while ISBACKUP is true, else "".
std::string recordedBackupRoot();

// The letter of the drive the user chooses for saving, "" when there is none or the user cancels.
// purpose says in the dialog what the drive is for. No drive at all: a warning ("Wichtiger Hinweis")
// says that saving is not possible.
std::string GETKOPIERZIEL(std::string_view purpose = {});

// The folder (program form) can take new files: its nearest existing folder upwards is a folder (no
// file stands in the way) in which a file can be created. Checked before anything is written.
bool folderWritable(std::string_view folder);

// True when the drive named by the first character of the trimmed text holds a medium and, for mode
// "write" (any case), the medium is writable. After each of the first two failed checks a box asks
// for the medium ("Bitte Klassendiskette in Laufwerk X einlegen") or to remove the write protection
// ("Bitte Schreibschutz entfernen"); after the third the failure is reported and false returned.
bool DISK_OK(std::string_view drive, std::string_view mode);

}  // namespace mv
