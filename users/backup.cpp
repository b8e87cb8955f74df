// The backup (see backup.h).
#include "users/backup.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/common/drive_choice.h"
#include "core/common/fileutils.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "core/startup/directories.h"
#include "core/startup/file_recovery.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "platform/os/drives.h"
#include "platform/os/nocase.h"
#include "platform/os/replacement.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "users/backup_messages.h"
#include "users/backup_sets.h"
#include "users/zip_commands.h"
#include "platform/os/win_errors.h"

namespace mv {

namespace fs = std::filesystem;
using platform::ALLTRIM;
using platform::Status;
using platform::UPPER;
namespace msg = backup_messages;

namespace {

// The plain files directly in a folder (no folders, no hidden files) and their bytes in all.
uint64_t plainFilesSize(const fs::path& folder, size_t& count) {
  // Called by BACKUP_ZIP for the data folder: a count of 0 ends the backup, and the byte total is
  // compared with the free room on the drive. Names that begin with "." are in neither figure, so
  // a folder that holds only such files counts as empty.
  uint64_t total = 0;
  count = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(".") || !it->is_regular_file(ec)) continue;
    ++count;
    total += it->file_size(ec);
  }
  return total;
}

bool writeText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so a write that fails only at this point still shows in the stream
  // state tested next.
  out.close();
  return bool(out);
}

// Puts the new set in the place of the old one in one journaled replacement (journal in the period's
// folder): a kill leaves the old set or the new one, and the next backup finishes or undoes it.
Status replaceSet(platform::StagingFolder& work, const fs::path& set) {
  // The journal lies in the period's folder, the parent of the set. BACKUP_ZIP hands the same
  // folder to RECOVERREPLACEMENTS before its next run, so the two must stay in step or an
  // interrupted exchange would not be found.
  platform::Replacement replacement(set.parent_path());
  replacement.addStaging(work);
  // The finished "neu" takes the set's place, while the earlier set goes to "alt" inside the
  // staging folder.
  replacement.replace(work.path() / "neu", set, work.path() / "alt" / set.filename());
  return replacement.carryOut();
}

// Packs and checks every archive of the set into work's "Daten"; the first failure.
Status writeArchives(const fs::path& daten) {
  struct Archive {
    std::string_view name;
    std::string folder;
    bool required;
  };
  const std::string root = schoolRoot();
  const Archive archives[] = {
      {kDataArchive, dataFolder(), true},
      {kWordingArchive, root + std::string(kWordingFolderName), false},
      {kFormsArchive, root + std::string(kFormsFolderName), false},
  };
  for (const Archive& a : archives) {
    // A school without its own wording or forms folder still gets a valid set. The data folder is
    // not skipped this way: it goes to ZIPPEN in every case.
    if (!a.required && !platform::folderExists(a.folder)) continue;
    const std::string archive = (daten / std::string(a.name)).string();
    Status s = ZIPPEN(currentShell(), a.folder, archive, "", "Daten werden gesichert!");
    // The archive is tested straight after packing, so a damaged one stops the run while the old
    // set is still in place.
    if (s) s = testBackupArchive(archive);
    if (!s) return s;
  }
  return Status::ok();
}

}  // namespace

bool DRIVE_READY(std::string_view drive) {
  const std::string trimmed = ALLTRIM(drive);
  // Without this an empty text would reach the check below as ":\".
  if (trimmed.empty()) return false;
  std::string label;
  // The volume is asked for with the trimmed text, the root folder with its first letter only:
  // "e:" and "E:\" both lead to "E:\".
  return GETVOLUMELABEL(trimmed, label) && platform::folderExists(UPPER(trimmed.substr(0, 1)) + ":\\");
}

void BACKUP() {
  // A count of 1 passes; the refusal starts at two users.
  if (GETUSERANZAHL() > 1) {
    showStop("Hinweis", msg::kBackupWhileOthersActive);
    return;
  }
  const std::string diskette = ALLTRIM(iniString(schoolIniFile(), kBackupSection, "Diskette"));
  // Must be set before GETKOPIERZIEL opens the drive chooser, which preselects the recorded backup
  // drive only while this flag is on.
  SETGLOBAL(key::ISBACKUP, true);
  std::string drive = "A";
  // With "JA" in the settings the chooser is skipped and the letter stays "A".
  if (UPPER(diskette) != "JA") {
    drive = GETKOPIERZIEL("Laufwerk für die Datensicherung der Schule");
    if (drive.empty()) return;
  }
  if (UPPER(drive) == "A" && !ASKCHOICE(msg::kAskFloppyAnyway, "Abfrage", 2)) return;
  BACKUP_ZIP(drive);
}

