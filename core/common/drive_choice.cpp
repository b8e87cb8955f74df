// Drive choice and drive checks with their boxes.
#include "core/common/drive_choice.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "core/common/fileutils.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/messages/messages.h"
#include "core/common/utilities.h"
#include "core/shell/winshell.h"
#include "platform/gui/window.h"
#include "platform/os/drives.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::kPathSeparator;

namespace {

// Chooses a target drive for saving and checks that drives and folders can be used. GETKOPIERZIEL
// collects the candidates, stores them with the purpose in two process-wide statics, and only then
// opens the dialog, which can read them through kopierzielDrives and kopierzielPurpose.
// preselectedDrive ranks a given list, while DISK_OK and folderWritable test a place without
// changing that shared state. The statics have no lock and are overwritten by the next choice, so
// references to them show the latest values.
std::vector<std::string>& driveList() {
  static std::vector<std::string> list;
  return list;
}
std::string& purposeText() {
  static std::string text;
  return text;
}

// The empty result stands for no recorded drive; rootOf passes it on as empty, and
// preselectedDrive then moves to its next rule.
std::string recordedBackupDrive() {
  if (!globalLogic(key::ISBACKUP)) return std::string();
  // The teacher edition records its last backup drive in its own settings file.
  if (globalLogic(key::LTESSARON)) return iniString(editionIniFile(), "Sicherheitskopie", "Laufwerk");
  return iniString(globalString(key::CPRGPFAD) + "VELMARK.INI", "Sicherheitskopie", "Laufwerk");
}

std::string rootOf(std::string_view letter) {
  const std::string trimmed = platform::ALLTRIM(letter);
  return trimmed.empty() ? std::string() : platform::UPPER(trimmed.substr(0, 1)) + ":\\";
}

}  // namespace

std::string recordedBackupRoot() { return rootOf(recordedBackupDrive()); }

std::vector<std::string> candidateDrives() {
  std::vector<std::string> removable;
  std::vector<std::string> all;
  for (const platform::DriveInfo& d : platform::listDrives()) {
    if (platform::isFileSystemRoot(d)) continue;
    all.push_back(d.root);
    if (d.type == platform::DriveType::Removable) removable.push_back(d.root);
  }
  // Both lists are filled in one pass, so the fallback needs no second query: with C: fixed and E:
  // removable the result is E: alone, without E: it is C:.
  return removable.empty() ? all : removable;
}

std::vector<std::string> allTargetDrives() {
  std::vector<std::string> all;
  for (const platform::DriveInfo& d : platform::listDrives())
    if (!platform::isFileSystemRoot(d)) all.push_back(d.root);
  return all;
}

const std::vector<std::string>& kopierzielDrives() { return driveList(); }
const std::string& kopierzielPurpose() { return purposeText(); }

std::string preselectedDrive(const std::vector<std::string>& listed, std::string_view preferred) {
  if (listed.empty()) return std::string();
  // The test for an empty root lets a missing preference or record fall through instead of
  // matching.
  const auto holds = [&listed](const std::string& root) {
    return !root.empty() && std::find(listed.begin(), listed.end(), root) != listed.end();
  };
  if (const std::string wanted = rootOf(preferred); holds(wanted)) return wanted;
  if (const std::string recorded = recordedBackupRoot(); holds(recorded)) return recorded;
  if (globalLogic(key::LTESSARON)) {
    // A program path without a drive gives no value here, and the choice goes on to the removable
    // drives.
    const std::optional<char> own = platform::driveOfPath(platform::nativePath(globalString(key::CPRGPFAD)));
    if (own && holds(rootOf(std::string(1, *own)))) return rootOf(std::string(1, *own));
  }
  // Takes the first removable drive in list order, so the order of the caller's list decides
  // between several.
  for (const std::string& root : listed)
    if (platform::driveType(root) == platform::DriveType::Removable) return root;
  return listed.front();
}

