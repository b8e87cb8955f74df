// The registry classes over the registry store (see registry_classes.h).
#include "helpers/registry/registry_classes.h"

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/os/files.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Carries out single registry operations, each opening a key below root_, acting on it and closing
// it. Subkey arguments become full paths in BUILD_FULL_SUBKEY, and status codes end in keep(),
// which overwrites the previous one, so MYLASTERROR has to be read before the next operation.
// WRITESTRING and WRITEINT only prepare bytes and meet in writeValue. Changes also depend on
// rootWritable: creating and writing ask it before touching the store, deleting asks it after the
// key has been found. The subclasses differ only in the root they set.
constexpr uint32_t kChangeAccess = kKeySetValue | kKeyCreateSubKey;
constexpr size_t kReadBuffer = 2048;  // bytes of a text read, terminating zero included
// With the terminating zero a written text takes at most 2047 bytes, so GETSTRING can read it back
// whole through its 2048-byte buffer.
constexpr size_t kMaxWrittenChars = 2046;
constexpr size_t kEnumBuffer = 2048;

// Trims blanks, then drops trailing and leading backslashes while at least two characters remain.
std::string trimSubkey(std::string_view text) {
  std::string s = ALLTRIM(text);
  while (s.size() >= 2 && s.back() == '\\') s.pop_back();
  size_t lead = 0;
  while (s.size() - lead >= 2 && s[lead] == '\\') ++lead;
  return s.substr(lead);
}

// False when the root's store file carries no write permission bit or its folder cannot be written:
// then every change is refused as Windows refuses it without the right to write.
bool rootWritable(uint32_t root) {
  const std::string name = regRootName(root);
  if (name.empty()) return true;  // the store answers for roots it does not keep
  const fs::path folder = registryFolder();
  if (isReadOnlyFile(folder / (name + ".mvreg"))) return false;
  std::error_code ec;
  const fs::file_status st = fs::status(folder, ec);
  if (ec || !fs::is_directory(st)) return true;  // the store makes the folder on its first write
  const fs::perms writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // Both tests are needed: access() asks for this process, but the superuser passes it even on a
  // folder without any write bit.
  return (st.permissions() & writeBits) != fs::perms::none && ::access(folder.c_str(), W_OK) == 0;
}

bool validRootKey(uint32_t root) {
  switch (root) {
    case kHkeyClassesRoot:
    case kHkeyCurrentUser:
    case kHkeyLocalMachine:
    case kHkeyUsers:
    case kHkeyCurrentConfig:
    case kHkeyDynData:
      return true;
    default:
      return false;
  }
}

}  // namespace

_CLASS_REGISTRY::_CLASS_REGISTRY() = default;

std::string _CLASS_REGISTRY::MYWORKING_SUBKEY() const { return workingSubkey_; }

std::string _CLASS_REGISTRY::MYWORKING_SUBKEY(std::string_view subkey) {
  workingSubkey_ = trimSubkey(subkey);
  return workingSubkey_;
}

uint32_t _CLASS_REGISTRY::MYHKEY() const { return root_; }

uint32_t _CLASS_REGISTRY::MYHKEY(uint32_t root) {
  root_ = validRootKey(root) ? root : kHkeyLocalMachine;
  return root_;
}

int32_t _CLASS_REGISTRY::MYLASTERROR() const { return lastError_; }

int32_t _CLASS_REGISTRY::MYLASTERROR(int32_t code) {
  lastError_ = code;
  return lastError_;
}

int32_t _CLASS_REGISTRY::keep(uint32_t code) {
  lastError_ = static_cast<int32_t>(code);
  return lastError_;
}

std::string _CLASS_REGISTRY::BUILD_FULL_SUBKEY(std::string_view subkey) const {
  std::string s = trimSubkey(subkey);
  // trimSubkey leaves a lone backslash standing; here it means the same as an empty argument, the
  // working subkey itself. With "Software\App" as working subkey, "\View\" gives
  // "Software\App\View".
  if (s == "\\") s.clear();
  if (s.empty()) return workingSubkey_;
  if (workingSubkey_.empty()) return s;
  return workingSubkey_ + "\\" + s;
}

