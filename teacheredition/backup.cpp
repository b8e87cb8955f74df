// Backup and restore of the teacher edition (see backup.h).
#include "teacheredition/backup.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "controls/dlgprogress.h"
#include "core/common/drive_choice.h"
#include "core/common/fileutils.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "core/startup/file_recovery.h"
#include "data/lookups_periods.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "exchange/transfer_cipher.h"
#include "platform/gui/toolbar.h"
#include "platform/os/drives.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/replacement.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "teacheredition/dlgtag_tsr.h"
#include "teacheredition/tablecheck.h"
#include "users/backup.h"
#include "users/backup_messages.h"
#include "users/backup_sets.h"
#include "platform/os/tree_copy.h"
#include "platform/os/win_errors.h"

namespace mv {

namespace fs = std::filesystem;
using platform::ALLTRIM;
using platform::Status;
using platform::UPPER;
namespace msg = backup_messages;

namespace {

const char* const kTessaronFolder = "Tessaron";

std::function<uint64_t(std::string_view)>& freeRoomSeam() {
  static std::function<uint64_t(std::string_view)> seam;
  return seam;
}
std::function<bool(std::string_view)>& stepHook() {
  static std::function<bool(std::string_view)> hook;
  return hook;
}
Status reached(const std::string& step) {
  if (!stepHook() || stepHook()(step)) return Status::ok();
  return Status::error("Der Vorgang wurde angehalten (" + step + ").");
}

std::string nameOf(const fs::path& p) {
  const std::u8string u = p.filename().u8string();
  return std::string(u.begin(), u.end());
}

// The files directly in a folder, by name; hidden entries (our staging folders and journals) and
// folders left out.
std::vector<fs::path> filesOf(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (nameOf(it->path()).starts_with(".") || !it->is_regular_file(fileEc) || it->is_symlink(fileEc)) continue;
    files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The sealed form of a file of a sealed table: its base name and the target extension; false for any
// other file.
bool sealedForm(const std::string& name, std::string& base, std::string& extension) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  base = name.substr(0, dot);
  const std::string ext = UPPER(name.substr(dot));
  if (std::none_of(std::begin(kSealedTables), std::end(kSealedTables),
                   [&](std::string_view t) { return platform::sameFileName(base, t); }))
    return false;
  if (ext == ".DBF" || ext == ".FPT" || ext == ".CDX") {
    extension = ext;
    return true;
  }
  return false;
}

// A plain table file of a sealed table ("Schueler.dbf" ...), which must never lie in a set.
bool plainSealedTable(const std::string& name) {
  std::string base, extension;
  return sealedForm(name, base, extension);
}
// A sealed file of a set ("SCHUELER.EX1" ...).
bool sealedFile(const std::string& name, std::string& extension) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string base = name.substr(0, dot);
  const std::string ext = UPPER(name.substr(dot));
  if (ext != ".EX1" && ext != ".EX2" && ext != ".EX3") return false;
  extension = ext;
  return std::any_of(std::begin(kSealedTables), std::end(kSealedTables),
                     [&](std::string_view t) { return platform::sameFileName(base, t); });
}

// Files of the data folder that belong to this workstation and are never carried into or out of a
// set: the user settings of the folder and the lock files.
bool liveFile(const std::string& name) {
  return platform::sameFileName(name, kMerovistaUserIni) || UPPER(name).ends_with(".LCK");
}

bool writeMarker(const fs::path& file, const std::string& text) {
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return false;
  }
  return platform::flushPath(file);
}

// The weekday name of a date text "DD.MM.YYYY"; "" for an empty or wrong one.
std::string weekdayOfText(std::string_view date) {
  return backupWeekdayName(weekdayOf(platform::CTOD(date)));
}

std::string passwordOfRun() { return ALLTRIM(globalString(key::CWP)); }

