// The exam-results import (see exam_import.h).
#include "exchange/exam_import.h"

#include <cctype>
#include <filesystem>
#include <set>

#include "core/common/drive_choice.h"
#include "core/messages/messages.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "exchange/staged_import.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "texts/dlgtextformat.h"
#include "platform/os/tree_copy.h"
#include "users/zip_commands.h"

namespace mv {

namespace fs = std::filesystem;
using platform::Status;
using platform::Usual;

namespace {

constexpr ExamType kTypes[] = {
    {"HAUPTSCHULE", "EXAMORA-HS 8", "XQExport_Pruef_HS.zip", "XQ-Export\\Examora_HS\\", "SCHUELER_PR_HS.DBF",
     "Verbal_PR_HS.DBF"},
    {"WERKREALSCHULE", "EXAMORA-WRS 8", "XQExport_Pruef_WRS.zip", "XQ-Export\\Examora_WRS\\", "SCHUELER_PR_WRS.DBF",
     "Verbal_PR_WRS.DBF"},
    {"REALSCHULE", "EXAMORA-RS 8", "XQExport_Pruef_RS.zip", "XQ-Export\\Examora_RS\\", "SCHUELER_PR_RS.DBF",
     "Verbal_PR_RS.DBF"},
};
constexpr const char* kNothingRead = "\r\nEs wurde nichts eingelesen.";
constexpr const char* kIncomplete = "Die Prüfungsdaten sind unvollständig.\r\nEs wurde nichts eingelesen.";
constexpr const char* kArchiveFolder = "Archiv/";

// "SCHUELER_PR_HS.DBF" with another extension.
std::string withExtension(const std::string& table, const char* extension) {
  return table.substr(0, table.size() - 4) + extension;
}

// The entries the archive may hold (upper case): the two tables, the text memo, both indexes.
std::set<std::string> acceptedEntries(const ExamType& t) {
  return {platform::UPPER(t.pupils), platform::UPPER(withExtension(t.pupils, ".CDX")), platform::UPPER(t.texts),
          platform::UPPER(withExtension(t.texts, ".FPT")), platform::UPPER(withExtension(t.texts, ".CDX"))};
}

// The unpacked folder holds nothing but accepted regular files, and both tables with the memo.
// "" when it does; else the message.
std::string checkEntries(const ExamType& t, const fs::path& unpacked) {
  const std::set<std::string> accepted = acceptedEntries(t);
  std::set<std::string> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(unpacked, ec)) {
    const std::string name = e.path().filename().string();
    if (e.is_symlink(ec) || !e.is_regular_file(ec) || !accepted.count(platform::UPPER(name)) ||
        !found.insert(platform::UPPER(name)).second)
      return "Das Archiv " + std::string(t.archive) + " enthält die Datei " + name +
             ", die nicht zu den Prüfungsdaten gehört." + kNothingRead;
  }
  if (ec) return kIncomplete;
  for (const std::string& needed :
       {platform::UPPER(t.pupils), platform::UPPER(t.texts), platform::UPPER(withExtension(t.texts, ".FPT"))})
    if (!found.count(needed)) return kIncomplete;
  return std::string();
}

// The lines of what was not taken over, for the closing box.
std::string namedText(const ClassImportOutcome& outcome) {
  if (outcome.notTaken.empty()) return std::string();
  std::string text = "\r\n\r\nNicht übernommen wurden:\r\n";
  for (const std::string& line : outcome.notTaken) text += line + "\r\n";
  return text + "\r\nDie Liste steht in " + outcome.reportFile + ".";
}

// The unpacked tables beside the archive in the import folder, as the exam program's tables always
// stayed there (each copied, compared and renamed; a failure there changes nothing of the import).
void keepBesideArchive(const fs::path& unpacked, const std::string& importFolder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(unpacked, ec))
    platform::copyFileChecked(e.path(), platform::nativePath(importFolder) / e.path().filename());
}

}  // namespace

const ExamType* examType(int type) { return type >= 1 && type <= 3 ? &kTypes[type - 1] : nullptr; }

std::string examQuestion(const ExamType& t) {
  return std::string("Über diesen Menüpunkt können Sie Zeugnisdaten des Prüfungsprogrammes ") + t.school + ", " +
         "welche in " + t.program + " (oder höher) erfasst wurden, einlesen, damit...\r\n\r\n" +
         "1. der Zeugnisdruck in MEROVISTA erfolgen kann und\r\n" +
         "2. die Noten auf der zentralen Notenkarteikarte in MEROVISTA eingetragen werden können.\r\n\r\n" +
         "BITTE BEACHTEN:\r\n" + "Bereits vorhandene Eingaben der einzulesenden Klasse in MEROVISTA werden " +
         "durch die Daten aus " + t.program + " überschrieben!\r\n\r\nWollen Sie Daten einlesen?";
}

