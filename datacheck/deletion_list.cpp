// The deletion list of the data folder and the in-use test of tables (see deletion_list.h).
#include "datacheck/deletion_list.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "data/school_files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/failure.h"

namespace mv {

namespace {

using platform::DBSERVER;

constexpr std::string_view kListField = "Datei";

std::string listPath() { return inDataFolder(deletionListTable()); }

// Cuts at the last dot: "a.b.dbf" gives "a.b", a name without a dot comes back whole, and ".dbf"
// gives an empty base, which deletableName refuses.
std::string baseOf(std::string_view file) {
  const size_t dot = file.rfind('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

std::string extensionOf(std::string_view file) {
  const size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? std::string() : platform::UPPER(file.substr(dot));
}

// A name the shut-down may delete: a bare file name of the data folder with the extension of a table,
// memo or index file, not belonging to one of the folder's own tables.
bool deletableName(const std::string& name) {
  // The colon is refused along with the slashes because "C:x.dbf" would name a drive. The name is
  // later appended to the data folder's path, so it must not be able to lead out of it.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos) return false;
  const std::string ext = extensionOf(name);
  if (ext != ".DBF" && ext != ".FPT" && ext != ".CDX") return false;
  const std::string base = baseOf(name);
  // The base name is tested, not the file name, so "Schueler.cdx" is refused just like the table
  // it belongs to.
  return !base.empty() && !isDataFolderTableName(base);
}

}  // namespace

bool CREATE_TODELETE() {
  return static_cast<bool>(DBSERVER::DBCREATE(listPath(), {{std::string(kListField), 'C', 50, 0}}));
}

bool listForDeletion(const std::vector<std::string>& files) {
  // Created only when missing, since CREATE_TODELETE would replace an existing list and lose the
  // names still waiting in it.
  if (!platform::fileExists(listPath()) && !CREATE_TODELETE()) return false;
  DBSERVER list(listPath(), /*shared=*/true);
  if (!list.USED()) return false;
  // Names are taken as given; whether one may be deleted is decided when the list is worked off. A
  // failure stops at once, and the records appended before it are not taken back.
  for (const std::string& file : files) {
    if (!list.APPEND() || !list.FIELDPUT(kListField, platform::Usual(file))) return false;
  }
  return static_cast<bool>(list.COMMIT());
}

bool isDataFolderTableName(std::string_view baseName) {
  // Built once, at the first call, and kept for the life of the process. Each table gives two
  // names, its own and that of its update copy.
  static const std::vector<std::string> own = [] {
    std::vector<std::string> names;
    for (std::string_view table :
         {pupilTable(), classTable(), canonTable(), canonTableMerged(), canonCorrectionTable(), newCanonTable(),
          subjectTable(), gradeTable(), gradeWordsTable(), verbalTable(), assessmentTable(), assessmentSheetTable(),
          teacherMailTable(), deletionListTable(), statisticsValueListTable(), addressTable()}) {
      names.push_back(baseOf(table));
      names.push_back(baseOf(updateTableFor(table)));
    }
    return names;
  }();
  for (const std::string& name : own) {
    if (platform::sameFileName(name, baseName)) return true;
  }
  return false;
}

bool tableInUseElsewhere(std::string_view tablePath) {
  if (!platform::fileExists(tablePath)) return false;
  // The test itself is no failure: it only asks for the exclusive open and is refused quietly.
  platform::ScopedErrorHandler quiet([](const platform::Failure&) { return platform::FailureAnswer::Fail; });
  DBSERVER probe;
  // Getting the table exclusively proves nobody else has it open. The probe closes at once, as its
  // own hold would stand in the way of the caller's work on the file.
  if (probe.open(tablePath, /*shared=*/false)) {
    probe.CLOSE();
    return false;
  }
  // Only a sharing violation counts as in use. A table that fails to open for another reason, such
  // as damage, gives false, so workOffDeletionList goes on to delete its files.
  return probe.STATUS().osCode() == platform::kOsSharingViolation;
}

DeletionRun workOffDeletionList() {
  DeletionRun run;
  if (!platform::fileExists(listPath())) return run;
  DBSERVER list(listPath(), /*shared=*/false);
  if (!list.USED()) return run;
  run.listOpened = true;
  const int field = list.FIELDPOS(kListField);
  // The listed names by table (base name, any case), in the order first listed.
  std::vector<std::string> order;
  std::map<std::string, std::vector<std::string>> byTable;
  for (bool ok = field > 0 && list.GOTOP(); ok && !list.EOF(); ok = list.SKIP(1)) {
    const std::string name = platform::ALLTRIM(list.fieldGetString(field));
    if (name.empty()) continue;
    if (!deletableName(name)) {
      run.refused.push_back(name);
      continue;
    }
    // "Liste.dbf" and "LISTE.CDX" both get the key "LISTE", so one in-use test decides for all
    // files of a table and none is deleted while its table is open.
    const std::string key = platform::UPPER(baseOf(name));
    // The map sorts by key, so the order of first listing is kept separately.
    if (byTable.find(key) == byTable.end()) order.push_back(key);
    std::vector<std::string>& names = byTable[key];
    bool listed = false;
    for (const std::string& n : names) listed = listed || platform::sameFileName(n, name);
    if (!listed) names.push_back(name);
  }
  const std::string data = dataFolder();
  for (const std::string& key : order) {
    const std::vector<std::string>& names = byTable[key];
    // The test is made on the .dbf even when just an index or memo file is listed.
    if (tableInUseElsewhere(data + baseOf(names.front()) + ".dbf")) {
      run.kept.insert(run.kept.end(), names.begin(), names.end());
      continue;
    }
    for (const std::string& name : names) {
      // A file already gone is neither removed nor kept, so its name drops off the list.
      if (!platform::fileExists(data + name)) continue;
      std::error_code ec;
      // The error_code form reports failure without throwing; a file that could not be removed is
      // kept and tried again at the next run.
      if (std::filesystem::remove(platform::nativePath(data + name), ec))
        run.removed.push_back(name);
      else
        run.kept.push_back(name);
    }
  }
  // The list is emptied and refilled from run.kept, which drops removed, refused and vanished
  // names together. Emptying a table this way needs the exclusive open made above.
  list.ZAP();
  for (const std::string& name : run.kept) {
    if (list.APPEND()) list.FIELDPUT(kListField, platform::Usual(name));
  }
  list.CLOSE();
  return run;
}

}  // namespace mv
