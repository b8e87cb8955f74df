// QORINIFILE over the private-profile engine (see qorinifile.h).
#include "utility/qorinifile.h"

#include "platform/os/paths.h"
#include "platform/os/profile.h"
#include "platform/runtime/codepage.h"

namespace mv {

using platform::Status;

namespace {

Status noFile() { return Status::error("Für die Einstellungen ist keine INI-Datei angegeben."); }

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::vector<std::string> toUtf8(std::vector<std::string> names) {
  for (std::string& n : names) n = platform::cp1252ToUtf8(n);
  return names;
}

}  // namespace

QORINIFILE::QORINIFILE(std::string_view path) : fullPath_(path) {}

std::optional<std::string> QORINIFILE::readValue(std::string_view section, std::string_view entry) const {
  if (fullPath_.empty()) return std::nullopt;
  std::optional<std::string> v =
      platform::profileReadValue(fullPath_, platform::utf8ToCp1252(section), platform::utf8ToCp1252(entry));
  if (!v) return std::nullopt;
  if (v->size() > kValueBuffer - 1) v->resize(kValueBuffer - 1);
  return platform::cp1252ToUtf8(*v);
}

Status QORINIFILE::writeValue(std::string_view section, std::string_view entry, std::string_view value) const {
  if (fullPath_.empty()) return noFile();
  bool l1 = false, l2 = false, l3 = false;
  std::string s = platform::utf8ToCp1252(section, &l1);
  std::string e = platform::utf8ToCp1252(entry, &l2);
  std::string v = platform::utf8ToCp1252(value, &l3);
  if (l1 || l2 || l3) {
    return Status::error("Der Wert für \"" + std::string(entry) +
                         "\" enthält Zeichen, die in der INI-Datei nicht gespeichert werden können.");
  }
  return platform::profileWriteString(fullPath_, s, e, v);
}

std::string QORINIFILE::GETSTRING(std::string_view section, std::string_view entry,
                                  std::optional<std::string_view> defaultValue) {
  if (std::optional<std::string> v = readValue(section, entry)) return rtrim(std::move(*v));
  std::string d = rtrim(std::string(defaultValue.value_or(" ")));
  (void)WRITESTRING(section, entry, d);  // a read has no way to report; the value read is still right
  return d;
}

int64_t QORINIFILE::GETINT(std::string_view section, std::string_view entry, int64_t defaultValue) {
  if (!fullPath_.empty() && readValue(section, entry)) {
    uint32_t u = platform::profileGetInt(fullPath_, platform::utf8ToCp1252(section), platform::utf8ToCp1252(entry),
                                         defaultValue);
    return static_cast<int32_t>(u);
  }
  (void)WRITEINT(section, entry, defaultValue);  // as GETSTRING: the default returned is still right
  return static_cast<int32_t>(static_cast<uint32_t>(defaultValue));
}

Status QORINIFILE::WRITESTRING(std::string_view section, std::string_view entry, std::string_view value) {
  return writeValue(section, entry, value);
}

Status QORINIFILE::WRITEINT(std::string_view section, std::string_view entry, int64_t number) {
  return writeValue(section, entry, std::to_string(number));
}

std::vector<std::string> QORINIFILE::GETSECTIONS() {
  if (fullPath_.empty()) return {};
  return toUtf8(platform::profileSectionNames(fullPath_, kListBuffer));
}

std::vector<std::string> QORINIFILE::GETENTRIES(std::string_view section) {
  if (fullPath_.empty()) return {};
  return toUtf8(platform::profileKeyNames(fullPath_, platform::utf8ToCp1252(section), kListBuffer));
}

std::vector<std::pair<std::string, std::string>> QORINIFILE::GETSECTION(std::string_view section) {
  std::vector<std::pair<std::string, std::string>> out;
  for (std::string& name : GETENTRIES(section)) {
    std::string value = GETSTRING(section, name);
    out.emplace_back(std::move(name), std::move(value));
  }
  return out;
}

Status QORINIFILE::DELETESECTION(std::string_view section) {
  if (fullPath_.empty()) return noFile();
  return platform::profileDeleteSection(fullPath_, platform::utf8ToCp1252(section));
}

Status QORINIFILE::DELETEENTRY(std::string_view section, std::string_view entry) {
  if (fullPath_.empty()) return noFile();
  return platform::profileDeleteKey(fullPath_, platform::utf8ToCp1252(section), platform::utf8ToCp1252(entry));
}

std::string QORINIFILE::FILENAME() const {
  platform::PathParts p = platform::splitPath(fullPath_);
  return p.name + p.extension;
}

}  // namespace mv