// Seals the tables of the data folder in a private folder beside it and hands over the sealed
// files' paths. The plain copies made for the sealing lie only in that folder, which goes with the
// object (and which the start-up's recovery removes after a kill).
struct SealedSet {
  std::unique_ptr<platform::StagingFolder> folder;
  std::vector<fs::path> files;
};
platform::Result<SealedSet> sealTables(const std::vector<fs::path>& dataFiles, const std::string& password) {
  SealedSet set;
  beginTransferSet();  // the set's files share a salt of their own
  const fs::path beside = platform::nativePath(platform::parentFolder(dataFolder()));
  set.folder = platform::StagingFolder::create(beside);
  if (!set.folder) return Status::error("Der Arbeitsordner neben dem Datenordner kann nicht angelegt werden.");
  const std::string work = set.folder->path().string() + "/";
  for (const fs::path& file : dataFiles) {
    std::string base, extension;
    if (!sealedForm(nameOf(file), base, extension)) continue;
    Status s = platform::copyFileChecked(file, set.folder->path() / nameOf(file));
    if (s) s = ZUMACH_BACKUP_TSR(nameOf(file), 1, extension, password, work);
    if (s) s = reached("versiegelt " + nameOf(file));
    std::error_code ec;
    fs::remove(set.folder->path() / nameOf(file), ec);
    if (!s) return Status::error("Die Datei " + nameOf(file) + " kann nicht verschlüsselt werden: " + s.message());
    set.files.push_back(platform::nativePath(work + base + transferTargetExtension(1, extension)));
  }
  return set;
}

// Puts the new set in the place of the old one in one journaled replacement (journal in the
// "Tessaron" folder of the drive).
Status replaceSet(platform::StagingFolder& staging, const fs::path& set) {
  platform::Replacement replacement(set.parent_path());
  replacement.addStaging(staging);
  replacement.replace(staging.path() / "neu", set, staging.path() / "alt" / set.filename());
  return replacement.carryOut();
}

// The room the new set needs: the data folder's bytes, and for each sealed file its header and the
// tags of its chunks, and a block per file for the file system.
uint64_t roomNeeded(const std::vector<fs::path>& files) {
  uint64_t room = 0;
  for (const fs::path& f : files) {
    std::error_code ec;
    const uint64_t size = fs::file_size(f, ec);
    room += size + 4096;
    if (plainSealedTable(nameOf(f))) room += 128 + 17 * (size / 65536 + 1);
  }
  return room;
}

// Creates a folder that is missing below the drive, after the box that announces it.
bool makeAnnounced(const fs::path& folder, const std::string& shown) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  SHOWINFO("Verzeichnis " + UPPER(shown) + " wird angelegt!", "Hinweis");
  return fs::create_directory(folder, ec) || fs::is_directory(folder, ec);
}

fs::path findIn(const fs::path& folder, std::string_view name) {
  return platform::resolveNoCase(folder / std::string(name));
}

}  // namespace

std::string teacherBackupFolder(std::string_view driveRoot, std::string_view weekday) {
  return std::string(driveRoot) + std::string(kBackupRootFolder) + "\\" + kTessaronFolder + "\\" +
         std::string(weekday) + ".TSR\\";
}

void BACKUP_TSR(WINSHELL& shell) {
  if (GETUSERANZAHL() > 1) {
    showStop("Hinweis", msg::kBackupWhileOthersActive);
    return;
  }
  if (!CHECKCSLIB()) {
    SHOWATTENTION(msg::kNeedsTextControlsTeacher, "Wichtiger Hinweis");
    return;
  }
  const std::string diskette = ALLTRIM(iniString(editionIniFile(), kBackupSection, "Diskette"));
  SETGLOBAL(key::ISBACKUP, true);
  std::string drive = "A";
  if (UPPER(diskette) != "JA") {
    drive = GETKOPIERZIEL("Laufwerk für die Sicherheitskopie von Tessaron");
    if (drive.empty()) return;
  }
  if (UPPER(drive.substr(0, 1)) == "A" && !ASKCHOICE(msg::kAskFloppyAnyway, "Abfrage", 2)) return;
  BACKUP_ZIP_TSR(shell, drive);
}

