// The restore (see restore.h).
#include "users/restore.h"


#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/common/fileutils.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "core/startup/directories.h"
#include "core/startup/file_recovery.h"
#include "data/lookups_periods.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "datacheck/filecheck.h"
#include "datacheck/wording_checks.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/replacement.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/failure.h"
#include "platform/zip/folder_zip.h"
#include "users/backup.h"
#include "users/backup_messages.h"
#include "users/backup_sets.h"
#include "users/dlgrestore.h"
#include "users/enciphering.h"
#include "users/transition_lock.h"
#include "users/zip_commands.h"
#include "utility/qorchoosefolder.h"
#include "platform/os/win_errors.h"

namespace mv {

namespace fs = std::filesystem;
using platform::ALLTRIM;
using platform::Status;
using platform::UPPER;
namespace msg = backup_messages;

namespace {

RestoreStepHook& stepHook() {
  static RestoreStepHook hook;
  return hook;
}

bool stepPasses(std::string_view step, const fs::path& folder) {
  return !stepHook() || stepHook()(step, folder.string());
}

// One archive of the set and the folder it restores.
struct Target {
  fs::path archive;
  fs::path folder;
  bool dataFolder = false;
  std::unique_ptr<platform::StagingFolder> work;  // "neu" (unpacked), "alt" (moved aside)
};

// Files of the data folder that belong to the running installation, not to a backup: its user
// settings and the lock files that programs hold while they work (the transition lock, the locks
// of the settings files).
bool keptLive(const fs::path& entry) {
  const std::string name = platform::UPPER(entry.filename().string());
  return name == "MEROVISTAUSER.INI" || name.ends_with(".LCK") || name.ends_with(".LOCK");
}

// Stages every archive, then replaces the three folders in one journaled replacement (journal in the
// school root): a kill leaves all of them as they were or all from the set. The data folder's staging
// lies inside it, the others' in the school root, so the recovery at the next start finds them.
Status restoreTargets(std::vector<Target>& targets, const fs::path& root, platform::gui::WINDOW* owner) {
  for (Target& t : targets) {
    t.work = platform::StagingFolder::create(t.dataFolder ? t.folder : t.folder.parent_path());
    if (!t.work) return Status::error("Kein Platz für die Zwischenablage der Sicherung neben " + t.folder.string() + ".");
    std::error_code ec;
    fs::create_directory(t.work->path() / "neu", ec);
    if (ec) return Status::error("Die Zwischenablage der Sicherung kann nicht angelegt werden: " + platform::systemErrorText(ec));
    Status s = UNZIPPEN(owner, t.archive.string(), (t.work->path() / "neu").string(), "", "Daten werden eingelesen.");
    if (s && !stepPasses("entpackt", t.folder)) s = Status::error("Der Vorgang wurde angehalten.");
    if (!s) return s;
  }
  platform::Replacement replacement(root);
  for (Target& t : targets) {
    replacement.addStaging(*t.work);
    replacement.replaceEntries(t.work->path() / "neu", t.folder, t.work->path() / "alt", true,
                               t.dataFolder ? platform::Replacement::Keep(keptLive) : platform::Replacement::Keep());
  }
  return replacement.carryOut();
}

// The folder of one's own choice: the set folder (the parent of the chosen folder) and the folder
// of the archives; empty when the user cancelled or was told why not.
struct OwnChoice {
  std::string setFolder;
  std::string archives;
};

OwnChoice chooseOwnFolder(platform::gui::WINDOW* owner) {
  QORCHOOSEFOLDER picker(owner, 16);
  picker.WANTFOLDERS(true);
  picker.SHOW();
  std::string path = picker.PATH();
  if (path.empty()) return {};
  if (path.starts_with("\\\\") || path.starts_with("//")) {
    SHOWINFO("Ausgewählter Pfad:\r\n" + path + "\r\nUNC-Pfade werden nicht unterstützt!\r\nDer Vorgang wird abgebrochen!", "Info");
    return {};
  }
  path = ALLTRIM(path);
  if (path.size() > 1 && platform::endsWithSeparator(path)) path.pop_back();
  if (!platform::fileExists(platform::withTrailingSeparator(path) + std::string(kDataArchive))) {
    SHOWATTENTION(msg::kNoBackupDataHere, "Info");
    return {};
  }
  return {platform::parentFolder(path), platform::withTrailingSeparator(path)};
}

// Whether the set in setFolder, with its archives in archives, is one the backup of this installation
// can have written: "__BACKUP.MRV" present and readable, every archive there protected with the backup
// password (AES, or traditional encryption in sets of older installations). Whoever brings a stick
// cannot replace the school's data with a set of their own. Tells the user why not and answers false.
bool isSchoolsOwnSet(const std::string& setFolder, const std::string& archives) {
  const BackupInfo info = readBackupInfo(setFolder);
  bool own = info.found && !platform::CTOD(info.date).isEmpty();
  const std::string password = globalString(key::ZIPPW);
  for (std::string_view name : {kDataArchive, kWordingArchive, kFormsArchive}) {
    if (!own) break;
    const std::string archive = archives + std::string(name);
    if (!platform::fileExists(archive)) continue;  // the data archive's absence is told later
    const platform::zip::FolderResult checked = platform::zip::FolderProtected(archive, password);
    // A damaged archive, a name stored twice or unknown flag bits: told as the unpack would tell them.
    if (checked.outcome == platform::zip::Outcome::Damaged || checked.outcome == platform::zip::Outcome::UnsafeEntry) {
      SHOWATTENTION(msg::restoreFailed(checked.detail), "Fehler");
      return false;
    }
    own = checked.ok() && password.size() > 0;
  }
  if (!own) SHOWATTENTION(msg::kNotTheSchoolsSet, "Fehler");
  return own;
}

}  // namespace

void RESTORE() {
  if (!EXISTSZEITABSCHNITT()) return;
  SHOWATTENTION("Das Einlesen einer Sicherheitskopie löschte ALLE momentan vorhandenen Daten im Programm!",
                "Wichtiger Hinweis");
  SETGLOBAL(key::ISBACKUP, true);
  RESTORE_ZIP();
}

bool restoreBackupSet(const RestoreRequest& request, const std::string& archives) {
  platform::gui::WINDOW* owner = request.owner;
  const auto othersActive = [&] {
    return GETUSERANZAHLPFAD(request.dataFolder) > request.ownRegistrations ||
           liveUsersOn(request.dataFolder) > request.ownRegistrations;
  };
  if (globalString(key::ZIPPW).empty()) {
    SHOWATTENTION(msg::kNoBackupPassword, "Hinweis");
    return false;
  }
  if (!isSchoolsOwnSet(platform::parentFolder(archives), archives)) return false;

  // From here on nobody logs in or out on the data folder, and nobody else may be working on it.
  auto taken = TransitionLock::take(request.dataFolder, 3000);
  if (!taken) {
    showStop("Hinweis", taken.status().osCode() == platform::kOsLockViolation
                            ? std::string(msg::kRestoreWhileOthersActive)
                            : "Einlesen der Sicherheitskopie nicht möglich:\r\n" + taken.status().message());
    return false;
  }
  std::unique_ptr<TransitionLock> lock = std::move(taken).value();
  if (othersActive()) {
    showStop("Hinweis", msg::kRestoreWhileOthersActive);
    return false;
  }
  platform::DBSERVER::closeAll();
  RECOVERREPLACEMENTS();

  std::vector<Target> targets;
  const std::pair<std::string_view, std::string> sets[] = {
      {kDataArchive, request.dataFolder},
      {kWordingArchive, request.schoolRoot + std::string(kWordingFolderName)},
      {kFormsArchive, request.schoolRoot + std::string(kFormsFolderName)},
  };
  for (const auto& [name, folder] : sets) {
    const fs::path archive = platform::nativePath(archives + std::string(name));
    std::error_code ec;
    if (!fs::is_regular_file(archive, ec)) {
      if (name == kDataArchive) {
        SHOWATTENTION(msg::kNoBackupDataHere, "Info");
        return false;
      }
      continue;
    }
    fs::path target = platform::nativePath(folder);
    if (target.filename().empty()) target = target.parent_path();
    targets.push_back({archive, target, name == kDataArchive, nullptr});
  }

  // The transition lock keeps every log-in out while the folders are replaced; the system drops it
  // with the process, so a kill leaves no "Zugang" "Nein" behind that would keep the teachers out.
  Status s = restoreTargets(targets, platform::nativePath(request.schoolRoot), owner);
  targets.clear();
  if (!s) {
    lock.reset();
    SHOWATTENTION(msg::restoreFailed(s.message()), "Fehler");
    return false;
  }
  // Between work periods the tables lie enciphered: the set's plain tables are enciphered as the last
  // log-out would, before anybody can log in, so the next log-in deciphers them as usual.
  if (dataState(request.dataFolder) == DataState::Enciphered) {
    s = ZU(kEncipher);
    if (!s) {
      lock.reset();
      SHOWATTENTION("Die Sicherheitskopie wurde eingelesen, ihre Tabellen konnten aber nicht verschlüsselt werden.\r\n" +
                        s.message() + "\r\nDie nächste Anmeldung setzt die Verschlüsselung fort.",
                    "Fehler");
      return false;
    }
  }
  lock.reset();
  SHOWINFO("Sicherheitskopie wurde eingelesen.");
  return true;
}

bool restoreChosenSet(const RestoreRequest& request) {
  platform::gui::WINDOW* owner = request.owner;
  if (request.dataFolder.empty() || !platform::folderExists(request.dataFolder)) {
    SHOWATTENTION("Für diese Schule ist kein Datenverzeichnis eingetragen.", "Hinweis");
    return false;
  }
  if (GETUSERANZAHLPFAD(request.dataFolder) > request.ownRegistrations) {
    showStop("Hinweis", msg::kRestoreWhileOthersActive);
    return false;
  }
  std::string drive, tag;
  {
    DLGRESTORE dialog(owner);
    dialog.SHOW();
    if (dialog.RESULT() != 1) {
      SHOWINFO(msg::kNothingRestored, "Info");
      return false;
    }
    drive = ALLTRIM(dialog.LAUFWERK());
    tag = dialog.TAG();
  }
  const std::string letter = UPPER(drive.substr(0, 1));
  if (letter == "A") {
    SHOWATTENTION(msg::kFloppyRefused, "Hinweis");
    return false;
  }
  if (!DRIVE_READY(letter)) {
    SHOWATTENTION(msg::driveNotFound(letter + ":\\"), "Fehler");
    return false;
  }
  std::string archives;
  if (tag == "8") {
    const OwnChoice own = chooseOwnFolder(owner);
    if (own.setFolder.empty()) return false;
    if (!confirmRestore(own.setFolder)) {
      SHOWINFO(msg::kNothingRestored, "Info");
      return false;
    }
    archives = own.archives;
  } else {
    const std::string setFolder = backupSetFolder(letter + ":\\", backupPeriodFolder(), std::stoi(tag));
    archives = setFolder + std::string(kBackupDataFolder) + platform::kPathSeparator;
  }
  return restoreBackupSet(request, archives);
}

void RESTORE_ZIP() {
  if (!CHECKNETFRAMEWORK()) {
    SHOWATTENTION(msg::kNeedsDotNet, "Wichtiger Hinweis");
    return;
  }
  if (!CHECKCSLIB()) {
    SHOWATTENTION(msg::kNeedsTextControls, "Wichtiger Hinweis");
    return;
  }
  if (!restoreChosenSet({currentShell(), dataFolder(), schoolRoot(), 1})) return;
  FILECHECK(currentShell());
  CHECK_FORMULIERUNGEN();
}

void setRestoreStepHookForTesting(RestoreStepHook hook) { stepHook() = std::move(hook); }

}  // namespace mv
