// Laying out the demo installation.
#include "core/startup/demo_installation.h"

#include <filesystem>
#include <system_error>

#include "core/common/fileutils.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/startup/directories.h"
#include "core/startup/schools.h"
#include "core/settings/settingsfiles.h"
#include "core/common/utilities.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::Usual;
using platform::kPathSeparator;

namespace {

// Runs work with CINIPFAD, CDATPFAD and CFORMPFAD pointing at one school, and puts the keys back
// afterwards.
template <class Work>
platform::Status withSchool(const std::string& root, Work work) {
  // Kept as Usual rather than text, so each key gets back the value it held, whatever its type.
  const Usual oldRoot = GETGLOBAL(key::CINIPFAD);
  const Usual oldData = GETGLOBAL(key::CDATPFAD);
  const Usual oldForms = GETGLOBAL(key::CFORMPFAD);
  SETGLOBAL(key::CINIPFAD, root);
  // root must already end in a separator, because the folder name is appended directly; both
  // callers pass it that way.
  SETGLOBAL(key::CDATPFAD, root + std::string(kFirstDataFolderName) + kPathSeparator);
  SETGLOBAL(key::CFORMPFAD, root + std::string(kFormsFolderName) + kPathSeparator);
  // An error from work is only carried in s, so the three keys are put back on failure too.
  platform::Status s = work();
  SETGLOBAL(key::CINIPFAD, oldRoot);
  SETGLOBAL(key::CDATPFAD, oldData);
  SETGLOBAL(key::CFORMPFAD, oldForms);
  return s;
}

platform::Status makeFolder(const std::string& folder) {
  std::error_code ec;
  // Creates missing parents as well; a folder that already exists leaves ec clear, so a repeated
  // run passes.
  std::filesystem::create_directories(platform::nativePath(folder), ec);
  if (ec) return platform::Status::error("Der Ordner " + folder + " kann nicht angelegt werden.", ec.value());
  return platform::Status::ok();
}

}  // namespace

platform::Status layOutDemoInstallation(std::string_view rootText, const std::function<platform::Status()>& furnish,
                                        const std::function<platform::Status(const std::string&)>& furnishTemplate) {
  const std::string root = CHECKPATH(rootText);
  // The folder "001" marks the installation as laid out. It is created after the template and the
  // school list, so a run that failed in those steps is repeated by the next call.
  if (DIREXISTS(root + "001")) return platform::Status::ok();
  const std::string templ = root + std::string(kTemplateSchool) + kPathSeparator;
  for (std::string_view folder : {kFirstDataFolderName, kFormsFolderName, kReportFolderName, kWordingFolderName,
                                  kIndexCardFolderName, kUpdateFolderName}) {
    platform::Status s = makeFolder(templ + std::string(folder));
    if (!s) return s;
  }
  // schoolIniFile() takes no path, so the global keys have to point at the template while its
  // settings are written.
  platform::Status s = withSchool(templ, [&] {
    platform::Status w = iniWriteString(schoolIniFile(), "Setup", "Datenverzeichnis",
                                          templ + std::string(kFirstDataFolderName) + kPathSeparator);
    return w ? INIDATEI() : w;
  });
  // Runs after withSchool has restored the keys, hence the template folder as argument; furnish
  // below takes none and runs while the keys still point at "001". Either may be empty and is then
  // skipped.
  if (s && furnishTemplate) s = furnishTemplate(templ);
  if (!s) return s;
  const std::string list = schoolListPath(root);
  // An existing school list is kept with its records.
  if (!platform::fileExists(list)) {
    s = platform::DBSERVER::DBCREATE(list, {{"VERZ", 'C', 3, 0, ""}, {"SCHULE", 'C', 50, 0, ""}, {"PFAD", 'C', 100, 0, ""}});
    if (!s) return s;
  }
  const std::string school = root + "001" + kPathSeparator;
  return withSchool(school, [&] {
    platform::Status made = SCHULEANLEGEN("001");
    if (!made) return made;
    // SCHULEANLEGEN wrote the data folder into a new settings file: the defaults come beside it, the
    // school is named and released for input.
    const std::string ini = schoolIniFile();
    platform::Status w = writeMainDefaults(ini);
    // Each step runs only if the one before succeeded, so w ends as the first error.
    if (w) w = iniWriteString(ini, "Setup", "Freigabe", "1");
    if (w) w = iniWriteString(ini, "Setup", "Zusatztitel", "Demoschule");
    if (w) w = iniWriteString(ini, "Setup", "Schulname_Zeile1", "Demoschule Musterstadt");
    if (w) w = INIDATEI();
    // Groups as (w && furnish) ? furnish() : w, so an earlier error is returned without
    // furnishing.
    return w && furnish ? furnish() : w;
  });
}

platform::Status pointProgramAt(std::string_view programFolder, std::string_view root) {
  const std::string file = CHECKPATH(programFolder) + std::string(kMerovistaStartIni);
  const std::string wanted(platform::ALLTRIM(root));
  // An entry that already matches the trimmed root leaves the file unwritten.
  if (iniString(file, "Setup", "IniPfad") == wanted) return platform::Status::ok();
  return iniWriteString(file, "Setup", "IniPfad", wanted);
}

}  // namespace mv