std::string _CLASS_REGISTRY::GETSTRING(std::string_view subkey, std::string_view valueName) {
  RegKey key;
  uint32_t rc = regOpenKey(root_, BUILD_FULL_SUBKEY(subkey), kKeyQueryValue, &key);
  if (rc != kRegOk) {
    keep(rc);
    return {};
  }
  std::string buffer(kReadBuffer, ' ');
  uint32_t type = kRegNone;
  auto size = static_cast<uint32_t>(kReadBuffer);
  rc = regQueryValue(key, valueName, &type, buffer.data(), &size);
  regCloseKey(key);
  keep(rc);
  // A value of another type reads as "" while the last error stays 0, so the status alone does not
  // reveal the mismatch.
  if (rc != kRegOk || type != kRegSz) return {};
  // The text ends at its terminating zero; without one the blanks behind the data are trimmed below.
  buffer.resize(std::min(buffer.find('\0'), buffer.size()));
  return RTRIM(cp1252ToUtf8(buffer));
}

int32_t _CLASS_REGISTRY::GETINT(std::string_view subkey, std::string_view valueName) {
  RegKey key;
  uint32_t rc = regOpenKey(root_, BUILD_FULL_SUBKEY(subkey), kKeyQueryValue, &key);
  if (rc != kRegOk) {
    keep(rc);
    return 0;
  }
  std::array<unsigned char, 4> bytes{};
  uint32_t type = kRegNone;
  uint32_t size = 4;
  rc = regQueryValue(key, valueName, &type, bytes.data(), &size);
  regCloseKey(key);
  keep(rc);
  // A stored 0 and a failed read both return 0; MYLASTERROR tells a missing value from a stored
  // one.
  if (rc != kRegOk || type != kRegDword) return 0;
  // Lowest byte first, the reverse of WRITEINT: FE FF FF FF becomes 0xFFFFFFFE, which is -2. The
  // top byte is widened before its shift because 0x80 and above would not fit a signed int.
  const uint32_t v = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return static_cast<int32_t>(v);
}

int32_t _CLASS_REGISTRY::CREATEKEY(std::string_view subkey) {
  if (!rootWritable(root_)) return keep(kRegAccessDenied);
  RegKey key;
  uint32_t rc = regCreateKey(root_, BUILD_FULL_SUBKEY(subkey), keyClass_, kChangeAccess, &key);
  // Only the key's existence matters, so the handle is given back at once.
  if (rc == kRegOk) regCloseKey(key);
  return keep(rc);
}

int32_t _CLASS_REGISTRY::CREATESUBKEY(std::string_view subkey) { return CREATEKEY(subkey); }

int32_t _CLASS_REGISTRY::writeValue(std::string_view subkey, std::string_view valueName, uint32_t type,
                                    const std::string& data) {
  if (!rootWritable(root_)) return keep(kRegAccessDenied);
  RegKey key;
  uint32_t rc = regCreateKey(root_, BUILD_FULL_SUBKEY(subkey), keyClass_, kChangeAccess, &key);
  if (rc != kRegOk) return keep(rc);
  // The length is passed explicitly because number data may contain zero bytes.
  rc = regSetValue(key, valueName, type, data.data(), static_cast<uint32_t>(data.size()));
  regCloseKey(key);
  return keep(rc);
}

int32_t _CLASS_REGISTRY::WRITESTRING(std::string_view subkey, std::string_view valueName, std::string_view text) {
  bool lossy = false;
  // Converting before the cut lets the limit count characters; cutting the UTF-8 text could split
  // one in the middle.
  std::string bytes = utf8ToCp1252(text, &lossy);  // one byte per character
  if (lossy) return keep(kRegInvalidParameter);
  if (bytes.size() > kMaxWrittenChars) bytes.resize(kMaxWrittenChars);
  // A zero inside the text ends it there, so the stored value holds exactly one, at its end.
  bytes.resize(std::min(bytes.find('\0'), bytes.size()));
  bytes.push_back('\0');
  return writeValue(subkey, valueName, kRegSz, bytes);
}

