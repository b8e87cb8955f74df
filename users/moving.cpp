// Saving the pupil and class tables and moving a school (see moving.h).
#include "users/moving.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include "core/common/drive_choice.h"
#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/winshell.h"
#include "core/startup/directories.h"
#include "core/startup/file_recovery.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "datacheck/filecheck.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "users/backup_dialogs.h"
#include "platform/os/tree_copy.h"
#include "users/user_registration.h"
#include "platform/os/win_errors.h"

namespace mv {

namespace fs = std::filesystem;
using platform::Status;
using platform::Usual;

namespace {

// Copies the pupil and class tables inside the data folder, writes saved grades back by barcode,
// and carries a whole school to or from a drive. Whatever replaces existing files is first built
// in a staging folder and then swapped in as one step, so an early failure leaves the old files in
// place. The saving and restoring halves share the set of saved folders: RESTORENOTEN refuses to
// work until SAVENOTEN has entered the current data folder. Both moving commands run through
// confirmations first, then carry one Status from step to step, each step running only while it is
// still good.
const char* const kOthersRegistered =
    "Es sind noch weitere Anwender außer Ihnen in MEROVISTA angemeldet. Dadurch ist die gewählte Aktion nicht möglich.";

// Function-local static, built on first call; while it holds an empty function, now() reads the
// system clock.
std::function<MovingMoment()>& clockHook() {
  static std::function<MovingMoment()> clock;
  return clock;
}

std::function<void()>& restartHook() {
  static std::function<void()> restart;
  return restart;
}

// The data folders (comparable form) whose pupil table SAVENOTEN saved in this run.
std::set<std::string>& savedFolders() {
  // Lives as long as the process and is written nowhere to disk, so a restart forgets every entry.
  static std::set<std::string> folders;
  return folders;
}

// localtime_r counts years from 1900 and months from 0, hence the two corrections: tm_year 124 and
// tm_mon 2 give 2024 and 3.
MovingMoment now() {
  if (clockHook()) return clockHook()();
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// Pads to two digits for time stamps and field names alike: 7 gives "07", 12 stays "12". Longer
// numbers pass through uncut.
std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// SAVENOTEN / SAVEKLASSEN for the table "<base>.dbf" of the data folder.
Status saveTable(std::string_view table, std::string_view saved) {
  const std::string folder = dataFolder();
  const fs::path dbf = platform::nativePath(folder + std::string(table));
  std::error_code ec;
  if (!fs::is_regular_file(dbf, ec)) return Status::ok();
  // Cuts the four characters of ".dbf", so both names passed in must carry a three-letter
  // extension: "Schueler.dbf" has 12 characters and leaves the first 8, "Schueler".
  const std::string base = std::string(table.substr(0, table.size() - 4));
  const std::string savedBase = std::string(saved.substr(0, saved.size() - 4));
  // Read once, so the dated table and its index get the same stamp even when copying takes
  // seconds. On 5 March 2024 at 09:07:30 the base becomes "Schueler_05_03_2024__09_07_30".
  const MovingMoment m = now();
  const std::string dated = base + "_" + two(m.day) + "_" + two(m.month) + "_" + std::to_string(m.year) + "__" +
                            two(m.hour) + "_" + two(m.minute) + "_" + two(m.second);
  const fs::path cdx = platform::nativePath(folder + base + ".cdx");
  // Decided once for both pairs; without a live index, the loop below puts only the tables in
  // place.
  const bool withIndex = fs::is_regular_file(cdx, ec);
  // The copies are made in a staging folder of the data folder and take their places in one journaled
  // replacement, so a kill never leaves a saved table beside an index of another copy.
  const fs::path live = platform::nativePath(folder);
  auto staging = platform::StagingFolder::create(live);
  if (!staging) return Status::error("Im Datenverzeichnis kann kein Arbeitsordner angelegt werden.");
  platform::Replacement replacement(live);
  replacement.addStaging(*staging);
  const fs::path aside = staging->path() / "alt";
  // Two names times two extensions give up to four files. The loop only makes copies and registers
  // them with the replacement; nothing takes its place until carryOut, so returning on a failed
  // copy leaves the earlier saved files untouched.
  for (const std::string& name : {savedBase, dated}) {
    for (const std::string& ext : {std::string(".dbf"), std::string(".cdx")}) {
      const fs::path place = platform::nativePath(folder + name + ext);
      if (ext == ".cdx" && !withIndex) {
        replacement.putAside(place, aside / place.filename());  // an index of an older copy would not fit this one
        continue;
      }
      const fs::path copy = staging->path() / place.filename();
      Status s = platform::copyFileChecked(ext == ".dbf" ? dbf : cdx, copy);
      if (!s) return s;
      replacement.replace(copy, place, aside / place.filename());
    }
  }
  return replacement.carryOut();
}

// The fields the grades come back in.
std::vector<std::string> restoredFields() {
  // Yields 52 names, NOTE01 to NOTE50 plus two more. The zero from two() matters, because the
  // fields are looked up by exactly these names.
  std::vector<std::string> fields;
  for (int i = 1; i <= 50; ++i) fields.push_back("NOTE" + two(i));
  fields.push_back("GESPRAECH");
  fields.push_back("ID_FORM");
  return fields;
}

// Others than this program registered on any report period of the school.
bool othersRegistered() {
  // The live count includes this program's own registration, so that is taken off first. A count
  // of 1 means nobody else when this program is registered, but somebody else when it is not.
  const int64_t own = holdsLiveRegistration() ? 1 : 0;
  return liveRegistrationsInSchool() > own;
}

// Only result 1 counts as consent; any other way of leaving the dialog is a refusal.
bool warningAnswered(WINSHELL& shell, const std::string& text) {
  DLGWARNING warning(&shell, text);
  warning.SHOW();
  return warning.RESULT() == 1;
}

void missingFolder(const std::string& folder) {
  SHOWATTENTION("Das Verzeichnis " + folder + " ist nicht vorhanden!\r\nEin Zurücklesen der Daten ist nicht möglich.", "Info");
}

// Expects a bare file name, since the last test compares the whole string; callers with a relative
// path cut the folders off first. Case does not matter: "x.lck" and "X.LCK" both match.
bool isLiveFile(const std::string& name) {
  const std::string upper = platform::UPPER(name);
  return upper.ends_with(".LCK") || upper.ends_with(".LOCK") || upper == "MEROVISTAUSER.INI";
}

// Files that a data folder keeps from the running installation when moving in replaces it: its user
// settings and lock files. Each live file of a folder that the arrival replaces is taken back out of
// the moved-aside folder into the arrived one (the same file, so the locks held on it stay), unless
// the arrival brings one of that name.
void keepLiveFilesIn(platform::Replacement& r, const fs::path& current, const fs::path& arrived, const fs::path& aside,
                     const fs::path& place) {
  std::error_code ec;
  // The checks in the body write to ec too, but increment sets it anew before the condition reads
  // it, so only a failure of the iteration itself ends the loop.
  for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path name = it->path().filename();
    const fs::path counterpart = platform::resolveNoCase(arrived / name);
    if (it->is_directory(ec)) {
      // All four paths descend together. The moved-aside side keeps the old folder's spelling,
      // while the destination uses the arrived folder's, because that is the folder standing there
      // after the replacement.
      if (fs::is_directory(counterpart, ec)) keepLiveFilesIn(r, it->path(), counterpart, aside / name, place / counterpart.filename());
      continue;
    }
    // Only registered here: the source path under aside exists once the replacement has moved the
    // old folder there.
    if (isLiveFile(name.string()) && !fs::exists(counterpart, ec)) r.moveAfter(aside / name, place / name);
  }
}

// The same for every folder of school that the staged tree replaces.
void keepLiveFiles(platform::Replacement& r, const fs::path& school, const fs::path& staged, const fs::path& aside) {
  std::error_code ec;
  for (fs::directory_iterator it(school, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path counterpart = platform::resolveNoCase(staged / it->path().filename());
    // Looks only at folders present on both sides. A folder the arrival does not bring is not
    // replaced, so its files need no rescue.
    if (it->is_directory(ec) && fs::is_directory(counterpart, ec))
      keepLiveFilesIn(r, it->path(), counterpart, aside / it->path().filename(), school / it->path().filename());
  }
}

}  // namespace

void setMovingClockForTesting(std::function<MovingMoment()> clock) { clockHook() = std::move(clock); }
void setMovingRestartForTesting(std::function<void()> restart) { restartHook() = std::move(restart); }
void forgetSavedTablesForTesting() { savedFolders().clear(); }

Status SAVENOTEN() {
  Status s = saveTable(pupilTable(), pupilTableSaved());
  // The folder is entered only after a good status and with the saved table present. The key has
  // the same comparable form that RESTORENOTEN looks up, so both must go on using
  // comparableFolder.
  if (s && platform::fileExists(std::string_view(inDataFolder(pupilTableSaved())))) savedFolders().insert(comparableFolder(dataFolder()));
  return s;
}

// Makes no entry in savedFolders, as only the pupil table is ever read back.
Status SAVEKLASSEN() { return saveTable(classTable(), classTableSaved()); }

Status RESTORENOTEN() {
  if (!savedFolders().count(comparableFolder(dataFolder()))) {
    return Status::error("Die Noten können nicht zurückgeholt werden: Die Schülertabelle wurde bei diesem Import nicht gesichert.");
  }
  // The saved grades by barcode, read by field name.
  const std::vector<std::string> fields = restoredFields();
  // Each value list runs parallel to common: entry i belongs to field common[i], both here and in
  // the write loop.
  std::map<std::string, std::vector<Usual>> saved;
  std::vector<std::string> common;
  {
    // This scope ends both reading servers before the pupil table is opened again for writing.
    platform::DBSERVER old(inDataFolder(pupilTableSaved()), true, true);
    if (!old.USED()) return Status::error("Die gesicherte Schülertabelle " + std::string(pupilTableSaved()) + " lässt sich nicht öffnen.");
    platform::DBSERVER current(pupilTablePath(), true, true);
    if (!current.USED()) return current.STATUS();
    // A field missing from either table is left out instead of failing the run, so tables of
    // different structure still exchange what they share.
    for (const std::string& f : fields)
      if (old.FIELDPOS(f) > 0 && current.FIELDPOS(f) > 0) common.push_back(f);
    if (old.FIELDPOS("BARCODE") == 0) return Status::error("Die gesicherte Schülertabelle hat kein Feld BARCODE.");
    for (bool more = old.GOTOP(); more && !old.EOF(); more = old.SKIP(1)) {
      std::vector<Usual> values;
      for (const std::string& f : common) values.push_back(old.FIELDGET(f));
      // emplace keeps the first record when a barcode occurs twice in the saved table. The barcode
      // is trimmed here and at the lookup below, so padding cannot prevent a match.
      saved.emplace(platform::TRIM(old.FIELDGET("BARCODE").asString()), std::move(values));
    }
  }
  // Each changed record reaches the file when the server moves on, under that record's lock (the
  // table server takes it for the write); one flush to the disk at the end.
  platform::DBSERVER pupils(pupilTablePath(), true, false);
  if (!pupils.USED()) return pupils.STATUS();
  bool more = pupils.GOTOP();
  for (; more && !pupils.EOF(); more = pupils.SKIP(1)) {
    auto found = saved.find(platform::TRIM(pupils.FIELDGET("BARCODE").asString()));
    if (found == saved.end()) continue;
    for (size_t i = 0; i < common.size(); ++i) {
      Status s = pupils.FIELDPUT(common[i], found->second[i]);
      if (!s) return s;
    }
  }
  // A normal run ends at EOF. Stopping short of it means that moving on, and with it the write of
  // the last record, failed; records before that one already have their grades.
  if (!more && !pupils.EOF()) {
    return Status::error("Ein Schüler ist an einem anderen Arbeitsplatz gesperrt; die Noten wurden nicht vollständig zurückgeholt.\r\n" +
                         pupils.STATUS().message());
  }
  // CLOSE is reached only after a good COMMIT, so the first failure is the one reported.
  Status s = pupils.COMMIT();
  if (s) s = pupils.CLOSE();
  return s;
}

void UMZUGSICHERN(WINSHELL& shell) {
  // Taken before the dialogs, so the stamp names the start of the command, not the end of the
  // copy.
  const MovingMoment m = now();
  const std::string datedIni = "Merovista_" + std::to_string(m.year) + two(m.month) + two(m.day) + "_" + two(m.hour) +
                               two(m.minute) + two(m.second) + ".ini";
  const std::string root = CHECKPATH(GETROOT(dataFolder()));
  if (othersRegistered()) {
    SHOWATTENTION(kOthersRegistered, "Bitte beachten");
    return;
  }
  const std::string text = std::string("BITTE BEACHTEN!\r\n\r\n") +
                           "Mit diesem Menüpunkt können Sie das gesamte DATEN-Verzeichnis mit sämtlichen Zeugnisabschnitten sichern," +
                           " so dass dieses auf einem neuen PC mit neu installiertem MEROVISTA" + " wieder eingelesen werden kann." +
                           "\r\n\r\n" + "Wollen Sie eine solche Sicherung durchführen?";
  if (!warningAnswered(shell, text)) return;
  const std::string drive = GETKOPIERZIEL();
  if (drive.empty()) return;
  // Only the first character of the chosen drive is used: "e:" gives "E:\" followed by the folder
  // name.
  const std::string folder = platform::UPPER(drive.substr(0, 1)) + ":\\" + std::string(movingFolder());
  const fs::path target = platform::nativePath(folder);
  std::error_code ec;
  fs::create_directories(target, ec);
  SHOWINFO("Gesichert wird: " + root + "\r\nZiel-Verzeichnis:   " + folder, "Info");

  // The tree goes into a staging folder on the drive; only a complete copy takes its place.
  RECOVERREPLACEMENTS({target.parent_path().string()});
  auto staging = platform::StagingFolder::create(target.parent_path());
  Status s = staging ? Status::ok() : Status::error("Auf dem Laufwerk kann kein Ordner angelegt werden.");
  // staging may be empty after a failed create. The path is then left blank, and s already holds
  // the error that keeps the later steps from touching staging.
  const fs::path staged = staging ? staging->path() / "neu" : fs::path();
  const fs::path source = platform::nativePath(root);
  if (s) {
    // Returning true leaves an entry out. The settings file is compared with the whole relative
    // path, so only the one in the root is skipped. For live files the name follows the last
    // slash: in "Abschnitt/x.lck" the slash is at 9, leaving "x.lck"; without a slash, npos + 1
    // wraps to 0 and the whole name is tested.
    s = platform::copyTreeChecked(source, staged, [](const std::string& relative, bool isFolder) {
      return !isFolder && (platform::sameFileName(relative, kMerovistaIni) || isLiveFile(relative.substr(relative.rfind('/') + 1)));
    });
  }
  const fs::path liveIni = platform::nativePath(root + std::string(kMerovistaIni));
  // A school without this file is still saved. The copy goes into the staged tree, so it arrives
  // together with the data or not at all.
  if (s && fs::is_regular_file(liveIni, ec)) {
    fs::copy_file(liveIni, staged / datedIni, fs::copy_options::overwrite_existing, ec);
    if (ec) s = Status::error("Die Einstellungsdatei kann nicht kopiert werden: " + platform::systemErrorText(ec), ec.value());
  }
  if (s) s = platform::replaceFromStaging(*staging, target);
  staging.reset();
  if (s) {
    SHOWINFO("Sichern der Daten ist beendet.", "Info");
  } else {
    SHOWATTENTION("Es ist ein Fehler beim Sichern der Daten aufgetreten.\r\n" + s.message(), "Info");
  }
}

void UMZUGEINLESEN(WINSHELL& shell) {
  const std::string target = CHECKPATH(installationRoot()) + platform::ALLTRIM(globalString(key::CSCHULE));
  const std::string text = std::string("BITTE BEACHTEN!\r\n\r\n") + "Mit diesem Menüpunkt können Sie das gesamte DATEN-Verzeichnis, " +
                           " welches zuvor mit MerovistaAdmin gesichert wurde, in ein neu installiertes MEROVISTA" +
                           " einlesen. VORHANDENE DATEN WERDEN ÜBERSCHRIEBEN!" + "\r\n\r\n" + "Wollen Sie eine solche Sicherung einlesen?";
  if (othersRegistered()) {
    SHOWATTENTION(kOthersRegistered, "Bitte beachten");
    return;
  }
  if (!warningAnswered(shell, text)) return;
  if (!platform::folderExists(target)) {
    missingFolder(target);
    return;
  }
  const std::string drive = GETKOPIERZIEL();
  if (drive.empty()) return;
  const std::string source = platform::UPPER(drive.substr(0, 1)) + ":\\" + std::string(movingFolder());
  if (!platform::folderExists(source)) {
    missingFolder(source);
    return;
  }
  SHOWINFO("Eingelesen wird nach " + target + ".", "Info");
  if (!ASKCHOICE("Durch das Einlesen dieser Daten werden bereits vorhandene\r\nDaten endgültig überschrieben und gehen verloren.\r\n\r\n"
                 "Wollen Sie die Daten einlesen?",
                 "Bitte beachten!", 2)) {
    SHOWINFO("Es wurden keine Daten eingelesen.");
    return;
  }
  // Asked a second time because the dialogs above wait for the user, and another workstation may
  // have registered meanwhile.
  if (othersRegistered()) {
    SHOWATTENTION(kOthersRegistered, "Bitte beachten");
    return;
  }
  const fs::path school = platform::nativePath(target);
  RECOVERREPLACEMENTS({school.parent_path().string()});
  auto staging = platform::StagingFolder::create(school.parent_path());
  Status s = staging ? Status::ok() : Status::error("Neben dem Schulordner kann kein Ordner angelegt werden.");
  if (s) {
    // The receiving installation keeps its own updater folder, user table, settings file and locks.
    s = platform::copyTreeChecked(platform::nativePath(source), staging->path() / "neu", [](const std::string& relative, bool isFolder) {
      // No slash means an entry directly in the moved folder. "Merovista.ini" there is skipped,
      // but "Abschnitt/Merovista.ini" is copied; live files are skipped at any depth.
      const bool top = relative.find('/') == std::string::npos;
      if (top && isFolder) return platform::sameFileName(relative, kUpdateFolderName);
      if (top && (platform::sameFileName(relative, userTable()) || platform::sameFileName(relative, kMerovistaIni))) return true;
      return !isFolder && isLiveFile(relative.substr(relative.rfind('/') + 1));
    });
  }
  if (s) {
    const fs::path staged = staging->path() / "neu", aside = staging->path() / "alt";
    // The callback adds the moves of the kept files to the same replacement, so they belong to the
    // swap rather than following it as a separate step.
    s = platform::replaceFromStaging(*staging, school, [&](platform::Replacement& r) { keepLiveFiles(r, school, staged, aside); });
  }
  // Servers still open refer to the tables just replaced, so they must be closed before FILECHECK
  // works on the arrived ones. After a failure they stay open and the program carries on.
  if (s) platform::DBSERVER::closeAll();
  staging.reset();
  if (!s) {
    SHOWATTENTION("Es ist ein Fehler beim Zurücklesen der Daten aufgetreten.\r\n" + s.message() + "\r\nEs wurde nichts verändert.", "Info");
    return;
  }
  FILECHECK(&shell);
  SHOWINFO("Zurücklesen der Daten ist beendet.\r\nMerovista wird jetzt beendet. Bitte starten Sie das Programm neu.", "Info");
  // Reached only after a successful move; a set hook takes the place of FILEEXIT, so a test can go
  // on running.
  if (restartHook()) {
    restartHook()();
  } else {
    shell.FILEEXIT();
  }
}

}  // namespace mv