std::string GETKOPIERZIEL(std::string_view purpose) {
  std::vector<std::string> drives = candidateDrives();
  if (drives.empty()) {
    SHOWATTENTION("Es sind keine entfernbaren Speichermedien\r\n(Diskette, USB-Sticks, etc.) vorhanden.\r\n"
                  "Abspeichern ist deshalb nicht möglich!",
                  "Wichtiger Hinweis");
    return std::string();
  }
  // Has to be set before the window is created, since the dialog takes its list from here. The
  // early return above leaves the previous list in place.
  driveList() = std::move(drives);
  purposeText() = std::string(purpose);
  WINSHELL* shell = currentShell();
  if (!shell) return std::string();
  auto window = shell->createWindowClass(platform::Symbol("DLGKOPIERZIEL"));
  if (!window) {
    shell->showNotBuiltNotice();
    return std::string();
  }
  // Both casts look at the same object, once for the chosen drive and once for showing it; window
  // keeps ownership, so the pointers are valid only while it lives.
  auto* choice = dynamic_cast<DriveChoiceContract*>(window.get());
  auto* dialog = dynamic_cast<platform::gui::DIALOGWINDOW*>(window.get());
  if (!choice || !dialog) return std::string();
  dialog->SHOW();
  // Any result other than 1 counts as cancelled, and the caller gets an empty string.
  if (dialog->RESULT() != 1) return std::string();
  const std::string target = choice->ZIELDISK();
  // Cuts a root such as "E:\" down to "E".
  return target.empty() ? std::string() : target.substr(0, 1);
}

bool folderWritable(std::string_view folder) {
  std::filesystem::path p = platform::nativePath(folder);
  if (p.empty()) return false;
  // "/a/b/" has an empty last component; without this step the first move upwards would only reach
  // "/a/b" again.
  if (!p.has_filename()) p = p.parent_path();  // the trailing separator
  std::error_code ec;
  // Climbs to the nearest existing entry: for "/a/b/c" with only "/a" present it stops at "/a".
  // symlink_status does not follow links, so a dangling link counts as existing and is then
  // refused as not being a folder.
  while (!std::filesystem::exists(std::filesystem::symlink_status(p, ec))) {
    const std::filesystem::path up = p.parent_path();
    // The parent of a file system root is the root itself, and a single relative name has an empty
    // parent; either one ends the climb.
    if (up.empty() || up == p) return false;
    p = up;
  }
  if (!std::filesystem::is_directory(p, ec)) return false;  // a file stands where a folder must go
  return platform::canCreateFileIn(p);
}

bool DISK_OK(std::string_view drive, std::string_view mode) {
  const std::string trimmed = platform::ALLTRIM(drive);
  if (trimmed.empty()) {
    SHOWATTENTION("Es wurde kein Laufwerk angegeben.", "Diskettenprüfung");
    return false;
  }
  const std::string letter = platform::UPPER(trimmed.substr(0, 1));
  const std::string root = letter + ":" + kPathSeparator;
  // Checks up to three times and shows a box after each failure: ask after the first and second,
  // failure after the third, with no further check after that.
  auto retry = [](const std::function<bool()>& check, const std::string& ask, const char* failure) {
    for (int attempt = 1; attempt <= 3; ++attempt) {
      if (check()) return true;
      SHOWATTENTION(attempt < 3 ? ask : std::string(failure), "Diskettenprüfung");
    }
    return false;
  };
  if (!retry([&] { return platform::folderExists(root); },
             "Bitte Klassendiskette in Laufwerk " + letter + " einlegen", "Zugriff auf Diskette NICHT möglich !")) {
    return false;
  }
  // Any mode other than "write" stops after the read check. The write check comes second so that
  // its box about write protection appears only once the root was found.
  if (platform::UPPER(platform::ALLTRIM(mode)) != "WRITE") return true;
  return retry([&] { return DRIVEISWRITABLE(letter); }, "Bitte Schreibschutz entfernen",
               "Schreiben auf Diskette NICHT möglich !");
}

}  // namespace mv