Usual IMPORT_EXAMORA(WINSHELL& shell, int type) {
  const ExamType* t = examType(type);
  if (!t) return Usual();
  if (!ASKCHOICE(examQuestion(*t), "Abfrage", 2)) return Usual();
  // An import a kill interrupted is finished before a new one starts.
  for (const std::string& line : finishTessaronImports(dataFolder())) SHOWINFO(line, "Hinweis");
  // So are the temporary files a killed run left in the import folder and beside its report.
  for (const std::string& f : {importFolder(), schoolRoot()}) platform::removeStaleTemporaries(platform::nativePath(f));
  const std::string drive = GETKOPIERZIEL();
  if (drive.empty()) return Usual();
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  if (letter == 'A') {
    SHOWINFO("Lesen von Diskette nicht möglich!", "Info");
    return Usual();
  }
  const fs::path source =
      platform::resolveNoCase(platform::nativePath(std::string(1, letter) + ":\\" + t->folder + t->archive));
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(source, ec);
  if (ec || !fs::exists(status)) {
    SHOWATTENTION("Es wurden keine einzulesenden Daten gefunden.", "Info");
    return Usual();
  }
  // Only a regular file of sensible size is copied; the copy is written whole or not at all.
  const std::string imports = importFolder();
  const fs::path copy = platform::nativePath(imports) / t->archive;
  fs::create_directories(platform::nativePath(imports), ec);
  const bool copied = fs::is_regular_file(status) && !fs::is_symlink(status) &&
                      fs::file_size(source, ec) <= kTransferFileLimit && !ec && platform::copyFileChecked(source, copy).isOk();
  if (!copied) {
    SHOWATTENTION("Es konnten nicht alle notwendigen Dateien kopiert werden!", "Abbruch");
    return Usual();
  }
  if (!fs::is_regular_file(copy, ec)) {
    SHOWINFO("Importdatei nicht gefunden. Einlesen nicht möglich.", "Info");
    return Usual();
  }
  std::unique_ptr<StagedImport> set = StagedImport::create(dataFolder());
  if (!set) {
    SHOWATTENTION(std::string("Der Arbeitsordner für das Einlesen kann im Datenverzeichnis nicht angelegt werden.") +
                      kNothingRead,
                  "Hinweis");
    return Usual();
  }
  const std::string unpacked = set->folder() + kArchiveFolder;
  fs::create_directories(platform::nativePath(unpacked), ec);
  // Names leaving the folder, links and too much data refuse the archive whole.
  if (Status s = UNZIPPENEXPORT(&shell, copy.string(), unpacked, "", "Die Prüfungsdaten werden entpackt."); !s.isOk()) {
    SHOWATTENTION(s.message() + "\r\n\r\n" + kIncomplete, "Hinweis");
    return Usual();
  }
  if (const std::string refused = checkEntries(*t, platform::nativePath(unpacked)); !refused.empty()) {
    SHOWATTENTION(refused, "Hinweis");
    return Usual();
  }
  auto inArchive = [&](const std::string& name) { return platform::resolveNoCase(platform::nativePath(unpacked + name)).string(); };
  {
    // The texts take the school's font before they are checked and written.
    DLGTEXTFORMAT format(&shell);
    platform::Result<FontRewrite> rewritten = format.HEIMLICH(type, unpacked);
    if (!rewritten.isOk()) {
      SHOWATTENTION(rewritten.status().message() + kNothingRead, "Hinweis");
      return Usual();
    }
  }
  if (Status s = set->adopt(inArchive(t->pupils), inArchive(t->texts), inArchive(withExtension(t->texts, ".FPT")));
      !s.isOk()) {
    SHOWATTENTION(s.message() + kNothingRead, "Hinweis");
    return Usual();
  }
  if (Status s = set->check(false); !s.isOk()) {
    SHOWATTENTION(s.message() + kNothingRead, "Hinweis");
    return Usual();
  }
  WriteScope scope;
  scope.allClasses = true;
  scope.anyClass = true;
  scope.grades = true;
  scope.texts = true;
  scope.otherKinds = WriteScope::OtherKinds::Name;
  scope.what = std::string("der Prüfungsdaten aus ") + t->program;
  scope.reportPrefix = "Pruefung_Einlesen_";
  scope.keepSet = false;
  const ClassImportOutcome outcome = set->write(scope);
  if (!outcome.status.isOk()) {
    SHOWATTENTION(outcome.status.message(), "Hinweis");
    return Usual();
  }
  keepBesideArchive(platform::nativePath(unpacked), imports);
  SHOWINFO("Die Daten (Noten und Texte) wurden eingelesen." + namedText(outcome), "Info");
  return Usual();
}

Usual IMPORT_EXAMORA_HS(WINSHELL& shell) { return IMPORT_EXAMORA(shell, 1); }
Usual IMPORT_EXAMORA_WRS(WINSHELL& shell) { return IMPORT_EXAMORA(shell, 2); }
Usual IMPORT_EXAMORA_RS(WINSHELL& shell) { return IMPORT_EXAMORA(shell, 3); }

}  // namespace mv