int32_t _CLASS_REGISTRY::WRITEINT(std::string_view subkey, std::string_view valueName, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  // The brace list makes a string of exactly four chars, zero bytes included: 1 is stored as 01 00
  // 00 00.
  const std::string bytes{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
                          static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24 & 0xFF)};
  return writeValue(subkey, valueName, kRegDword, bytes);
}

std::vector<std::string> _CLASS_REGISTRY::GET_SUBKEY_VALUENAMES(std::string_view subkey) {
  std::vector<std::string> names;
  RegKey key;
  uint32_t rc = regOpenKey(root_, BUILD_FULL_SUBKEY(subkey), kKeyEnumerateSubKeys, &key);
  if (rc != kRegOk) {
    keep(rc);
    return names;
  }
  // The index rises until the store reports something other than a name. With two subkeys, calls 0
  // and 1 deliver names and call 2 ends the loop.
  for (uint32_t index = 0; rc == kRegOk || rc == kRegMoreData; ++index) {
    std::string name;
    rc = regEnumKey(key, index, &name, kEnumBuffer);
    if (rc == kRegOk || rc == kRegMoreData) names.push_back(name);
  }
  regCloseKey(key);
  // Running out of items is the normal end and is kept as success. After any other status the
  // names collected so far are still returned.
  keep(rc == kRegNoMoreItems ? kRegOk : rc);
  return names;
}

int32_t _CLASS_REGISTRY::DELETEVALUE(std::string_view subkey, std::string_view valueName) {
  RegKey key;
  uint32_t rc = regOpenKey(root_, BUILD_FULL_SUBKEY(subkey), kChangeAccess, &key);
  if (rc != kRegOk) return keep(rc);
  // Asked only after the open, so a missing key reports its own status even under a locked root.
  rc = rootWritable(root_) ? regDeleteValue(key, valueName) : kRegAccessDenied;
  regCloseKey(key);
  return keep(rc);
}

int32_t _CLASS_REGISTRY::DELETEVALUENAME(std::string_view subkey, std::string_view valueName) {
  return DELETEVALUE(subkey, valueName);
}

int32_t _CLASS_REGISTRY::DELETESUBKEY(std::string_view subkey) {
  // An empty argument resolves to the working subkey, which then is the key to be deleted.
  const std::string full = BUILD_FULL_SUBKEY(subkey);
  RegKey root;
  uint32_t rc = regOpenKey(root_, "", kKeyQueryValue, &root);
  if (rc != kRegOk) return keep(rc);
  RegKey victim;
  rc = regOpenKey(root_, full, kKeyQueryValue, &victim);  // a missing key answers 2 before any right
  if (rc == kRegOk) {
    // This handle only proved that the key exists; it is closed before the deletion, which goes
    // through the root handle and the full path.
    regCloseKey(victim);
    rc = rootWritable(root_) ? regDeleteKey(root, full) : kRegAccessDenied;
  }
  regCloseKey(root);
  return keep(rc);
}

int32_t _CLASS_REGISTRY::FLUSH() {
  RegKey root;
  uint32_t rc = regOpenKey(root_, "", kKeyQueryValue, &root);
  if (rc == kRegOk) regCloseKey(root);
  return keep(rc);
}

// Sets root_ directly because this class's MYHKEY assignment ignores its argument.
CLASS_HKLM::CLASS_HKLM() { root_ = kHkeyLocalMachine; }
uint32_t CLASS_HKLM::MYHKEY(uint32_t) { return root_; }

CLASS_HKCU::CLASS_HKCU() { root_ = kHkeyCurrentUser; }
uint32_t CLASS_HKCU::MYHKEY(uint32_t) { return root_; }

CLASS_HKCR::CLASS_HKCR() { root_ = kHkeyClassesRoot; }
uint32_t CLASS_HKCR::MYHKEY(uint32_t) { return root_; }

}  // namespace mv
