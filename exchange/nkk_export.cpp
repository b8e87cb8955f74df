// The grade-index-card export (see nkk_export.h).
#include "exchange/nkk_export.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "core/common/drive_choice.h"
#include "core/messages/messages.h"
#include "data/school_files.h"
#include "helpers/media/removable_media.h"
#include "platform/os/nocase.h"
#include "platform/table/dbserver.h"
#include "platform/runtime/strings.h"
#include "exchange/work_folders.h"
#include "platform/os/tree_copy.h"

namespace mv {

namespace fs = std::filesystem;
using platform::DBSERVER;
using platform::Usual;

namespace {

constexpr const char* kNotPossible = "\r\nExport nicht möglich.";

// A table of the export opened shared with its file lock; nullptr (and the reason in held) when the
// table is there and another workstation holds it. A missing table gives nullptr and no reason: its
// copy then fails and the closing box says so.
std::unique_ptr<DBSERVER> lockTable(const std::string& path, bool& held) {
  held = false;
  if (!platform::fileExists(path)) return nullptr;
  QuietFailures quiet;
  auto table = std::make_unique<DBSERVER>(path, true, false);
  if (!table->USED() || !table->FLOCK()) {
    held = true;
    return nullptr;
  }
  return table;
}

std::string heldText(const std::string& name) {
  return "Die Datei " + name + " wird gerade an einem anderen Arbeitsplatz bearbeitet." + kNotPossible;
}

}  // namespace

const std::vector<std::string>& indexCardExportFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    for (const DriveTable& t : {indexCardExportGrades(), indexCardExportSubjects(), indexCardExportClasses()}) {
      out.emplace_back(t.table);
      out.emplace_back(t.index);
    }
    return out;
  }();
  return files;
}

Usual NKK_EXPORT(WINSHELL&) {
  const std::string cards = inIndexCardFolder("");
  if (!platform::fileExists(cards + std::string(indexCardGradeTable()))) {
    SHOWATTENTION("Datei " + std::string(indexCardGradeTable()) + " wurde nicht gefunden!\r\nExport nicht möglich.", "Hinweis");
    return Usual();
  }
  {
    // The active period's class table, copied whole under its file lock.
    bool held = false;
    std::unique_ptr<DBSERVER> classes = lockTable(classTablePath(), held);
    if (held) {
      SHOWATTENTION(heldText(std::string(classTable())), "Hinweis");
      return Usual();
    }
    const std::string stem = classTablePath().substr(0, classTablePath().size() - 4);
    const DriveTable copy = indexCardExportClasses();
    for (const auto& [ext, name] : {std::pair{".dbf", copy.table}, std::pair{".cdx", copy.index}}) {
      const fs::path from = platform::resolveNoCase(platform::nativePath(stem + ext));
      if (!platform::copyFileChecked(from, platform::nativePath(cards + std::string(name))).isOk()) {
        SHOWATTENTION("Die Klassendatei kann nicht in den Ordner " + cards + " kopiert werden." + kNotPossible, "Hinweis");
        return Usual();
      }
    }
  }
  const std::string drive = GETKOPIERZIEL();
  if (drive.empty()) return Usual();
  DISKUSB disk("write", drive, "NKK2XQ");
  if (!disk.MYDISKETTE_OK()) {
    SHOWATTENTION("Speichermedium " + disk.driveLetter() + " ist schreibgeschützt!\r\nSpeichern nicht möglich!",
                  "Wichtiger Hinweis");
    return Usual();
  }
  {
    // The index-card tables stay locked while they are copied.
    std::vector<std::unique_ptr<DBSERVER>> locks;
    for (const std::string_view table : {indexCardGradeTable(), indexCardSubjectTable(), indexCardClassTable()}) {
      bool held = false;
      locks.push_back(lockTable(cards + std::string(table), held));
      if (held) {
        SHOWATTENTION(heldText(std::string(table)), "Hinweis");
        return Usual();
      }
    }
    disk.SPEICHERNNKK(indexCardExportFiles());
  }
  SHOWINFO(disk.MYERFOLG() ? "Es ist KEIN Fehler beim Speichern aufgetreten!\r\nDiese Daten können nun in Velmarkiste "
                             "eingelesen werden."
                           : "Es ist ein Fehler beim Speichern aufgetreten\r\noder der Vorgang wurde abgebrochen !",
           "Hinweis");
  return Usual();
}

}  // namespace mv
