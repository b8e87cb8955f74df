// The backup sets on a drive, as the backup writes them and the restore reads them:
//   the set folder <drive root>XQ-Backups\Merovista\<period folder>\<weekday>.MRV, holding
//     "__BACKUP.MRV"   date (10), time (8), drive letter (1) and program version, no line end
//     "Daten", with    "Merovista_Komplett.zip" (the data folder), "Merovista_Formulierungen.zip" (the
//                      wording library), "Merovista_Formulare.zip" (the forms) and "Stand.txt"
// The period folder is the trimmed PFAD of the active report period, the weekday one of the German
// names "Montag" ... "Sonntag" whatever the system's language. Names are found without regard to case.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/date.h"

namespace mv {

inline constexpr std::string_view kBackupRootFolder = "XQ-Backups";
inline constexpr std::string_view kBackupProgramFolder = "Merovista";
inline constexpr std::string_view kBackupDataFolder = "Daten";
inline constexpr std::string_view kBackupInfoFile = "__BACKUP.MRV";
inline constexpr std::string_view kBackupStampFile = "Stand.txt";
inline constexpr std::string_view kDataArchive = "Merovista_Komplett.zip";
inline constexpr std::string_view kWordingArchive = "Merovista_Formulierungen.zip";
inline constexpr std::string_view kFormsArchive = "Merovista_Formulare.zip";
inline constexpr std::string_view kBackupSection = "Sicherheitskopie";

// "Montag" for 1 ... "Sonntag" for 7; "" otherwise.
std::string backupWeekdayName(int tag);
// 1 (Monday) ... 7 (Sunday) of a date; 0 for the empty date.
int weekdayOf(platform::Date date);
// The set folder of a weekday (1-7) on the drive of root ("E:\"), with a trailing separator.
std::string backupSetFolder(std::string_view driveRoot, std::string_view periodFolder, int tag);
// The trimmed PFAD of the active report period ("" without one).
std::string backupPeriodFolder();

// What "__BACKUP.MRV" of a set folder says: its date and time (characters 1-10 and 11-18 of the
// first 20 bytes); both empty when the file is missing or shorter.
struct BackupInfo {
  std::string date;
  std::string time;
  bool found = false;
};
BackupInfo readBackupInfo(std::string_view setFolder);

// The moment a backup takes for its texts: the date and the time of day as "HH:MM:SS".
struct BackupMoment {
  platform::Date date;
  std::string time;
};
BackupMoment backupNow();
// Puts a clock of the test's in place (an empty function: the system clock again).
void setBackupClockForTesting(std::function<BackupMoment()> clock);

// A box with the stop icon and OK.
void showStop(std::string_view caption, std::string_view text);

}  // namespace mv