bool BACKUP_ZIP_TSR(WINSHELL& shell, std::string_view driveText) {
  const std::string drive = UPPER(ALLTRIM(driveText).substr(0, 1));
  const std::string root = drive + ":\\";
  if (!DRIVE_READY(drive)) {
    SHOWATTENTION(msg::driveNotFound(root), "Fehler");
    return false;
  }
  if (!DRIVEISWRITABLE(drive)) {
    SHOWATTENTION(msg::driveNotWritable(root), "Fehler");
    return false;
  }
  const std::string password = passwordOfRun();
  const auto fail = [](const std::string& why) {
    SHOWATTENTION(msg::backupFailed(why), "Fehler");
    return false;
  };
  if (password.empty()) return fail("Es ist kein Passwort angemeldet, unter dem die Schülerdaten verschlüsselt werden können.");
  const BackupMoment now = backupNow();
  const std::string date = platform::DTOC(now.date);
  const std::string weekday = ALLTRIM(backupWeekdayName(weekdayOf(now.date)));
  const std::string setName = weekday + ".TSR";

  platform::DBSERVER::closeAll();
  const std::vector<fs::path> files = filesOf(platform::nativePath(dataFolder()));
  const uint64_t room = roomNeeded(files);

  // A folder the user cannot write (a file in the way, no right to write) is refused before anything
  // is written.
  if (const std::string target = teacherBackupFolder(root, weekday); !folderWritable(target)) {
    SHOWATTENTION(msg::setFolderNotWritable(target), "Fehler");
    return false;
  }
  const fs::path driveFolder = platform::nativePath(root);
  const fs::path backups = findIn(driveFolder, kBackupRootFolder);
  const fs::path tessaron = findIn(backups, kTessaronFolder);
  const fs::path set = findIn(tessaron, setName);
  if (!makeAnnounced(backups, std::string(kBackupRootFolder)) ||
      !makeAnnounced(tessaron, std::string(kBackupRootFolder) + "\\" + kTessaronFolder) ||
      !makeAnnounced(set, setName)) {
    SHOWATTENTION(msg::driveNotWritable(root), "Fehler");
    return false;
  }
  const uint64_t free = freeRoomSeam() ? freeRoomSeam()(root) : platform::LAUFWERKFREI(root);
  if (free < room) {
    SHOWATTENTION(msg::notEnoughRoom(root), "Hinweis");
    return false;
  }

  RECOVERREPLACEMENTS({tessaron.string()});
  auto staging = platform::StagingFolder::create(tessaron);
  if (!staging) return fail("Der Ordner der neuen Sicherung kann auf Laufwerk " + root + " nicht angelegt werden.");
  const fs::path neu = staging->path() / "neu";
  std::error_code ec;
  if (!fs::create_directory(neu, ec)) return fail("Der Ordner " + neu.string() + " kann nicht angelegt werden: " + platform::systemErrorText(ec));

  Status s = Status::ok();
  {
    DLGPROGRESS progress(&shell);
    progress.CAPTION(QString::fromUtf8("Sicherheitskopie anlegen..."));
    progress.CANCEL(false);
    progress.COUNT(static_cast<uint32_t>(files.size()));
    progress.SHOW();
    uint64_t n = 0;
    for (const fs::path& file : files) {
      progress.UPDATE(++n, QString::fromStdString(UPPER(nameOf(file))));
      if (plainSealedTable(nameOf(file))) continue;  // only its sealed form goes to the drive
      s = platform::copyFileChecked(file, neu / nameOf(file));
      if (s) s = reached("kopiert " + nameOf(file));
      if (!s) break;
    }
    progress.ENDDIALOG();
  }
  if (s) {
    auto sealed = sealTables(files, password);
    if (!sealed) {
      s = sealed.status();
    } else {
      for (const fs::path& file : sealed.value().files) {
        s = platform::copyFileChecked(file, neu / nameOf(file));
        if (s) s = reached("kopiert " + nameOf(file));
        if (!s) break;
      }
    }
  }
  // Files of last week's set that the data folder no longer holds stay in the set.
  if (s) {
    for (const fs::path& old : filesOf(set)) {
      const std::string name = nameOf(old);
      std::string extension;
      if (platform::sameFileName(name, kTeacherBackupMarker) || plainSealedTable(name) || sealedFile(name, extension))
        continue;
      if (fs::exists(findIn(neu, name))) continue;
      s = platform::copyFileChecked(old, neu / name);
      if (!s) break;
    }
  }
  if (s && !writeMarker(neu / std::string(kTeacherBackupMarker), date + now.time + drive))
    s = Status::error("Die Datei " + std::string(kTeacherBackupMarker) + " kann nicht geschrieben werden.");
  if (s) s = reached("Marke");
  if (s) s = replaceSet(*staging, set);
  staging.reset();
  if (!s) return fail(s.message());

  const std::string ini = editionIniFile();
  s = iniWriteString(ini, kBackupSection, "Datum", date);
  if (s) s = iniWriteString(ini, kBackupSection, "Uhrzeit", now.time);
  if (s) s = iniWriteString(ini, kBackupSection, "Laufwerk", drive);
  if (!s) {
    SHOWATTENTION("Die Sicherheitskopie wurde angelegt, sie kann aber nicht in \"Tessaron.ini\" eingetragen werden:\r\n" +
                      s.message(),
                  "Fehler");
    return true;
  }
  SHOWINFO("Backup erfolgreich beendet!\r\nLaufwerk " + root);
  return true;
}

