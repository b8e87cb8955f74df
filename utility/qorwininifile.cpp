// QORWININIFILE: WIN.INI without the read-back rule (see qorwininifile.h).
#include "utility/qorwininifile.h"

#include "platform/os/folders.h"
#include "platform/os/profile.h"
#include "platform/runtime/codepage.h"

namespace mv {

QORWININIFILE::QORWININIFILE() : QORINIFILE((platform::windowsFolder() / "WIN.INI").string()) {}

std::string QORWININIFILE::GETSTRING(std::string_view section, std::string_view entry,
                                     std::optional<std::string_view> defaultValue) {
  std::string v = readValue(section, entry).value_or(std::string(defaultValue.value_or(" ")));
  while (!v.empty() && v.back() == ' ') v.pop_back();
  return v;
}

int64_t QORWININIFILE::GETINT(std::string_view section, std::string_view entry, int64_t defaultValue) {
  return platform::profileGetInt(fullPath_, platform::utf8ToCp1252(section), platform::utf8ToCp1252(entry),
                                 defaultValue);
}

}  // namespace mv
