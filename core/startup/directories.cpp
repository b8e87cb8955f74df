// Directory resolution. Paths read from settings files may be written the Windows way; they are taken
// with the platform's separators so that appended names always join with the same character.
#include "core/startup/directories.h"

#include "core/startup/conventions.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/common/utilities.h"
#include "platform/os/paths.h"

namespace mv {

using platform::isPathSeparator;
using platform::kPathSeparator;

namespace {

// Normalising comes first, so CHECKPATH judges the path's ending in the platform's form. The code
// below joins names to the result without adding a separator in between.
std::string folder(std::string_view path) { return CHECKPATH(platform::normalizeSeparators(path)); }

// A folder read from a settings file; a relative one counts from the program folder.
std::string folderFrom(const std::string& program, std::string_view path) {
  std::string f = folder(path);
  // Tested on the normalised path: "D:\Schulen" or a leading separator counts as absolute, while
  // "Schulen" is put behind the program folder. Both resolvers rule out a blank value before they
  // come here.
  bool absolute = (!f.empty() && isPathSeparator(f[0])) || (f.size() >= 2 && f[1] == ':');
  return absolute ? f : program + f;
}

// base must already end in a separator; nothing is put between it and name.
std::string sub(const std::string& base, std::string_view name) {
  return base + std::string(name) + kPathSeparator;
}

// Reads d.root, so both resolvers call it only once the root is settled.
void fillRootFolders(Directories& d) {
  d.reports = sub(d.root, kReportFolderName);
  d.forms = sub(d.root, kFormsFolderName);
  d.temp = sub(d.root, kTempFolderName);
}

}  // namespace

Directories resolveSchoolDirectories(std::string_view programFolder, std::string_view school,
                                     std::string_view commonAppData) {
  Directories d;
  d.program = folder(programFolder);
  d.mainIni = std::string(kMerovistaIni);
  const std::string startIni = d.program + std::string(kMerovistaStartIni);
  std::string named = iniFileExists(startIni) ? iniString(startIni, "Setup", "IniPfad") : std::string();
  if (!named.empty()) {
    // With program folder "/opt/m/", IniPfad "Schulen" and school "001" the root becomes
    // "/opt/m/Schulen/001/".
    d.root = sub(folderFrom(d.program, named), school);
    d.startIniNamedRoot = true;
  } else {
    d.root = sub(sub(sub(folder(commonAppData), "Halvoris"), "Merovista"), school);
  }
  // This settings file lies in the school root, so the root has to be known first; a relative data
  // folder named in it still counts from the program folder.
  std::string data = iniString(d.root + d.mainIni, "Setup", "Datenverzeichnis");
  d.data = data.empty() ? sub(d.root, kFirstDataFolderName) : folderFrom(d.program, data);
  fillRootFolders(d);
  d.update = sub(d.root, kUpdateFolderName);
  return d;
}

Directories resolveTessaronDirectories(std::string_view programFolder) {
  Directories d;
  d.program = folder(programFolder);
  d.mainIni = std::string(kTessaronIni);
  std::string data = iniString(d.program + std::string(kTessaronIni), "Setup", "Datenverzeichnis");
  if (!data.empty()) {
    d.data = folderFrom(d.program, data);
    // For program folder "/opt/t/" the value "Daten/MRV" gives the root "/opt/t/Daten/", so
    // reports, forms and temporary files leave the program folder too.
    d.root = GETROOT(d.data);
  } else {
    d.data = sub(d.program, kTeacherDataFolderName);
    d.root = d.program;
  }
  fillRootFolders(d);
  d.update = sub(d.data, kUpdateFolderName);
  return d;
}

void applyDirectories(const Directories& d) {
  SETGLOBAL(key::CPRGPFAD, d.program);
  SETGLOBAL(key::CINIPFAD, d.root);
  SETGLOBAL(key::CREPPFAD, d.reports);
  SETGLOBAL(key::CFORMPFAD, d.forms);
  SETGLOBAL(key::CUPDATEPFAD, d.update);
  SETGLOBAL(key::CTEMPPFAD, d.temp);
  SETGLOBAL(key::MEROVISTASTARTDA, d.startIniNamedRoot);
  SETGLOBAL(key::XQINIDATEI, d.mainIni);
  // The data folder has no SETGLOBAL above because it is set through this call.
  setDataFolder(d.data);
}

}  // namespace mv
