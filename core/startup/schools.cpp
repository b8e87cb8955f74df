// Creating a school from the template school.
#include "core/startup/schools.h"

#include <filesystem>
#include <system_error>

#include "core/common/fileutils.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/startup/directories.h"
#include "core/common/utilities.h"
#include "platform/os/nocase.h"
#include "platform/os/replacement.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::kPathSeparator;

std::string schoolListPath(std::string_view installationRoot) {
  return CHECKPATH(installationRoot) + std::string(kSchoolListFileName);
}

namespace {

// The list entry of school `number` with PFAD = root: an entry of that number already listed is
// used again, so a school has one entry.
platform::Status listSchool(platform::DBSERVER& list, std::string_view number, const std::string& root) {
  bool listed = false;
  int64_t blank = 0;  // a row a killed entry left with neither number nor path: taken again
  for (bool more = list.GOTOP(); more && !list.EOF(); more = list.SKIP(1)) {
    const std::string verz = platform::ALLTRIM(list.FIELDGET("VERZ").asString());
    if ((listed = verz == number)) break;
    if (blank == 0 && verz.empty() && platform::ALLTRIM(list.FIELDGET("PFAD").asString()).empty()) blank = list.RECNO();
  }
  platform::Status s;
  if (!listed && blank > 0 && !list.GOTO(blank)) return list.STATUS();
  if (!listed && blank == 0 && !(s = list.APPEND())) return s;
  if (!listed && !(s = list.FIELDPUT("VERZ", platform::Usual(std::string(number))))) return s;
  if (!(s = list.FIELDPUT("PFAD", platform::Usual(root)))) return s;
  return list.CLOSE();
}

bool validNumber(std::string_view number) {
  return number.size() == 3 && number.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

platform::Status SCHULEANLEGEN(std::string_view number) {
  if (!validNumber(number)) {
    return platform::Status::error("Die Schulnummer muss aus drei Ziffern bestehen.");
  }
  const std::string installation = GETROOT(globalString(key::CINIPFAD));
  const std::string root = installation + std::string(number) + kPathSeparator;
  if (DIREXISTS(root)) return platform::Status::ok();
  // The list is opened before anything is made, and a data path its field cannot hold is refused:
  // a cut path would send every later start to a folder that does not exist.
  platform::DBSERVER list(schoolListPath(installation), /*shared=*/true);
  if (!list.USED()) return list.STATUS();
  const std::string data = root + std::string(kFirstDataFolderName) + kPathSeparator;
  // PFAD names the school root, as every other writer and reader of the list has it.
  const int pfad = list.FIELDPOS("PFAD");
  const int room = pfad > 0 ? list.DBSTRUCT()[static_cast<size_t>(pfad - 1)].length : 0;
  if (pfad > 0 && platform::utf8ToCp1252(data).size() > static_cast<size_t>(room)) {
    return platform::Status::error("Der Datenpfad " + data + " ist länger als " + std::to_string(room) +
                                   " Zeichen und passt nicht in die Schulliste.");
  }
  // The school is put together in a staging folder of the installation root and moves into its place
  // whole, in one journaled replacement: a kill leaves no half school that the next start would take
  // for a made one. The list entry comes after the move, so the list never names a school that is not
  // there; a kill between the two leaves a school without entry, which its next start lists
  // (listSchoolIfMissing).
  namespace fs = std::filesystem;
  auto staging = platform::StagingFolder::create(platform::nativePath(installation));
  if (!staging) return platform::Status::error("Im Ordner " + installation + " kann kein Arbeitsordner angelegt werden.");
  const std::string staged = (staging->path() / "neu").string() + kPathSeparator;
  std::error_code ec;
  fs::create_directories(fs::path(staged) / std::string(kUpdateFolderName), ec);
  if (ec) return platform::Status::error("Der Ordner " + root + " kann nicht angelegt werden.", ec.value());
  const std::string templ = installation + std::string(kTemplateSchool) + kPathSeparator;
  for (std::string_view name :
       {kFirstDataFolderName, kFormsFolderName, kReportFolderName, kWordingFolderName, kIndexCardFolderName}) {
    const std::string folder(name);
    if (!DIREXISTS(templ + folder)) continue;
    if (!COPYDIR2(templ + folder, staged + folder)) {
      return platform::Status::error("Der Ordner " + folder + " kann nicht kopiert werden.");
    }
  }
  platform::Status s = iniWriteString(staged + "Merovista.INI", "Setup", "Datenverzeichnis", data);
  if (!s) return s;
  platform::Replacement replacement(platform::nativePath(installation));
  replacement.addStaging(*staging);
  const fs::path place = fs::path(platform::nativePath(installation)) / std::string(number);
  replacement.replace(staging->path() / "neu", place, staging->path() / "alt" / std::string(number));
  if (!(s = replacement.carryOut())) return s;
  return listSchool(list, number, root);
}

platform::Status listSchoolIfMissing(std::string_view number) {
  const std::string installation = GETROOT(globalString(key::CINIPFAD));
  const std::string root = installation + std::string(number) + kPathSeparator;
  if (!validNumber(number) || !DIREXISTS(root) || !platform::fileExists(schoolListPath(installation))) return platform::Status::ok();
  platform::DBSERVER list(schoolListPath(installation), /*shared=*/true);
  if (!list.USED()) return list.STATUS();
  // A row with the number and its path is the entry; a kill inside the entry's writes can leave the
  // number without the path, or a blank row, which listSchool completes.
  for (bool more = list.GOTOP(); more && !list.EOF(); more = list.SKIP(1))
    if (platform::ALLTRIM(list.FIELDGET("VERZ").asString()) == number &&
        !platform::ALLTRIM(list.FIELDGET("PFAD").asString()).empty())
      return list.CLOSE();
  return listSchool(list, number, root);
}

}  // namespace mv