void RESTORE_TSR(WINSHELL& shell) {
  if (!EXISTSZEITABSCHNITT()) return;
  if (!CHECKCSLIB()) {
    SHOWATTENTION(msg::kNeedsTextControlsTeacher, "Wichtiger Hinweis");
    return;
  }
  SETGLOBAL(key::ISBACKUP, true);
  shell.TOOLBAR().HIDE();
  MENUENABLEALL(shell.menu(), false);
  const std::string drive = GETKOPIERZIEL("Laufwerk, von dem die Sicherheitskopie von Tessaron gelesen wird");
  shell.TOOLBAR().SHOW();
  MENUENABLEALL(shell.menu(), true);
  if (drive.empty()) return;
  RESTORE_ZIP_TSR(shell, drive);
}

bool RESTORE_ZIP_TSR(WINSHELL& shell, std::string_view driveText) {
  const std::string ini = editionIniFile();
  const std::string lastDrive = ALLTRIM(iniString(ini, kBackupSection, "Laufwerk"));
  const std::string lastDate = ALLTRIM(iniString(ini, kBackupSection, "Datum"));
  const std::string lastTime = ALLTRIM(iniString(ini, kBackupSection, "Uhrzeit"));
  const std::string lastWeekday = weekdayOfText(lastDate);
  const std::string drive = UPPER(ALLTRIM(driveText).substr(0, 1));
  if (!DRIVE_READY(drive)) {
    SHOWATTENTION(msg::driveNotFound(drive), "Fehler");
    return false;
  }
  // A backup that a kill stopped on this drive is finished or undone first, so the sets are whole.
  const fs::path tessaron = findIn(findIn(platform::nativePath(drive + ":\\"), kBackupRootFolder), kTessaronFolder);
  if (fs::is_directory(tessaron)) RECOVERREPLACEMENTS({tessaron.string()});
  fs::path set;
  std::string marker;
  for (;;) {
    DLGTAG_TSR dialog(&shell);
    dialog.CAPTION(QStringLiteral("Backup-Info"));
    dialog.ANZEIGE("Bitte gewünschter Tag auswählen:");
    dialog.BACKUPDATUM(lastDate);
    dialog.BACKUPWOCHENTAG(lastWeekday);
    dialog.SHOW();
    const int tag = dialog.RESULT();
    if (tag < 1 || tag > 7) return false;
    const std::string day = backupWeekdayName(tag);
    set = platform::nativePath(teacherBackupFolder(drive + ":\\", day));
    const fs::path markerFile = findIn(set, "__Backup.tsr");
    std::error_code ec;
    if (!fs::is_regular_file(markerFile, ec)) {
      SHOWATTENTION("Kein " + day + "-Backup von Tessaron\r\nauf Laufwerk " + drive + " vorhanden!", "Hinweis");
      continue;
    }
    std::ifstream in(markerFile, std::ios::binary);
    char head[20] = {};
    in.read(head, sizeof head);
    marker.assign(head, static_cast<size_t>(in.gcount()));
    if (marker.size() < 19 || platform::CTOD(marker.substr(0, 10)).isEmpty()) {
      SHOWATTENTION("Die Sicherheitskopie vom " + day + " auf Laufwerk " + drive +
                        " ist beschädigt (" + std::string(kTeacherBackupMarker) + ").",
                    "Hinweis");
      continue;
    }
    break;
  }
  const std::string setDate = marker.substr(0, 10), setTime = marker.substr(10, 8), setDrive = marker.substr(18, 1);
  std::string question = "Diese Sicherheitskopie ist vom:\r\n" + setDate + "  -  " + setTime + "\r\n(" +
                         weekdayOfText(setDate) + ")\r\n\r\nLetzte registrierte Sicherheitskopie:\r\n" + lastDate +
                         "  -  " + lastTime + "\r\n(" + lastWeekday + ")\r\nLaufwerk " + lastDrive + ":\\";
  if (setDate == lastDate && setTime == lastTime && setDrive == lastDrive)
    question += "\r\n\r\nDies ist die aktuelle Sicherheitskopie!";
  question += "\r\n\r\nDiese Sicherheitskopie tatsächlich einlesen?";
  if (!ASKCHOICE(question, "Abfrage", 2)) return false;

  const auto fail = [](const std::string& why) {
    SHOWATTENTION("Die Sicherheitskopie kann nicht eingelesen werden.\r\n" + why + "\r\nEs wurde nichts verändert.",
                  "Fehler");
    return false;
  };
  const std::string password = passwordOfRun();
  if (password.empty()) return fail("Es ist kein Passwort angemeldet, mit dem die Schülerdaten geöffnet werden können.");
  const fs::path data = platform::nativePath(dataFolder());
  const fs::path beside = platform::nativePath(platform::parentFolder(dataFolder()));
  RECOVERREPLACEMENTS({beside.string(), data.string()});
  platform::DBSERVER::closeAll();
  auto staging = platform::StagingFolder::create(beside);
  if (!staging) return fail("Der Arbeitsordner neben dem Datenordner kann nicht angelegt werden.");
  const fs::path neu = staging->path() / "neu";
  std::error_code ec;
  if (!fs::create_directory(neu, ec)) return fail("Der Ordner " + neu.string() + " kann nicht angelegt werden: " + platform::systemErrorText(ec));
  const std::vector<fs::path> files = filesOf(set);
  Status s = Status::ok();
  std::vector<std::pair<std::string, std::string>> sealed;  // name, extension
  {
    DLGPROGRESS progress(&shell);
    progress.CAPTION(QString::fromUtf8("Sicherheitskopie zurücklesen..."));
    progress.CANCEL(false);
    progress.COUNT(static_cast<uint32_t>(files.size()));
    progress.SHOW();
    uint64_t n = 0;
    for (const fs::path& file : files) {
      const std::string name = nameOf(file);
      progress.UPDATE(++n, QString::fromStdString(UPPER(name)));
      // a plain pupil or text table does not belong in a set: it is not taken; the marker describes
      // the set, not the data
      if (liveFile(name) || plainSealedTable(name) || platform::sameFileName(name, kTeacherBackupMarker)) continue;
      s = platform::copyFileChecked(file, neu / name);
      if (s) s = reached("kopiert " + name);
      if (!s) break;
      std::string extension;
      if (sealedFile(name, extension)) sealed.emplace_back(name, extension);
    }
    progress.ENDDIALOG();
  }
  const std::string work = neu.string() + "/";
  for (const auto& [name, extension] : sealed) {
    if (!s) break;
    s = ZUMACH_BACKUP_TSR(name, 2, extension, password, work);
    if (s) {
      fs::remove(neu / name, ec);
      s = reached("geoeffnet " + name);
    }
  }
  // An opened table takes the spelling its file has in the data folder: the replacement puts each
  // staged file in the place of the live one of that name in any case.
  if (s) s = reached("bereitgestellt");
  if (s) s = platform::replaceFromStaging(*staging, data);
  staging.reset();
  if (!s) return fail(s.message());
  (void)reached("eingelesen");  // the test seam after the last step: nothing is left to stop
  SHOWINFO("Restore erfolgreich beendet!");
  REORGANISATION_TSR(&shell);
  return true;
}

void BACKUPDATUM_TSR(WINSHELL&) { BACKUPDATUM_ZIP_TSR(); }

void BACKUPDATUM_ZIP_TSR() {
  const std::string ini = editionIniFile();
  const std::string drive = ALLTRIM(iniString(ini, kBackupSection, "Laufwerk"));
  const std::string date = ALLTRIM(iniString(ini, kBackupSection, "Datum"));
  const std::string time = ALLTRIM(iniString(ini, kBackupSection, "Uhrzeit"));
  SHOWINFO("Datum: " + date + "    \r\nWochentag: " + weekdayOfText(date) + "    \r\nUhrzeit: " + time +
               "\r\nLaufwerk: " + drive.substr(0, std::min<size_t>(1, drive.size())),
           "Letztes Backup:");
}

void setTeacherBackupFreeRoomForTesting(std::function<uint64_t(std::string_view root)> room) {
  freeRoomSeam() = std::move(room);
}
void setTeacherBackupStepHookForTesting(std::function<bool(std::string_view step)> hook) { stepHook() = std::move(hook); }

}  // namespace mv
