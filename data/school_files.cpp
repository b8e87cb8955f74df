// The files of the running school (see school_files.h).
#include "data/school_files.h"

#include "core/common/utilities.h"
#include "core/settings/globals.h"
#include "core/startup/directories.h"
#include "core/startup/schools.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "platform/table/file_io.h"

namespace mv {

using platform::Symbol;
using platform::kPathSeparator;

namespace {

// The folder a path key names, with one trailing separator; "" while the key holds no folder.
std::string keyFolder(Symbol key) {
  const std::string value = platform::ALLTRIM(globalString(key));
  return value.empty() ? std::string() : CHECKPATH(value);
}

std::string sub(const std::string& folder, std::string_view name) {
  return folder + std::string(name) + kPathSeparator;
}

}  // namespace

std::string programFolder() { return keyFolder(key::CPRGPFAD); }
std::string dataFolder() { return keyFolder(key::CDATPFAD); }
std::string formsFolder() { return keyFolder(key::CFORMPFAD); }
std::string reportFolder() { return keyFolder(key::CREPPFAD); }
std::string updateFolder() { return keyFolder(key::CUPDATEPFAD); }
std::string tempFolder() { return keyFolder(key::CTEMPPFAD); }

std::string schoolRoot() {
  const std::string root = keyFolder(key::CINIPFAD);
  if (!root.empty()) return root;
  const std::string data = dataFolder();
  return data.empty() ? std::string() : GETROOT(data);
}

std::string wordingFolder() { return sub(schoolRoot(), kWordingFolderName); }
std::string indexCardFolder() { return sub(schoolRoot(), kIndexCardFolderName); }
std::string firstDataFolder() { return sub(schoolRoot(), kFirstDataFolderName); }
std::string importFolder() { return sub(schoolRoot(), "Import"); }

std::string mailErrorFolder() {
  const std::string data = dataFolder();
  return data.empty() ? std::string() : sub(GETROOT(data), "Fehler");
}

std::string installationRoot() {
  const std::string root = schoolRoot();
  return root.empty() ? std::string() : GETROOT(root);
}

std::string adminSystemFolderBeside(std::string_view folder) { return sub(GETROOT(folder), "XQSystem"); }

std::string updateTableFor(std::string_view liveTable) { return "Neu_" + std::string(liveTable); }
std::string updateIndexFor(std::string_view liveTable) { return "Neu_" + platform::fileBaseName(liveTable) + ".cdx"; }

std::string inDataFolder(std::string_view file) { return dataFolder() + std::string(file); }
std::string inSchoolRoot(std::string_view file) { return schoolRoot() + std::string(file); }
std::string inFormsFolder(std::string_view file) { return formsFolder() + std::string(file); }
std::string inWordingFolder(std::string_view file) { return wordingFolder() + std::string(file); }
std::string inIndexCardFolder(std::string_view file) { return indexCardFolder() + std::string(file); }

std::string pupilTablePath() { return inDataFolder(pupilTable()); }
std::string classTablePath() { return inDataFolder(classTable()); }
std::string canonTablePath() { return inDataFolder(canonTable()); }
std::string verbalTablePath() { return inDataFolder(verbalTable()); }
std::string gradeWordsTablePath() { return inDataFolder(gradeWordsTable()); }
std::string periodTablePath() { return inSchoolRoot(periodTable()); }
std::string formVersionTablePath() { return inSchoolRoot(formVersionTable()); }
std::string formsTablePath() { return inFormsFolder(formsTable()); }
std::string wordingTablePath() { return inWordingFolder(wordingTable()); }
std::string textKindTablePath() { return inWordingFolder(textKindTable()); }
std::string textAreaTablePath() { return inWordingFolder(textAreaTable()); }
std::string schoolListTablePath() { return schoolListPath(installationRoot()); }

std::string examTextTablePath(int examType) {
  static const char* const tables[] = {"Verbal_PR_HS.dbf", "Verbal_PR_WRS.dbf", "Verbal_PR_RS.dbf"};
  return examType >= 1 && examType <= 3 ? importFolder() + tables[examType - 1] : std::string();
}
std::string wordingImportNotesPath() { return programFolder() + "Hinweise_Import_Texte_Merovista.pdf"; }
std::string shortcutCreatorPath() { return programFolder() + "merovistalink"; }
std::string clientPackagePath() { return sub(programFolder(), "XQTextControlSetup") + "XQLibZeugClient.msi"; }

std::string joinPath(std::string_view folder, std::string_view name) {
  while (!folder.empty() && platform::isPathSeparator(folder.back())) folder.remove_suffix(1);
  while (!name.empty() && platform::isPathSeparator(name.front())) name.remove_prefix(1);
  std::string path(folder);
  path += platform::kPathSeparator;
  path += name;
  return path;
}

}  // namespace mv
