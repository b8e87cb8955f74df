// EINLESENDIREKT and EINLESENDISK (see master_data_import.h).
#include "exchange/master_data_import.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "core/common/drive_choice.h"
#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/winshell.h"
#include "core/startup/file_recovery.h"
#include "data/lookups_periods.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "datacheck/corrections.h"
#include "exchange/admin_data_path.h"
#include "exchange/dlgimporttype.h"
#include "exchange/master_data_merge.h"
#include "platform/os/nocase.h"
#include "schoolyear/class_cache.h"
#include "users/backup_sets.h"
#include "users/moving.h"
#include "users/zip_commands.h"
#include "utility/qorchoosefolder.h"

namespace mv {

namespace fs = std::filesystem;
using platform::Status;
using platform::Usual;

namespace {

constexpr const char* kOthersActive =
    "Es sind noch andere Anwender aktiv.\r\nEinlesen von Daten im Moment nicht möglich!";
constexpr const char* kEnciphered =
    "Die Daten sind noch verschlüsselt.\r\nVELMARKISTE muss gestartet und über Updateausstieg\r\nbeendet werden.";
constexpr const char* kNoPath = "Abbruch wegen fehlender Pfadangabe!";
constexpr const char* kOldVersion =
    "Diese Daten stammen aus einer Version vor VELMARKISTE 6.\r\nDeshalb konnten keine Lehrerdaten eingelesen werden!";
constexpr const char* kNotAllFiles = "Es konnten nicht alle Dateien übernommen werden.\r\nÜbernahme muss abgebrochen werden!";
constexpr const char* kArchive = "XQExport_Merovista.zip";
constexpr int kBrowseRoot = 16;

// The shell held still while an import works: menu greyed, and for the direct import the toolbar
// hidden and the wait window shown; the wait cursor. Everything comes back when the hold goes,
// whichever way the import ends.
class ImportHold {
 public:
  ImportHold(WINSHELL& shell, bool withWaitWindow) : shell_(shell) {
    toolbarShown_ = shell_.TOOLBAR().ISVISIBLE();
    if (withWaitWindow) {
      shell_.TOOLBAR().HIDE();
      wait_.emplace(&shell_);
      wait_->CAPTION(QStringLiteral("Bitte warten..."));
      wait_->SHOW();
      wait_->ANZEIGE("Die Daten werden eingelesen!");
    }
    MENUENABLEALL(shell_.menu(), false);
    SANDUHR(0);
  }
  ~ImportHold() {
    if (wait_) wait_->ENDDIALOG();
    SANDUHR(1);
    MENUENABLEALL(shell_.menu(), true);
    if (toolbarShown_) shell_.TOOLBAR().SHOW();
  }
  ImportHold(const ImportHold&) = delete;
  ImportHold& operator=(const ImportHold&) = delete;

 private:
  WINSHELL& shell_;
  std::optional<DLGANZEIGE> wait_;
  bool toolbarShown_ = false;
};

// Empties the import folder, files and any folders an archive brought, on construction and again when
// it goes.
class ImportFolderClean {
 public:
  ImportFolderClean() { clean(); }
  ~ImportFolderClean() { clean(); }
  ImportFolderClean(const ImportFolderClean&) = delete;
  ImportFolderClean& operator=(const ImportFolderClean&) = delete;

