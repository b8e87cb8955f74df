// The core's settings-file access over the platform's profile engine, which works on the code page 1252
// bytes of the files: names and values are converted at this boundary.
#include "core/inifiles.h"

#include "platform/os/nocase.h"
#include "platform/os/profile.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::cp1252ToUtf8;
using platform::utf8ToCp1252;

std::string iniString(std::string_view file, std::string_view section, std::string_view key) {
  auto v = platform::profileReadValue(file, utf8ToCp1252(section), utf8ToCp1252(key));
  return v ? platform::ALLTRIM(cp1252ToUtf8(*v)) : std::string();
}

int64_t iniInt(std::string_view file, std::string_view section, std::string_view key, int64_t defaultValue) {
  auto v = platform::profileReadValue(file, utf8ToCp1252(section), utf8ToCp1252(key));
  if (!v) return defaultValue;
  return platform::VAL(platform::ALLTRIM(*v)).asInteger();
}

bool iniHasKey(std::string_view file, std::string_view section, std::string_view key) {
  return platform::profileReadValue(file, utf8ToCp1252(section), utf8ToCp1252(key)).has_value();
}

platform::Status iniWriteString(std::string_view file, std::string_view section, std::string_view key,
                                std::string_view value) {
  return platform::profileWriteString(file, utf8ToCp1252(section), utf8ToCp1252(key), utf8ToCp1252(value));
}

platform::Status iniWriteInt(std::string_view file, std::string_view section, std::string_view key,
                             int64_t value) {
  return iniWriteString(file, section, key, std::to_string(value));
}

platform::Status iniDeleteSection(std::string_view file, std::string_view section) {
  return platform::profileDeleteSection(file, utf8ToCp1252(section));
}

bool iniFileExists(std::string_view file) { return platform::fileExists(file); }

}  // namespace mv