void BACKUP_ZIP(std::string_view driveText) {
  if (!CHECKNETFRAMEWORK()) {
    SHOWATTENTION(msg::kNeedsDotNet, "Wichtiger Hinweis");
    return;
  }
  if (!CHECKCSLIB()) {
    SHOWATTENTION(msg::kNeedsTextControls, "Wichtiger Hinweis");
    return;
  }
  // Cuts any form of the drive to one capital letter, " e:\" to "E". An empty text stays empty and
  // ends at the DRIVE_READY check.
  const std::string drive = UPPER(ALLTRIM(driveText).substr(0, 1));
  if (drive == "A") {
    SHOWATTENTION(msg::kFloppyRefused, "Hinweis");
    return;
  }
  const std::string root = drive + ":\\";
  if (!DRIVE_READY(drive)) {
    SHOWATTENTION(msg::driveNotFound(root), "Fehler");
    return;
  }
  if (!DRIVEISWRITABLE(drive)) {
    SHOWATTENTION(msg::driveNotWritable(root), "Fehler");
    return;
  }
  // The password is trimmed before the test, so one made of blanks counts as none.
  if (ALLTRIM(globalString(key::ZIPPW)).empty()) {
    SHOWATTENTION(msg::kNoBackupPassword, "Wichtiger Hinweis");
    return;
  }
  // One moment serves the whole run: weekday folder, information file and settings all use it. A
  // backup begun on Monday at 23:58 and finished on Tuesday goes into Monday's set.
  const BackupMoment started = backupNow();
  const std::string date = platform::DTOC(started.date);
  const int tag = weekdayOf(started.date);
  const std::string period = backupPeriodFolder();

  size_t files = 0;
  const uint64_t size = plainFilesSize(platform::nativePath(dataFolder()), files);
  if (files == 0) {
    SHOWINFO("Es sind keine Daten zum Sichern vorhanden!");
    return;
  }

  // A folder the user cannot write (a file in the way, no right to write) is refused before anything
  // is written.
  if (const std::string target = backupSetFolder(root, period, tag); !folderWritable(target)) {
    std::string shown = target;  // in program form throughout, as its drive root is written
    std::replace(shown.begin(), shown.end(), '/', '\\');
    SHOWATTENTION(msg::setFolderNotWritable(shown), "Fehler");
    return;
  }
  // The folders down to the period's; the weekday's set is written beside its old one.
  std::error_code ec;
  // Looked up before the folders are made, since afterwards the notice about creating them could
  // no longer be decided.
  const fs::path backups = platform::nativePath(root + std::string(kBackupRootFolder));
  if (!fs::is_directory(backups, ec)) {
    SHOWINFO("Verzeichnis " + UPPER(kBackupRootFolder) + " und die notwendigen Unterverzeichnisse werden angelegt!", "Hinweis");
  }
  fs::path set = platform::nativePath(backupSetFolder(root, period, tag));
  // backupSetFolder ends with a separator, which leaves the path's last name empty.
  // "x/Montag.MRV/" becomes "x/Montag.MRV" here; otherwise parent_path() below would give the set
  // itself instead of the period's folder.
  if (set.filename().empty()) set = set.parent_path();
  // Stops at the period's folder: the set itself comes into place only through replaceSet.
  fs::create_directories(set.parent_path(), ec);
  if (ec) {
    SHOWATTENTION(msg::driveNotWritable(root), "Fehler");
    return;
  }

  // Compares with the unpacked size of the data folder's files; exactly enough room passes.
  if (platform::LAUFWERKFREI(root) < size) {
    SHOWATTENTION(msg::notEnoughRoom(root), "Hinweis");
    return;
  }
  // Comes after the checks that can refuse, so a refused backup leaves the tables open, and before
  // ZIPPEN reads their files.
  platform::DBSERVER::closeAll();

  // An exchange broken off earlier is settled first, so that the new one starts from a whole old
  // set.
  RECOVERREPLACEMENTS({set.parent_path().string()});
  auto work = platform::StagingFolder::create(set.parent_path());
  const fs::path neu = work ? work->path() / "neu" : fs::path();
  const fs::path daten = neu / std::string(kBackupDataFolder);
  // From here on each step runs only while the status is good, and the first failure is the one
  // reported.
  if (work) fs::create_directories(daten, ec);
  Status s = !work || ec ? Status::error("Der Ordner der Sicherung kann nicht angelegt werden: " + platform::systemErrorText(ec)) : Status::ok();
  if (s) s = writeArchives(daten);
  if (s) {
    // "Stand.txt" gets the time at which the archives were finished, the information file the time
    // at which the backup began. Both are written into "neu" before the exchange, so they arrive
    // together with the archives.
    const BackupMoment done = backupNow();
    if (!writeText(daten / std::string(kBackupStampFile), platform::DTOC(done.date) + "_" + done.time) ||
        !writeText(neu / std::string(kBackupInfoFile),
                   date + started.time + drive + ALLTRIM(globalString(key::XQVERSION)))) {
      s = Status::error("Die Angaben zur Sicherung können nicht geschrieben werden.");
    }
  }
  if (s) s = replaceSet(*work, set);
  // Releases the staging folder before a message box opens, so it does not stay on the drive while
  // the user reads. The status is a separate object and keeps its text.
  work.reset();
  if (!s) {
    SHOWATTENTION(msg::backupFailed(s.message()), "Fehler");
    return;
  }
  const std::string ini = schoolIniFile();
  // Noted only once the set is in place. The chain stops at the first failed write, so later keys
  // may keep their earlier values.
  Status noted = iniWriteString(ini, kBackupSection, "Datum", date);
  if (noted) noted = iniWriteString(ini, kBackupSection, "Uhrzeit", started.time);
  if (noted) noted = iniWriteString(ini, kBackupSection, "Laufwerk", drive);
  if (noted) noted = iniWriteString(ini, kBackupSection, "Schuljahr", "");
  if (!noted) {
    // The copy is whole; only the note of when and where it was made is missing.
    SHOWATTENTION("Die Sicherheitskopie wurde angelegt (Laufwerk " + root + "), aber Datum und Laufwerk konnten nicht "
                  "in den Einstellungen vermerkt werden.\r\n" + noted.message(),
                  "Hinweis");
    return;
  }
  SHOWINFO("Sicherheitskopie wurde angelegt!\r\nLaufwerk " + root);
}

}  // namespace mv
