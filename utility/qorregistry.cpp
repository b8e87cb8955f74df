// QORREGISTRY: position, keys, values, lists and hive files (see qorregistry.h).
#include "utility/qorregistry.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "platform/os/nocase.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "utility/path_helpers.h"

namespace mv {

namespace {

using platform::RegKey;
using platform::Status;

// The test is a range check and relies on the four root codes being consecutive, from
// HKEY_CLASSES_ROOT up to HKEY_USERS.
bool isRoot(uint32_t root) { return root >= platform::kHkeyClassesRoot && root <= platform::kHkeyUsers; }

// Holds for 0 to 99 only, since the tens digit is a single character. The DOS time fields passed
// in stay below that: 31, 63 and 62 at most.
std::string twoDigits(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

}  // namespace

std::string joinKeyPath(std::string_view section, std::string_view name) {
  if (section.empty()) return std::string(name);
  return std::string(section) + "\\" + std::string(name);
}

// ---- QORREGKEYINFO

QORREGKEYINFO::QORREGKEYINFO(uint32_t subKeys, uint32_t maxSubKeyLen, uint32_t values, uint32_t maxValueNameLen,
                             uint32_t maxValueLen, std::chrono::system_clock::time_point lastWrite)
    : subKeys_(subKeys),
      maxSubKeyLen_(maxSubKeyLen),
      values_(values),
      maxValueNameLen_(maxValueNameLen),
      maxValueLen_(maxValueLen) {
  _SETDATETIME(lastWrite);
}

// Both words are cleared first, so either early return leaves them 0. Packing example: 2024-03-15
// 13:45:30 local time gives the date word 15 + 3 * 32 + 44 * 512 = 22639 and the time word 13 *
// 2048 + 45 * 32 + 15 = 28079.
void QORREGKEYINFO::_SETDATETIME(std::chrono::system_clock::time_point lastWrite) {
  date_ = time_ = 0;
  const std::time_t t = std::chrono::system_clock::to_time_t(lastWrite);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return;
  const int year = tm.tm_year + 1900;
  // The year has seven bits counted from 1980, so 1980 + 127 = 2107 is the last one that fits; a
  // later year would overflow the 16-bit word.
  if (year < 1980 || year > 2107) return;
  date_ = static_cast<uint16_t>(tm.tm_mday + (tm.tm_mon + 1) * 32 + (year - 1980) * 512);
  time_ = static_cast<uint16_t>(tm.tm_hour * 2048 + tm.tm_min * 32 + tm.tm_sec / 2);
}

// Undoes the packing: 22639 gives year 44 + 1980, month 3, day 15. A date word of 0 yields month 0
// and day 0, which is no calendar date.
platform::Date QORREGKEYINFO::LASTWRITEDATE() const {
  return platform::Date::fromYmd((date_ >> 9) + 1980, (date_ >> 5) & 0x0F, date_ & 0x1F);
}

// 28079 gives 13, 45 and 15 * 2, so "13:45:30"; an odd second comes back one lower. A time word of
// 0 reads "00:00:00" just like a real midnight, so check dosDate() to tell an unset time apart.
std::string QORREGKEYINFO::LASTWRITETIME() const {
  return twoDigits((time_ >> 11) & 0x1F) + ":" + twoDigits((time_ >> 5) & 0x3F) + ":" + twoDigits((time_ & 0x1F) * 2);
}

// ---- position and mode

QORREGISTRY::QORREGISTRY(std::string_view keyPath, uint32_t root) {
  SUBKEY(keyPath);
  // A root that USEKEY rejects leaves the HKEY_LOCAL_MACHINE of the member initialiser in force.
  USEKEY(root);
}

// Blanks go before the backslash is looked for, so a backslash behind leading blanks is removed
// too. A trailing backslash stays and counts in KEYLEVEL. The reference returned is to the member
// itself and shows later moves.
const std::string& QORREGISTRY::SUBKEY(std::string_view path) {
  std::string p = platform::ALLTRIM(path);
  if (!p.empty() && p.front() == '\\') p.erase(0, 1);
  subKey_ = std::move(p);
  return subKey_;
}

uint32_t QORREGISTRY::USEKEY(uint32_t root) {
  if (isRoot(root)) root_ = root;
  return root_;
}

std::string QORREGISTRY::USEKEYSTRING() const { return platform::regRootName(root_); }

// "A\B\C" is level 3. An empty path is level 1, the same as a path of one component.
int QORREGISTRY::KEYLEVEL() const {
  return static_cast<int>(std::count(subKey_.begin(), subKey_.end(), '\\')) + 1;
}

// Trimming only decides whether the section counts as empty; otherwise it is appended exactly as
// given, with its blanks.
std::string QORREGISTRY::BUILDSUBKEY(std::string_view section) const {
  if (platform::ALLTRIM(section).empty()) return subKey_;
  return subKey_ + "\\" + std::string(section);
}

std::string QORREGISTRY::MOVEDOWNTO(std::string_view name) {
  std::string n = platform::ALLTRIM(name);
  if (n.empty()) return subKey_;
  if (n.front() == '\\') n.erase(0, 1);
  // Going through SUBKEY matters when the position is empty: the joined path then starts with a
  // backslash, which SUBKEY strips, so moving down to "Software" gives "Software".
  SUBKEY(subKey_ + "\\" + n);
  return subKey_;
}

// All or nothing: more levels than the path has change nothing, while exactly KEYLEVEL levels
// empty it. From "A\B\C", two levels give "A\B" and then "A". Zero or a negative number leaves the
// path alone.
std::string QORREGISTRY::MOVEUPTO(int levels) {
  if (levels > KEYLEVEL()) return subKey_;
  for (int i = 0; i < levels; ++i) {
    std::string p = subKey_;
    if (p.size() >= 2 && p[1] == ':') p.erase(0, 2);
    // A trailing backslash belongs to the last component; without this step the cut would remove
    // only the backslash and the level would be spent on nothing.
    if (!p.empty() && p.back() == '\\') p.pop_back();
    const size_t cut = p.rfind('\\');
    p = cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
    if (!p.empty() && p.back() == '\\') p.pop_back();
    subKey_ = p;
  }
  return subKey_;
}

QORREGISTRY QORREGISTRY::CLONESELF() const {
  QORREGISTRY clone(subKey_, root_);
  clone.TYPE(type_);
  return clone;
}

QORREGISTRY QORREGISTRY::CREATESUBKEYOBJECT(std::string_view section) const {
  QORREGISTRY clone = CLONESELF();
  clone.SUBKEY(BUILDSUBKEY(section));
  return clone;
}

// ---- key handles

RegKey QORREGISTRY::_OPENKEY(std::string_view section) {
  RegKey key;
  // The rights come from KEY_ACCESS and so depend on READONLY. Callers must test key.open before
  // using the handle and pass it to _CLOSEKEY when they are done.
  lastError_ = static_cast<int32_t>(platform::regOpenKey(root_, BUILDSUBKEY(section), KEY_ACCESS(), &key));
  return key;
}

// Asks for full rights whatever READONLY says; the typed getters test READONLY themselves before
// they write a default. The store's TYPE is handed over as the key's class.
RegKey QORREGISTRY::_CREATEKEY(std::string_view section) {
  RegKey key;
  lastError_ = static_cast<int32_t>(
      platform::regCreateKey(root_, BUILDSUBKEY(section), type_, KEY_ALL_ACCESS(), &key));
  return key;
}

// The result is returned and not put in LASTERROR, so closing a key never hides the answer of the
// operation before it.
uint32_t QORREGISTRY::_CLOSEKEY(RegKey& key) { return platform::regCloseKey(key); }

std::optional<QORREGKEYINFO> QORREGISTRY::_GETKEYINFO(const RegKey& key) {
  platform::RegKeyInfo i;
  lastError_ = static_cast<int32_t>(platform::regQueryInfoKey(key, &i));
  if (lastError_ != 0) return std::nullopt;
  return QORREGKEYINFO(i.subKeys, i.maxSubKeyLen, i.values, i.maxValueNameLen, i.maxValueLen, i.lastWrite);
}

void QORREGISTRY::_COPYVALUES(const RegKey&, const RegKey&) {}

std::optional<QORREGKEYINFO> QORREGISTRY::KEYINFO() {
  RegKey key = _OPENKEY("");
  if (!key.open) return std::nullopt;
  std::optional<QORREGKEYINFO> info = _GETKEYINFO(key);
  _CLOSEKEY(key);
  return info;
}

// ---- raw values

void QORREGISTRY::query(std::string_view section, std::string_view entry, uint32_t* type, void* data,
                        uint32_t* size) {
  // When the open fails, the caller's variables stay untouched. GETDATATYPE and GETDATASIZE then
  // answer their initial 0, and GETDATA answers the buffer size it was given.
  RegKey key = _OPENKEY(section);
  if (!key.open) return;
  lastError_ = static_cast<int32_t>(platform::regQueryValue(key, entry, type, data, size));
  _CLOSEKEY(key);
}

// An answer of 0 is also the code of REG_NONE, so only LASTERROR tells a failed query from a value
// of that type.
uint32_t QORREGISTRY::GETDATATYPE(std::string_view section, std::string_view entry) {
  uint32_t type = 0;
  query(section, entry, &type, nullptr, nullptr);
  return type;
}

uint32_t QORREGISTRY::GETDATASIZE(std::string_view section, std::string_view entry) {
  uint32_t size = 0;
  query(section, entry, nullptr, nullptr, &size);
  return size;
}

uint32_t QORREGISTRY::GETDATA(std::string_view section, std::string_view entry, void* buffer, uint32_t size) {
  uint32_t got = size;
  query(section, entry, nullptr, buffer, &got);
  return got;
}

// Reads twice, first the size and then the data. A value without data gives an empty string, not
// nullopt.
std::optional<std::string> QORREGISTRY::GETDATABYTES(std::string_view section, std::string_view entry) {
  const uint32_t size = GETDATASIZE(section, entry);
  if (lastError_ != 0) return std::nullopt;
  std::string bytes(size, '\0');
  const uint32_t got = GETDATA(section, entry, bytes.data(), size);
  if (lastError_ != 0) return std::nullopt;
  // The value may change between the two reads: a smaller one shortens the result, and min keeps a
  // larger reported size from padding it with bytes that were not read.
  bytes.resize(std::min(got, size));
  return bytes;
}

// The text passed in is the subject of a German sentence and must fit before "in der
// Registrierung". The message names the store's position, not the section.
Status QORREGISTRY::statusOf(const char* what) const {
  if (lastError_ == 0) return Status::ok();
  return Status::error(std::string(what) + " in der Registrierung (" + USEKEYSTRING() + "\\" + subKey_ +
                           ") ist fehlgeschlagen (Fehler " + std::to_string(lastError_) + ").",
                       lastError_);
}

Status QORREGISTRY::PUTDATA(std::string_view section, std::string_view entry, const void* data, uint32_t size,
                            uint32_t type) {
  RegKey key = _CREATEKEY(section);
  // If the key could not be created, nothing is written and statusOf reports the error that
  // _CREATEKEY left.
  if (key.open) {
    lastError_ = static_cast<int32_t>(platform::regSetValue(key, entry, type, data, size));
    _CLOSEKEY(key);
  }
  return statusOf("Das Schreiben eines Wertes");
}

// ---- typed values

std::string QORREGISTRY::GETSTRING(std::string_view section, std::string_view entry,
                                   std::optional<std::string_view> defaultValue) {
  // Without a default a single blank is used: that blank is what gets stored for a missing value,
  // while the caller receives "" because the result is right-trimmed.
  const std::string dflt(defaultValue.value_or(" "));
  const uint32_t type = GETDATATYPE(section, entry);
  if (lastError_ != 0) {
    // The write replaces LASTERROR, so it is 0 once the default has been stored. A READONLY store
    // keeps the error of the failed read.
    if (!READONLY()) WRITESTRING(section, entry, dflt);
    return platform::RTRIM(dflt);
  }
  std::string text;
  switch (type) {
    case platform::kRegNone:
    case platform::kRegSz:
    case platform::kRegExpandSz:
    case platform::kRegBinary:
    case platform::kRegLink:
    case platform::kRegMultiSz:
    case platform::kRegResourceList:
      if (std::optional<std::string> bytes = GETDATABYTES(section, entry); bytes && !bytes->empty()) {
        // The last byte is taken as the terminating zero that WRITESTRING stores. The test for
        // empty data above is needed, since pop_back on an empty string is undefined.
        bytes->pop_back();
        text = platform::cp1252ToUtf8(*bytes);
      }
      break;
    case platform::kRegDword:
    case platform::kRegDwordBigEndian:
      // GETINT is signed, so a stored 0xFFFFFFFF becomes "-1".
      text = std::to_string(GETINT(section, entry));
      break;
    default:
      break;
  }
  return platform::RTRIM(text);
}

Status QORREGISTRY::WRITESTRING(std::string_view section, std::string_view entry, std::string_view value) {
  bool lossy = false;
  std::string bytes = platform::utf8ToCp1252(value, &lossy);
  if (lossy) {
    lastError_ = static_cast<int32_t>(platform::kRegInvalidParameter);
    return Status::error("Der Text enthält Zeichen, die die Registrierung nicht speichern kann.", lastError_);
  }
  // Code page 1252 has one byte per character, so this counts characters. The cut comes before the
  // zero is appended, so up to 2049 bytes are stored.
  if (bytes.size() > kMaxStringChars) bytes.resize(kMaxStringChars);
  // Text ends at its first embedded zero. Without one, find answers npos and min keeps the full
  // length.
  bytes.resize(std::min(bytes.find('\0'), bytes.size()));
  bytes.push_back('\0');
  return PUTDATA(section, entry, bytes.data(), static_cast<uint32_t>(bytes.size()), platform::kRegSz);
}

int32_t QORREGISTRY::GETINT(std::string_view section, std::string_view entry, int32_t defaultValue) {
  const uint32_t type = GETDATATYPE(section, entry);
  if (lastError_ != 0) {
    if (!READONLY()) WRITEINT(section, entry, defaultValue);
    return defaultValue;
  }
  // A value of another type answers 0, not the default, and is not overwritten.
  if (type != platform::kRegDword && type != platform::kRegDwordBigEndian) return 0;
  uint8_t b[4] = {0, 0, 0, 0};
  GETDATA(section, entry, b, 4);
  // a value that exists but is no four-byte number is left as it is
  if (lastError_ != 0) return defaultValue;
  // The bytes are combined by hand, independent of the machine's byte order: 01 02 00 00 is 513 as
  // REG_DWORD and 16908288 as REG_DWORD_BIG_ENDIAN.
  const uint32_t v = type == platform::kRegDword
                         ? (uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24)
                         : (uint32_t(b[3]) | uint32_t(b[2]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[0]) << 24);
  return static_cast<int32_t>(v);
}

Status QORREGISTRY::WRITEINT(std::string_view section, std::string_view entry, int64_t number) {
  // Only the low 32 bits are kept: -1 and 4294967295 both store FF FF FF FF and read back as -1,
  // and 4294967296 stores 0.
  const auto v = static_cast<uint32_t>(number);
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  return PUTDATA(section, entry, b, 4, platform::kRegDword);
}

std::vector<std::string> QORREGISTRY::GETSTRINGARRAY(std::string_view section, std::string_view entry,
                                                     const std::vector<std::string>& defaultValue) {
  const uint32_t type = GETDATATYPE(section, entry);
  if (lastError_ != 0) {
    if (!READONLY()) WRITESTRINGARRAY(section, entry, defaultValue);
    return defaultValue;
  }
  std::vector<std::string> out;
  // A value of another type gives an empty list with LASTERROR 0, not the default.
  if (type != platform::kRegMultiSz) return out;
  if (std::optional<std::string> bytes = GETDATABYTES(section, entry)) {
    for (const std::string& s : PSZLISTTOARRAY(*bytes)) out.push_back(platform::cp1252ToUtf8(s));
  }
  return out;
}

// Each text ends in a zero and one more closes the list: "a", "b" is stored as 61 00 62 00 00. An
// empty list stores no bytes at all. One text that does not convert stops the call before anything
// is written.
Status QORREGISTRY::WRITESTRINGARRAY(std::string_view section, std::string_view entry,
                                     const std::vector<std::string>& values) {
  std::string data;
  for (const std::string& v : values) {
    bool lossy = false;
    data += platform::utf8ToCp1252(v, &lossy);
    if (lossy) {
      lastError_ = static_cast<int32_t>(platform::kRegInvalidParameter);
      return Status::error("Der Text enthält Zeichen, die die Registrierung nicht speichern kann.", lastError_);
    }
    data.push_back('\0');
  }
  if (!values.empty()) data.push_back('\0');
  return PUTDATA(section, entry, data.data(), static_cast<uint32_t>(data.size()), platform::kRegMultiSz);
}

// ---- lists and tests

// Value names stop at the first index that fails; subkey names skip it and go on.
std::vector<std::string> QORREGISTRY::listNames(std::string_view section, bool subKeys) {
  std::vector<std::string> names;
  RegKey key = _OPENKEY(section);
  int32_t last = 0;
  if (key.open) {
    if (std::optional<QORREGKEYINFO> info = _GETKEYINFO(key)) {
      const uint32_t count = subKeys ? info->SUBKEYS() : info->VALUES();
      // The longest name is counted without its terminating zero, hence the extra place.
      const uint32_t room = (subKeys ? info->MAXSUBKEYLEN() : info->MAXVALUENAMELEN()) + 1;
      for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        last = static_cast<int32_t>(subKeys ? platform::regEnumKey(key, i, &name, room)
                                            : platform::regEnumValue(key, i, &name, room));
        if (last == 0) {
          names.push_back(std::move(name));
        } else if (!subKeys) {
          break;
        }
      }
    }
    _CLOSEKEY(key);
  }
  // LASTERROR ends as the answer of the last enumeration call, or 0 when none was made, whatever
  // the open or the statistics answered.
  lastError_ = last;
  return names;
}

std::vector<std::string> QORREGISTRY::GETENTRIES(std::string_view section) { return listNames(section, false); }

std::vector<std::string> QORREGISTRY::GETSECTIONS(std::string_view section) { return listNames(section, true); }

std::vector<QORREGENTRY> QORREGISTRY::GETSECTION(std::string_view section) {
  std::vector<QORREGENTRY> out;
  const std::vector<std::string> names = GETENTRIES(section);
  // If listing the names broke off, the result is empty rather than partial.
  if (lastError_ != 0) return out;
  for (const std::string& name : names) {
    const uint32_t type = GETDATATYPE(section, name);
    if (type == platform::kRegDword || type == platform::kRegDwordBigEndian) {
      out.push_back({name, platform::Usual(GETINT(section, name)), type});
    } else if (type <= platform::kRegResourceList) {
      out.push_back({name, platform::Usual(GETSTRING(section, name)), type});
    }
  }
  return out;
}

bool QORREGISTRY::KEYEXIST(std::string_view section) {
  // The open asks for the rights of KEY_ACCESS, so an existing key that denies them also answers
  // false; LASTERROR then tells the reason.
  RegKey key = _OPENKEY(section);
  if (!key.open) return false;
  _CLOSEKEY(key);
  return true;
}

bool QORREGISTRY::ENTRYEXIST(std::string_view section, std::string_view entry) {
  // Only the type is queried, so unlike GETSTRING and GETINT this test never creates a missing
  // value.
  GETDATATYPE(section, entry);
  return lastError_ == 0;
}

bool QORREGISTRY::DELETEENTRY(std::string_view section, std::string_view entry) {
  // Opens and does not create, so a missing section gives false and stays missing.
  RegKey key = _OPENKEY(section);
  if (key.open) {
    lastError_ = static_cast<int32_t>(platform::regDeleteValue(key, entry));
    _CLOSEKEY(key);
  }
  return lastError_ == 0;
}

// ---- hive files

bool QORREGISTRY::SAVEKEY(std::string_view file) {
  const std::filesystem::path native = platform::nativePath(file);
  std::error_code ec;
  // The registry's save does not overwrite an existing file, so the old one goes first. The error
  // code is ignored because there may be no old file.
  std::filesystem::remove(native, ec);
  RegKey key;
  // Bypasses _OPENKEY to ask for full rights even on a READONLY store.
  lastError_ = static_cast<int32_t>(platform::regOpenKey(root_, subKey_, KEY_ALL_ACCESS(), &key));
  if (key.open) {
    lastError_ = static_cast<int32_t>(platform::regSaveKey(key, native));
    _CLOSEKEY(key);
  }
  return lastError_ == 0;
}

// Works on the store's own key, which must already exist because it is opened and not created.
bool QORREGISTRY::RESTOREKEY(std::string_view file) {
  RegKey key;
  lastError_ = static_cast<int32_t>(platform::regOpenKey(root_, subKey_, KEY_ALL_ACCESS(), &key));
  if (key.open) {
    lastError_ = static_cast<int32_t>(platform::regRestoreKey(key, platform::nativePath(file)));
    _CLOSEKEY(key);
  }
  return lastError_ == 0;
}

bool QORREGISTRY::REPLACEKEY(std::string_view newFile, std::string_view backupFile) {
  std::string backup(backupFile);
  const bool temporary = backup.empty();
  // When no temporary name can be made, the registry is not touched and LASTERROR keeps its
  // earlier value.
  if (temporary && !MAKETEMPFILENAME(backup, "Qor", "")) return false;
  RegKey key = _OPENKEY("");
  if (key.open) {
    lastError_ = static_cast<int32_t>(
        platform::regReplaceKey(key, platform::nativePath(newFile), platform::nativePath(backup)));
    _CLOSEKEY(key);
  }
  if (temporary) {
    std::error_code ec;
    // Runs after a failed replacement too. Its error code is dropped, so the result depends on the
    // registry's answer alone.
    std::filesystem::remove(backup, ec);
  }
  return lastError_ == 0;
}

}  // namespace mv
