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
// drive-choice dialog shows (kept process-wide by GETKOPIERZIEL).
std::vector<std::string> candidateDrives();
const std::vector<std::string>& kopierzielDrives();
// The drive the dialog preselects while ISBACKUP is true: [Sicherheitskopie] "Laufwerk" of
// "VELMARK.INI" in the program folder, in the teacher edition that of its "Tessaron.ini" in the school
// root ("" when not set or not true).
std::string preselectedDrive();

// The letter of the drive the user chooses for saving, "" when there is none or the user cancels.
// No drive at all: a warning ("Wichtiger Hinweis") says that saving is not possible.
std::string GETKOPIERZIEL();

// True when the drive named by the first character of the trimmed text holds a medium and, for mode
// "write" (any case), the medium is writable. After each of the first two failed checks a box asks
// for the medium ("Bitte Klassendiskette in Laufwerk X einlegen") or to remove the write protection
// ("Bitte Schreibschutz entfernen"); after the third the failure is reported and false returned.
bool DISK_OK(std::string_view drive, std::string_view mode);

}  // namespace mv
