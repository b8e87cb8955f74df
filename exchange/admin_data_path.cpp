// HOLEXQDATENPFAD (see admin_data_path.h).
#include "exchange/admin_data_path.h"

#include "core/common/fileutils.h"
#include "core/settings/inifiles.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace {
// Builds the folder from the computer and user names and reads one key from the settings file in
// it, without trying to read when the file does not exist.
constexpr int kCommonAppData = 35;
constexpr const char* kAdminSettingsFile = "VELMARK.INI";
}  // namespace

std::string adminSettingsFolder() {
  // Both names are trimmed before they are joined, so "PC1 " and "anna" give "PC1_anna".
  const std::string user = platform::ALLTRIM(SYSINFO_GETCOMPUTERNAME()) + "_" + platform::ALLTRIM(SYSINFO_GETUSERNAME());
  return platform::ALLTRIM(GETSPECIALFOLDERPATH(kCommonAppData)) + "/Halvoris/XQ/001/User_" + user + "_01/";
}

std::string HOLEXQDATENPFAD() {
  const std::string file = adminSettingsFolder() + kAdminSettingsFile;
  if (!platform::fileExists(file)) return std::string();
  return iniString(file, "Setup", "Datenverzeichnis");
}

}  // namespace mv
