// The texts that the backup and the restore tell, in the school program, the maintenance helper and
// the teacher edition alike: each written once here, named for the situation it reports.
#pragma once

#include <string>
#include <string_view>

namespace mv::backup_messages {

// The menu item needs a component this installation does not have.
inline constexpr std::string_view kNeedsDotNet =
    "Ohne installiertes .NET Framework 3.5 ist dieser Menüpunkt nicht durchführbar!";
inline constexpr std::string_view kNeedsTextControls =
    "Ohne installierte XQTextControls ist dieser Menüpunkt nicht durchführbar!";
// The teacher edition's form, which says where the components are installed.
inline constexpr std::string_view kNeedsTextControlsTeacher =
    "Ohne installierte XQTextControls ist dieser Menüpunkt nicht durchführbar!\r\nSiehe Menü Weiteres -> Extras";

// Drive A: the question before a backup to it, and the refusal.
inline constexpr std::string_view kAskFloppyAnyway =
    "Eine Sicherung auf Diskette ist zwar je nach Datenmenge\r\nmöglich, jedoch nicht mehr empfehlenswert.\r\n\r\n"
    "Eine Sicherung auf einen USB-Stick o.ä. ist besser!\r\n\r\nWollen Sie trotzdem auf Diskette sichern?";
inline constexpr std::string_view kFloppyRefused = "Sicherungen auf Diskette werden nicht mehr unterstützt!";

// No backup password is set up, so nothing is written or read unprotected.
inline constexpr std::string_view kNoBackupPassword =
    "Für die Sicherheitskopie ist kein Passwort eingerichtet (Einstellung \"ZipPasswort\" in \"Installation.ini\").\r\n"
    "Vorgang wird abgebrochen!";

// Other workstations are registered on the data folder.
inline constexpr std::string_view kBackupWhileOthersActive =
    "Es sind noch andere Anwender aktiv.\r\nBackUp im Moment nicht möglich!";
inline constexpr std::string_view kRestoreWhileOthersActive =
    "Es sind noch andere Anwender aktiv.\r\nEinlesen der Sicherheitskopie im Moment nicht möglich!";

// The drive (as the caller names it: "E:\" or "E") holds no medium / cannot be written.
inline std::string driveNotFound(std::string_view drive) { return "Laufwerk " + std::string(drive) + " nicht gefunden!"; }
inline std::string driveNotWritable(std::string_view root) {
  return "Auf Laufwerk " + std::string(root) + " kann nicht geschrieben werden!";
}
inline std::string notEnoughRoom(std::string_view root) {
  return "Nicht genügend Platz auf Laufwerk " + std::string(root) + " vorhanden!";
}
// The set's folder cannot take files; nothing was written.
inline std::string setFolderNotWritable(std::string_view folder) {
  return "In den Ordner " + std::string(folder) + " kann nicht geschrieben werden!\r\nEs wurde nichts gesichert.";
}
// A backup that failed on the way, with its cause; the weekday's earlier set is kept.
inline std::string backupFailed(std::string_view why) {
  return "Die Sicherheitskopie konnte nicht angelegt werden.\r\n" + std::string(why) +
         "\r\nDie bisherige Sicherung dieses Wochentags bleibt erhalten.";
}
// A restore that failed before the data were changed, with its cause.
inline std::string restoreFailed(std::string_view why) {
  return "Die Sicherheitskopie konnte nicht eingelesen werden.\r\n" + std::string(why) +
         "\r\nDie vorhandenen Daten sind unverändert.";
}

// The restore ends without reading anything (cancelled, or declined at the confirmation).
inline constexpr std::string_view kNothingRestored = "Es wird nichts eingelesen.";
// The set was not written with the school's backup password (or lacks its information file).
inline constexpr std::string_view kNotTheSchoolsSet =
    "Diese Sicherheitskopie wurde nicht mit dem Passwort der Schule angelegt. Es wird nichts eingelesen.";
// The chosen folder holds no data archive of a set.
inline constexpr std::string_view kNoBackupDataHere = "Im angegebenen Verzeichnis sind keine Daten für Merovista zu finden!";

}  // namespace mv::backup_messages