 private:
  static void clean() {
    KILLIMPORTDATEIEN();
    std::error_code ec;
    const fs::path folder = platform::nativePath(inSchoolRoot(importFolderName()));
    for (const auto& entry : fs::directory_iterator(folder, ec))
      if (entry.is_directory(ec) && !entry.is_symlink(ec)) fs::remove_all(entry.path(), ec);
  }
};

std::string reportDateSetting() { return iniString(inSchoolRoot(kMerovistaIni), "Setup", "Zeugnisdatum"); }

// The import type chosen, or nothing when the dialog was cancelled.
std::optional<uint32_t> askImportType(WINSHELL& shell) {
  DLGIMPORTTYPE dialog(&shell);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return std::nullopt;
  return dialog.IMPORTTYP();
}

// The folder the user picks ("" when cancelled), with one closing separator.
std::string pickFolder(WINSHELL& shell) {
  QORCHOOSEFOLDER picker(&shell, kBrowseRoot);
  picker.WANTFOLDERS(true);
  picker.SHOW();
  if (picker.FOLDER().empty()) return std::string();
  return CHECKPATH(picker.PATH());
}

bool hasFile(const std::string& folder, std::string_view name) { return platform::fileExists(folder + std::string(name)); }

// The folder the user picks for the administration program's data; "" after the box that says why
// when none is picked, its data are still enciphered, or it holds no pupil table (noData's text).
std::string pickDataFolder(WINSHELL& shell, const std::function<std::string(const std::string&)>& noData) {
  const std::string folder = pickFolder(shell);
  if (folder.empty()) {
    SHOWINFO(kNoPath);
    return std::string();
  }
  if (hasFile(folder, adminPupilTableEnciphered())) {
    SHOWINFO(kEnciphered, "Info");
    return std::string();
  }
  if (!hasFile(folder, adminPupilTable())) {
    SHOWINFO(noData(folder));
    return std::string();
  }
  return folder;
}

// Stages the delivery and applies the count rule; false (after its message) when the import stops.
bool stageAndCount(MasterDataRun& run, const std::string& from, bool direct) {
  const int count = run.stageFrom(from, [](const std::string& name) { SHOWATTENTION("Datei " + name + " fehlt!", "Hinweis"); });
  if (count == 4) {
    SHOWINFO(kOldVersion, "Bitte beachten");
    return true;
  }
  if (count >= 6) return true;
  SHOWATTENTION(direct ? std::string(kNotAllFiles) +
                             "\r\n\r\nStellen Sie sicher, dass keinerlei Zugriff auf\r\nVELMARKISTE erfolgt, während die "
                             "Daten übernommen\r\nwerden sollen!"
                       : std::string(kNotAllFiles),
                "Hinweis");
  return false;
}

// The checks of the staged delivery, the merge, and what follows a complete one; the closing message.
bool mergeAndFinish(MasterDataRun& run, const MergeRequest& request) {
  if (Status s = run.checkDelivery(); !s.isOk()) {
    SHOWATTENTION(s.message(), s.subCode() == kMainFileMissing ? "Bitte beachten!" : "Hinweis");
    return false;
  }
  const MergeOutcome outcome = mergeMasterData(run, request);
  if (!outcome.done) {
    SHOWATTENTION(outcome.message, "Hinweis");
    return false;
  }
  if (!outcome.leftOut.empty()) {
    std::string text = "Folgende Schüler haben keinen Barcode und wurden nicht eingelesen:\r\n";
    for (const std::string& name : outcome.leftOut) text += "\r\n" + name;
    SHOWINFO(text, "Hinweis");
  }
  CHECKKLASSEN();
  HOLEKLASSEN();
  return true;
}

}  // namespace

Usual EINLESENDIREKT(WINSHELL& shell) {
  if (!EXISTSZEITABSCHNITT()) return Usual();
  if (GETUSERANZAHL() > 1) {
    showStop("Hinweis", kOthersActive);
    return Usual();
  }
  const std::optional<uint32_t> type = askImportType(shell);
  if (!type) return Usual();
  MergeRequest request;
  request.importType = *type;
  request.reportDate = reportDateSetting();

  std::string source = HOLEXQDATENPFAD();
  if (source.empty()) {
    SHOWINFO("Es wurden KEINE VELMARKISTE-Daten gefunden.\r\nBitte geben Sie in der folgenden Abfrage\r\nden genauen "
             "Pfad zum Datenverzeichnis an!");
    source = pickDataFolder(shell, [](const std::string& folder) {
      return "Im angegebenen Verzeichnis \r\n" + folder +
             "\r\nwurden keine VELMARKISTE-Daten gefunden!\r\nEventuell sind die Daten noch verschlüsselt!\r\n"
             "VELMARKISTE über Updateausstieg beenden\r\noder gleichzeitig öffnen!";
    });
    if (source.empty()) return Usual();
  }
  source = CHECKPATH(source);
  if (!ASKCHOICE("Es wurden VELMARKISTE-Daten im folgenden Verzeichnis gefunden:\r\n\r\n" + source +
                     "\r\n\r\nWollen Sie diese Daten einlesen?",
                 "Abfrage", 2)) {
    if (!ASKCHOICE("Sie können nun den Datenpfad selbst festlegen.\r\nBitte geben Sie dazu in der folgenden Abfrage "
                   "den\r\ngenauen Pfad zum VELMARKISTE-Datenverzeichnis an!\r\n\r\nWollen Sie den Pfad selbst festlegen?",
                   "Abfrage", 2))
      return Usual();
    source = pickDataFolder(shell, [](const std::string& folder) {
      return "Im ausgewählten Verzeichnis \r\n\r\n" + folder +
             "\r\n\r\nwurden keine VELMARKISTE-Daten gefunden!\r\nEventuell sind die Daten noch verschlüsselt!\r\n\r\n"
             "TIPP:\r\nVELMARKISTE über Updateausstieg beenden\r\noder gleichzeitig öffnen!";
    });
    if (source.empty()) return Usual();
  }
  if (!hasFile(source, adminPupilTable())) {
    SHOWATTENTION("Die Hauptdatei (Bestand.dbf) der Schülerdaten kann nicht gefunden werden!\r\n\r\nEinlesen der Daten "
                  "nicht möglich.",
                  "Bitte beachten!");
    return Usual();
  }
  request.sourceFolder = source;

  ImportHold hold(shell, /*withWaitWindow=*/true);
  RECOVERREPLACEMENTS();  // an import or restore that a kill interrupted is finished or undone first
  if (Status s = SAVEKLASSEN(); !s.isOk()) {
    SHOWATTENTION("Die Sicherungskopie der Klassendatei kann nicht angelegt werden:\r\n" + s.message(), "Hinweis");
    return Usual();
  }
  MasterDataRun run(MasterDataSource::Administration);
  if (!stageAndCount(run, source, /*direct=*/true)) return Usual();
  if (!mergeAndFinish(run, request)) return Usual();
  SHOWINFO("Die Übernahme der Daten aus VELMARKISTE ist beendet.");
  return Usual();
}

Usual EINLESENDISK(WINSHELL& shell) {
  if (!EXISTSZEITABSCHNITT()) return Usual();
  if (GETUSERANZAHL() > 1) {
    showStop("Hinweis", kOthersActive);
    return Usual();
  }
  if (!CHECKNETFRAMEWORK()) {
    SHOWATTENTION("Ohne installiertes .NET Framework 3.5 ist dieser Menüpunkt nicht durchführbar!", "Wichtiger Hinweis");
    return Usual();
  }
  if (!ASKCHOICE("Über diesen Menüpunkt können Daten, welche von VELMARKISTE\r\nauf einen USB-Stick o.ä. gespeichert "
                 "wurden, eingelesen werden.\r\n\r\nWollen Sie Daten einlesen?",
                 "Abfrage", 2))
    return Usual();
  MergeRequest request;
  request.reportDate = reportDateSetting();
  const std::optional<uint32_t> type = askImportType(shell);
  if (!type) return Usual();
  request.importType = *type;

  const std::string importFolder = inSchoolRoot(importFolderName()) + "/";
  std::error_code ec;
  fs::create_directories(platform::nativePath(importFolder), ec);
  ImportFolderClean clean;
  const std::string drive = GETKOPIERZIEL();
  if (drive.empty()) return Usual();
  const char letter = drive[0];
  const std::string source =
      (letter == 'A' || letter == 'a') ? std::string("A:\\") : std::string(1, letter) + ":\\XQ-Export\\Merovista\\";
  const std::string archive = source + kArchive;
  if (!platform::fileExists(archive)) {
    SHOWATTENTION("Die einzulesende Datei wurde nicht gefunden werden!\r\n\r\nEinlesen der Daten nicht möglich.",
                  "Bitte beachten!");
    return Usual();
  }

  ImportHold hold(shell, /*withWaitWindow=*/false);
  RECOVERREPLACEMENTS();  // an import or restore that a kill interrupted is finished or undone first
  if (Status s = SAVEKLASSEN(); !s.isOk()) {
    SHOWATTENTION("Die Sicherungskopie der Klassendatei kann nicht angelegt werden:\r\n" + s.message(), "Hinweis");
    return Usual();
  }
  // An archive that cannot be unpacked whole (a damaged or hostile one: names outside the folder,
  // links) unpacks nothing; the import stops before the delivery is looked at.
  if (Status s = UNZIPPENEXPORT(&shell, archive, importFolder, "", ""); !s.isOk()) {
    SHOWATTENTION(s.message() + "\r\n\r\nEinlesen der Daten nicht möglich.", "Hinweis");
    return Usual();
  }
  MasterDataRun run(MasterDataSource::ExportFolder);
  if (!stageAndCount(run, importFolder, /*direct=*/false)) return Usual();
  if (!mergeAndFinish(run, request)) return Usual();
  SHOWINFO("Das Einlesen der Daten ist beendet.");
  return Usual();
}

}  // namespace mv
