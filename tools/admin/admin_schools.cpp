// The school list and new schools of xqadmin (see admin_schools.h).
#include "tools/admin/admin_schools.h"

#include <algorithm>
#include <filesystem>

#include "core/common/utilities.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/startup/directories.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/os/tree_copy.h"

namespace mv::xqadmin {

namespace fs = std::filesystem;
using platform::DBSERVER;
using platform::Status;
using platform::Usual;

namespace {

// Builds the school table and the numbered school folders beside the template. ensureSchoolList
// and registerSchoolFolders open the table exclusively, add records through appendSchool and close
// it again, while appendSchool itself works on a table its caller holds open. nextFreeSchoolNumber
// and makeSchoolFromTemplate look only at folders, so table and folders agree only if the caller
// adds the record after a successful copy.
constexpr size_t kPathRoom = 100;  // PFAD C 100

std::string sep() { return std::string(1, platform::kPathSeparator); }

}  // namespace

std::string schoolListFile() { return CHECKPATH(globalString(key::CSTAMMVERZ)) + std::string(kSchoolListFileName); }

std::string schoolNumber(int n) {
  std::string s = std::to_string(n);
  // 4 gives "4" and two zeros, so "004". The min keeps the unsigned subtraction from wrapping:
  // 1000 has four digits, gets no zeros and stays "1000".
  return std::string(3 - std::min<size_t>(3, s.size()), '0') + s;
}

Status appendSchool(DBSERVER& list, std::string_view verz, std::string_view path) {
  // Each step runs only when the one before succeeded, and the first failure is what the caller
  // gets.
  Status s = list.APPEND();
  if (s) s = list.FIELDPUT("VERZ", Usual(std::string(verz)));
  if (s) s = list.FIELDPUT("PFAD", Usual(std::string(path)));
  if (s) s = list.COMMIT();
  return s;
}

Status ensureSchoolList(std::string_view firstRoot) {
  const std::string file = schoolListFile();
  if (!platform::fileExists(std::string_view(file))) {
    Status made = DBSERVER::DBCREATE(file, {{"VERZ", 'C', 3, 0}, {"SCHULE", 'C', 50, 0}, {"PFAD", 'C', 100, 0}});
    if (!made) return made;
  }
  DBSERVER list(file, /*shared=*/false);
  if (!list.USED()) return list.STATUS();
  Status s;
  if (list.RECCOUNT() == 0) s = appendSchool(list, "001", firstRoot);
  // The table is closed even after a failed append; the append's error then takes precedence over
  // the result of closing.
  const Status closed = list.CLOSE();
  return s ? closed : s;
}

Status registerSchoolFolders(std::string_view rootText) {
  const std::string root = CHECKPATH(rootText);
  DBSERVER list(root + std::string(kSchoolListFileName), /*shared=*/false);
  if (!list.USED()) return list.STATUS();
  Status s;
  for (int n = 1; n <= 20 && s; ++n) {
    const std::string number = schoolNumber(n);
    if (!platform::folderExists(root + number)) continue;
    bool listed = false;
    // The search starts at the top for each number, because an append or the previous search has
    // moved the record pointer.
    for (bool more = list.GOTOP(); more && !list.EOF() && !listed; more = list.SKIP(1))
      listed = platform::ALLTRIM(list.FIELDGET("VERZ").asString()) == number;
    if (!listed) s = appendSchool(list, number, root + number + sep());
  }
  const Status closed = list.CLOSE();
  return s ? closed : s;
}

std::string nextFreeSchoolNumber(std::string_view rootText) {
  const std::string root = CHECKPATH(rootText);
  // Only folders count here: a number that still has a record but no folder is free.
  for (int n = 1; n <= 50; ++n)
    if (!platform::folderExists(root + schoolNumber(n))) return schoolNumber(n);
  return {};
}

Status makeSchoolFromTemplate(std::string_view rootText, std::string_view number) {
  const std::string root = CHECKPATH(rootText);
  const std::string schoolRoot = root + std::string(number) + sep();
  // The length is measured in code page 1252, where "ü" is one byte instead of the two of UTF-8.
  // The test comes before any copying.
  if (platform::utf8ToCp1252(schoolRoot).size() > kPathRoom)
    return Status::error("Der Pfad " + schoolRoot + " ist länger als 100 Zeichen und passt nicht in die Schulliste.");
  auto staging = platform::StagingFolder::create(platform::nativePath(root));
  if (!staging) return Status::error("Im Ordner " + root + " kann kein Arbeitsordner angelegt werden.");
  const fs::path copy = staging->path() / "neu";
  Status s = platform::copyTreeChecked(platform::nativePath(root + std::string(kTemplateSchool)), copy);
  // The copy's settings file names its own first data folder, not the template's.
  if (s) {
    // The path written is the final one, for 004 the root plus "004", not the staging folder where
    // the file still lies.
    s = iniWriteString((copy / std::string(kMerovistaIni)).string(), "Setup", "Datenverzeichnis",
                       schoolRoot + std::string(kFirstDataFolderName) + sep());
  }
  if (s) s = platform::replaceFromStaging(*staging, platform::nativePath(schoolRoot));
  return s;
}

}  // namespace mv::xqadmin
