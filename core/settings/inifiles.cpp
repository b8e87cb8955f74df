// The core's settings-file access over the settings-file class INIFILE. Whole numbers are read from the
// text so that negative values (window positions left of the screen) keep their sign.
#include "core/settings/inifiles.h"

#include "controls/inifile.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv {

std::string iniString(std::string_view file, std::string_view section, std::string_view key) {
  return platform::ALLTRIM(INIFILE(file).GETSTRING(section, key));
}

int64_t iniInt(std::string_view file, std::string_view section, std::string_view key, int64_t defaultValue) {
  if (!iniHasKey(file, section, key)) return defaultValue;
  return platform::VAL(iniString(file, section, key)).asInteger();
}

bool iniHasKey(std::string_view file, std::string_view section, std::string_view key) {
  const std::string wanted = platform::UPPER(key);
  for (const std::string& name : INIFILE(file).GETSECTION(section)) {
    if (platform::UPPER(name) == wanted) return true;
  }
  return false;
}

platform::Status iniWriteString(std::string_view file, std::string_view section, std::string_view key,
                                std::string_view value) {
  return INIFILE(file).WRITESTRING(section, key, value);
}

platform::Status iniWriteInt(std::string_view file, std::string_view section, std::string_view key,
                             int64_t value) {
  return INIFILE(file).WRITEINT(section, key, value);
}

platform::Status iniDeleteSection(std::string_view file, std::string_view section) {
  return INIFILE(file).DELETESECTION(section);
}

bool iniFileExists(std::string_view file) { return platform::fileExists(file); }

}  // namespace mv
