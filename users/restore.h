// The restore of a backup set ("Weiteres" > "Sicherheitskopie" > "Lesen"): WINSHELL:RESTORE warns and
// runs RESTORE_ZIP, which lets the administrator choose the set (DLGRESTORE, or a folder of one's own
// with the folder picker), unpacks its archives over the data folder, "Formulierungen" and "Formulare"
// of the school root, and runs the table checks (FILECHECK, CHECK_FORMULIERUNGEN).
//
// What a restore guarantees:
//  - It refuses while other workstations are registered on the data folder, and holds the folder's
//    transition lock while it writes, so nobody logs in meanwhile. [Benutzer] "Zugang" is not touched:
//    the lock goes with the process, a "Nein" left by a kill would keep every teacher out.
//  - The confirmation names the set's date, time and report period, also for a folder of one's own.
//  - Only a set the backup can have written is taken: "__BACKUP.MRV" present and readable, and every
//    archive of the set protected with the backup password ZIPPW (AES, or traditional encryption in sets
//    of older installations). Any other set is refused before anything is staged ("Diese
//    Sicherheitskopie wurde nicht mit dem Passwort der Schule angelegt. Es wird nichts eingelesen.").
//  - Each archive is unpacked into a staging folder in its target's parent first; an archive that is
//    damaged, needs another password, holds an entry that would leave its folder (see
//    platform/zip/folder_zip.h) or does not fit the free room is refused there, and nothing is changed.
//  - Only when every archive is staged are the folders replaced, all three in one journaled replacement
//    (platform/os/replacement.h, journal in the school root): a failure or a cancel at any step puts
//    the old files back, and a kill leaves every folder either as it was or from the set, never a mix;
//    the next start (or the next restore) finishes or undoes it. The data folder's staging lies inside
//    it, the others' in the school root.
//  - The live "MerovistaUser.INI" and the transition lock file of the data folder stay; the archive's
//    copies are not taken. Nothing changes the current folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mv::platform::gui {
class WINDOW;
}

namespace mv {

// WINSHELL:RESTORE.
void RESTORE();
// WINSHELL:RESTORE_ZIP: restoreChosenSet for the program's data folder and school root, the program
// itself registered there, then the table checks (FILECHECK, CHECK_FORMULIERUNGEN).
void RESTORE_ZIP();

// Who restores where: the program and the maintenance helper restore the same way.
struct RestoreRequest {
  platform::gui::WINDOW* owner = nullptr;  // owner of the dialogs and the wait windows
  std::string dataFolder;                  // with trailing separator (CDATPFAD)
  std::string schoolRoot;                  // with trailing separator; holds "Formulierungen", "Formulare"
  // Live registrations on the data folder that belong to the caller (the program 1, the helper,
  // which never registers, 0); any beyond them refuse the restore.
  int64_t ownRegistrations = 1;
};

// The choice of a set and its restore: refuses without an existing data folder ("Für diese Schule
// ist kein Datenverzeichnis eingetragen.") and while others work on it, then DLGRESTORE (a weekday set
// of the drive, or a folder of one's own with the folder picker and the confirmation) and
// restoreBackupSet. True when the set was restored.
bool restoreChosenSet(const RestoreRequest& request);
// The restore of the set whose archives lie in archives (its "Daten" folder, or a folder of one's own;
// with trailing separator; the set's "__BACKUP.MRV" in its parent), with the guarantees of the file
// comment: refused without the backup password ZIPPW and for a set that is not the school's own;
// under the data folder's transition lock, the count test again, the recovery of an interrupted
// replacement in the data folder and the school root, staging, one journaled replacement. When the
// data folder's state key says "verschluesselt" (nobody logged in), the restored tables are
// enciphered (ZU(1)) before the lock goes. Tells the outcome ("Sicherheitskopie wurde eingelesen.", or
// the failed archive with its cause and "Die vorhandenen Daten sind unverändert."); true on success.
bool restoreBackupSet(const RestoreRequest& request, const std::string& archives);

// The point where a test may stop the restore before the replacement (false from the hook fails it
// there): "entpackt" after each archive is staged; folder is the target folder. The moves themselves
// answer to the replacement's hook (setReplacementHookForTesting).
using RestoreStepHook = std::function<bool(std::string_view step, std::string_view folder)>;
void setRestoreStepHookForTesting(RestoreStepHook hook);

}  // namespace mv
