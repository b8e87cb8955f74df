// The teacher edition's demo folder (see teacher_demo.h).
#include "app/merovista/teacher_demo.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/os/nocase.h"

#include "app/merovista/demo_school.h"
#include "datacheck/delivered_files.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/school_files.h"
#include "core/startup/demo_installation.h"
#include "datacheck/update_merge.h"
#include "datacheck/wording_checks.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace fs = std::filesystem;
using platform::Status;

namespace {

Status copyTree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) return Status::error("Der Ordner " + from.string() + " kann nicht nach " + to.string() + " kopiert werden.", ec.value());
  return Status::ok();
}

// A table file or one of its index and memo files.
bool isTableFile(const fs::path& file) {
  const std::string extension = file.extension().string();
  for (const char* known : {".dbf", ".cdx", ".fpt"})
    if (platform::sameFileName(extension, known)) return true;
  return false;
}

// The teacher edition's settings file as the school's class package writes it: the school's texts
// of the report cards and its report period, from the school's settings file.
Status writeTeacherSettings(const std::string& school, const std::string& teacher) {
  Status s;
  for (const char* key : {"Schulname_Zeile1", "Schulname_Zeile2", "Schulname_Zeile3", "SBBZ_Foerderschwerpunkt",
                          "OrtDatum_LEB", "Schuljahr", "Schulleiter", "Zeugnisdatum", "Schrift"})
    if (s) s = iniWriteString(teacher, "Setup", key, platform::ALLTRIM(iniString(school, "Setup", key)));
  if (s) s = iniWriteInt(teacher, "Setup", "Schriftgroesse", iniInt(school, "Setup", "Schriftgroesse"));
  if (s) s = iniWriteInt(teacher, "Setup", "Schriftgroese_in_Tabelle", 10);
  for (const char* key : {"LEB_Plus_Noten", "Editor", "AlleVornamen"})
    if (s) s = iniWriteInt(teacher, "Setup", key, iniInt(school, "Setup", key));
  for (const char* key : {"Notenkennzeichnung", "Zeitabschnitt"})
    if (s) s = iniWriteString(teacher, "Setup", key, platform::ALLTRIM(iniString(school, "Setup", key)));
  if (s) s = iniWriteString(teacher, "Setup", "Maximized", "1");
  if (s) s = iniWriteInt(teacher, "Setup", "Sortierung", iniInt(school, "Setup", "Sortierung"));
  return s;
}

}  // namespace

Status layOutTeacherDemo(std::string_view folderText) {
  const fs::path folder(folderText);
  const fs::path data = folder / "MRVDATEN";
  std::error_code ec;
  if (fs::is_directory(data, ec)) return Status::ok();
  const fs::path scratch = folder / "Schule";
  fs::remove_all(scratch, ec);  // what an interrupted lay-out left
  fs::create_directories(scratch, ec);
  if (ec) return Status::error("Der Ordner " + scratch.string() + " kann nicht angelegt werden.", ec.value());

  // The demo school's data folder (its active period's) and school root, as furnishing leaves them.
  // A data folder is known by its user settings file.
  std::string schoolData, schoolRoot, schoolSettings;
  fs::path userFile;
  Status s = layOutDemoInstallation(scratch.string(), [&] {
    Status f = furnishDemoSchool();
    // The wording library as the school edition's first start leaves it: the delivered wordings merged.
    if (f) {
      CHECK_NEUDBFS(nullptr, false);
      CHECK_DEFBEREICHE();
      CHECKDEFBEREICHE();
    }
    schoolSettings = schoolIniFile();
    schoolData = globalString(key::CDATPFAD);
    schoolRoot = globalString(key::CINIPFAD);
    userFile = fs::path(userIniFile()).filename();
    return f;
  }, [](const std::string& templ) {
    // The delivered forms where the program has them beside it; without them the demo still works.
    const std::string delivered = deliveredFolderOfProgram();
    return delivered.empty() ? Status::ok() : layDeliveredFiles(delivered, templ);
  });
  if (s && (schoolData.empty() || schoolRoot.empty() || userFile.empty())) s = Status::error("Die Demoschule wurde nicht angelegt.");
  if (s) s = copyTree(schoolData, data);
  if (s) s = writeTeacherSettings(schoolSettings, (folder / std::string(kTessaronIni)).string());
  // The school root's folders but its data folders, and the tables beside them.
  for (const fs::directory_entry& e : fs::directory_iterator(schoolRoot, ec)) {
    if (!s) break;
    const fs::path here = e.path();
    const bool table = e.is_regular_file() && isTableFile(here);
    if (table || (e.is_directory() && !fs::exists(here / userFile, ec))) s = copyTree(here, folder / here.filename());
  }
  // The teacher edition prints its wordings on its own list report beside the wording table.
  if (const std::string delivered = deliveredFolderOfProgram(); s && !delivered.empty()) {
    const fs::path report = fs::path(delivered) / "Report" / wordingReportFile();
    if (fs::exists(report, ec)) {
      fs::create_directories(folder / "Formulierungen", ec);
      fs::copy_file(report, folder / "Formulierungen" / wordingReportFile(), fs::copy_options::overwrite_existing, ec);
      if (ec) s = Status::error("Die Datei " + report.string() + " kann nicht kopiert werden.", ec.value());
    }
  }
  if (!s) fs::remove_all(data, ec);  // the next start tries again
  fs::remove_all(scratch, ec);
  return s;
}

}  // namespace mv
