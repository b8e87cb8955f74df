// The core's settings-file access over the settings-file class INIFILE. Whole numbers are read from the
// text so that negative values (window positions left of the screen) keep their sign.
#include "core/settings/inifiles.h"

#include "controls/inifile.h"
#include "platform/os/profile.h"
#include "platform/runtime/codepage.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv {

std::string iniString(std::string_view file, std::string_view section, std::string_view key) {
  return platform::ALLTRIM(INIFILE(file).GETSTRING(section, key));
}

IniSection::IniSection(std::string_view file, std::string_view section)
    : keys_(platform::profileReadSection(INIFILE(file).FULLPATH(), platform::utf8ToCp1252(section))) {}

std::string IniSection::value(std::string_view key) const {
  const std::string wanted = platform::UPPER(key);
  for (const auto& [name, bytes] : keys_) {
    if (platform::UPPER(platform::cp1252ToUtf8(name)) != wanted) continue;
    // As GETSTRING reads it: no more than its buffer holds, then converted and trimmed.
    return platform::ALLTRIM(platform::cp1252ToUtf8(bytes.substr(0, INIFILE::kValueBuffer - 1)));
  }
  return "";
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
