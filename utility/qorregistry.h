// QORREGISTRY: the configuration store over the registry (platform/os/registry.h), and QORREGKEYINFO, the
// statistics of one key.
//
// A store stands on a root key and a key path under it (SUBKEY); in every operation a "section" is a key
// path relative to that position ("" is the position itself) and an "entry" is a value name ("" is the
// key's unnamed value). Each operation opens the key it needs and closes it again; the registry's answer
// of the last call stays in LASTERROR (0 success, 2 missing, 5 access denied ...); nothing is thrown.
//
// Texts: names and texts are UTF-8 in the program; the store keeps text values as the registry's ANSI
// functions do, in code page 1252 (a text with characters outside it is refused with LASTERROR 87).
// Reads: GETSTRING gives every text-like type as text (REG_DWORD as its decimal number), GETINT only
// REG_DWORD (little-endian) and REG_DWORD_BIG_ENDIAN (big-endian); a missing value gives the default and,
// unless READONLY, is created with it. Writes: WRITESTRING REG_SZ (cut to 2048 characters), WRITEINT
// REG_DWORD, WRITESTRINGARRAY REG_MULTI_SZ, PUTDATA any type.
//
// Tree operations (copy, move, delete) walk the key tree depth first. A copy writes only values, so a
// key without values anywhere below it is not created in the target. A copy onto a key path equal to the
// source path (without regard to case, on any root), or onto the source's own subtree (same root), is
// refused with false and writes nothing. Subkey names may hold "/".
//
// EXPORTTOFILE writes REGEDIT4 text (ANSI, CR LF), one block per key in depth-first order. So that
// every exported file reads back, a backslash in a value name is written "\\" and a REG_SZ holding CR
// or LF is written as hex(1): bytes (the registry editor would take its line breaks as line ends); the
// type of a hex(n) value is written in hexadecimal, as the registry editor reads it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/registry.h"
#include "platform/runtime/date.h"
#include "platform/runtime/usual.h"
#include "utility/qorconfigfile.h"

namespace mv {

class QORFILEBIN;

// Statistics of one key: counts, longest names (characters, without the terminating zero), largest data
// (bytes), and the last write time as DOS date and time words in local time.
class QORREGKEYINFO {
 public:
  QORREGKEYINFO(uint32_t subKeys, uint32_t maxSubKeyLen, uint32_t values, uint32_t maxValueNameLen,
                uint32_t maxValueLen, std::chrono::system_clock::time_point lastWrite);

  uint32_t SUBKEYS() const { return subKeys_; }
  uint32_t MAXSUBKEYLEN() const { return maxSubKeyLen_; }
  uint32_t VALUES() const { return values_; }
  uint32_t MAXVALUENAMELEN() const { return maxValueNameLen_; }
  uint32_t MAXVALUELEN() const { return maxValueLen_; }
  // The empty date when the date word is no date.
  platform::Date LASTWRITEDATE() const;
  // "hh:mm:ss" (seconds in two-second steps).
  std::string LASTWRITETIME() const;
  uint16_t dosDate() const { return date_; }
  uint16_t dosTime() const { return time_; }

  // Both words 0 when the time is outside 1980-2107.
  void _SETDATETIME(std::chrono::system_clock::time_point lastWrite);

 private:
  uint16_t time_ = 0;
  uint16_t date_ = 0;
  uint32_t subKeys_;
  uint32_t maxSubKeyLen_;
  uint32_t values_;
  uint32_t maxValueNameLen_;
  uint32_t maxValueLen_;
};

// One element of GETSECTION: name, value (text, or number for the DWORD types) and type code.
struct QORREGENTRY {
  std::string name;
  platform::Usual value;
  uint32_t type = 0;
};

class QORREGISTRY : public QORCONFIGFILE {
 public:
  static constexpr uint32_t KEY_ALL_ACCESS_MASK = 0xF003F;
  // The standard rights with query value, enumerate subkeys and notify (not the platform's KEY_READ).
  static constexpr uint32_t KEY_READ_ACCESS_MASK = 0xF0019;
  static constexpr size_t kMaxStringChars = 2048;

  // The store on keyPath under root (any other value than the four roots: HKEY_LOCAL_MACHINE).
  explicit QORREGISTRY(std::string_view keyPath = "", uint32_t root = platform::kHkeyLocalMachine);

  // ---- position and mode
  const std::string& SUBKEY() const { return subKey_; }
  // Blanks at both ends and one leading backslash removed.
  const std::string& SUBKEY(std::string_view path);
  const std::string& TYPE() const { return type_; }
  const std::string& TYPE(std::string_view classText) { return type_ = std::string(classText); }
  int32_t LASTERROR() const { return lastError_; }
  void LASTERROR(int32_t code) { lastError_ = code; }
  uint32_t USEKEY() const { return root_; }
  // Takes only the four roots; gives the root in force.
  uint32_t USEKEY(uint32_t root);
  virtual bool READONLY() const { return readOnly_; }
  virtual void READONLY(bool on) { readOnly_ = on; }
  // "HKEY_LOCAL_MACHINE" ...
  std::string USEKEYSTRING() const;
  virtual uint32_t KEY_ALL_ACCESS() const { return KEY_ALL_ACCESS_MASK; }
  virtual uint32_t KEY_READ_ACCESS() const { return KEY_READ_ACCESS_MASK; }
  virtual uint32_t KEY_ACCESS() const { return READONLY() ? KEY_READ_ACCESS() : KEY_ALL_ACCESS(); }
  // Backslashes in SUBKEY plus 1.
  int KEYLEVEL() const;
  const std::string& FILENAME() const { return subKey_; }
  // Statistics of the store's own key; nothing when it cannot be opened.
  std::optional<QORREGKEYINFO> KEYINFO();

  // SUBKEY, or SUBKEY "\" section.
  std::string BUILDSUBKEY(std::string_view section) const;
  std::string MOVEDOWNTO(std::string_view name);
  // Removes that many trailing components when levels <= KEYLEVEL; gives SUBKEY.
  std::string MOVEUPTO(int levels = 1);
  // Same root, path and class; not read-only, LASTERROR 0.
  QORREGISTRY CLONESELF() const;
  QORREGISTRY CREATESUBKEYOBJECT(std::string_view section) const;

  // ---- key handles
  virtual platform::RegKey _OPENKEY(std::string_view section);
  virtual platform::RegKey _CREATEKEY(std::string_view section);
  virtual uint32_t _CLOSEKEY(platform::RegKey& key);
  virtual std::optional<QORREGKEYINFO> _GETKEYINFO(const platform::RegKey& key);
  // Does nothing.
  virtual void _COPYVALUES(const platform::RegKey& source, const platform::RegKey& target);

  // ---- raw values
  uint32_t GETDATATYPE(std::string_view section, std::string_view entry);
  uint32_t GETDATASIZE(std::string_view section, std::string_view entry);
  // Copies the data; gives the size the registry reports (needed size when the buffer is too small).
  uint32_t GETDATA(std::string_view section, std::string_view entry, void* buffer, uint32_t size);
  // The whole data of a value; nothing when it cannot be read.
  std::optional<std::string> GETDATABYTES(std::string_view section, std::string_view entry);
  // Creates the key when missing and sets the value.
  platform::Status PUTDATA(std::string_view section, std::string_view entry, const void* data, uint32_t size,
                           uint32_t type);

  // ---- typed values
  std::string GETSTRING(std::string_view section, std::string_view entry,
                        std::optional<std::string_view> defaultValue = std::nullopt) override;
  platform::Status WRITESTRING(std::string_view section, std::string_view entry, std::string_view value) override;
  int32_t GETINT(std::string_view section, std::string_view entry, int32_t defaultValue = 0);
  platform::Status WRITEINT(std::string_view section, std::string_view entry, int64_t number = 0);
  platform::Status SETINT(std::string_view section, std::string_view entry, int64_t number) {
    return WRITEINT(section, entry, number);
  }
  // Default: one empty text.
  std::vector<std::string> GETSTRINGARRAY(std::string_view section, std::string_view entry,
                                          const std::vector<std::string>& defaultValue = {""});
  platform::Status WRITESTRINGARRAY(std::string_view section, std::string_view entry,
                                    const std::vector<std::string>& values = {""});

  // ---- lists and tests
  std::vector<std::string> GETENTRIES(std::string_view section);
  std::vector<std::string> GETSECTIONS(std::string_view section);
  std::vector<QORREGENTRY> GETSECTION(std::string_view section);
  bool KEYEXIST(std::string_view section);
  bool ENTRYEXIST(std::string_view section, std::string_view entry);
  bool DELETEENTRY(std::string_view section, std::string_view entry);

  // ---- hive files (paths in program form)
  bool SAVEKEY(std::string_view file);
  bool RESTOREKEY(std::string_view file);
  // The old contents go to backupFile, or to a temporary file that is deleted afterwards.
  bool REPLACEKEY(std::string_view newFile, std::string_view backupFile = "");

  // ---- copying, moving, deleting; a text target is CREATESUBKEYOBJECT of it
  bool COPYENTRY(std::string_view section, QORREGISTRY& target, std::string_view entry);
  bool COPYENTRY(std::string_view section, std::string_view target, std::string_view entry);
  bool COPYENTRIES(std::string_view section, QORREGISTRY& target);
  bool COPYENTRIES(std::string_view section, std::string_view target);
  bool COPYSECTION(std::string_view section, QORREGISTRY& target);
  bool COPYSECTION(std::string_view section, std::string_view target);
  bool COPYSECTIONS(std::string_view section, QORREGISTRY& target);
  bool COPYSECTIONS(std::string_view section, std::string_view target);
  bool MOVEENTRY(std::string_view section, QORREGISTRY& target, std::string_view entry);
  bool MOVEENTRY(std::string_view section, std::string_view target, std::string_view entry);
  bool MOVEENTRIES(std::string_view section, QORREGISTRY& target);
  bool MOVEENTRIES(std::string_view section, std::string_view target);
  bool MOVESECTION(std::string_view section, QORREGISTRY& target);
  bool MOVESECTION(std::string_view section, std::string_view target);
  // Moves the subkeys; the key's own values stay.
  void MOVESECTIONS(std::string_view section, QORREGISTRY& target);
  void MOVESECTIONS(std::string_view section, std::string_view target);
  bool DELETEENTRIES(std::string_view section);
  // The key with its whole subtree, deepest keys first ("" is the store's own key).
  bool DELETESECTION(std::string_view section);
  // One key without subkeys.
  void DELETEONESECTION(std::string_view section);

  // ---- REGEDIT4 export; a file that this call opens is created (emptied) and closed again
  bool EXPORTTOFILE(std::string_view section, std::string_view file);
  bool EXPORTTOFILE(std::string_view section, QORFILEBIN& file);
  virtual void _EXPORTSECTIONTOFILE(std::string_view section, QORFILEBIN& file);
  // The value line; "" when the value's type cannot be read.
  virtual std::string _EXPORTENTRYTOSTRING(std::string_view section, std::string_view name);

 private:
  std::vector<std::string> listNames(std::string_view section, bool subKeys);
  // Opens the section and queries the value (LASTERROR: the answer of the open or of the query).
  void query(std::string_view section, std::string_view entry, uint32_t* type, void* data, uint32_t* size);
  // Runs f on the store of a text target: the key of that name below this position, on the same root.
  template <typename F>
  auto onTarget(std::string_view target, F f) const {
    QORREGISTRY t = CREATESUBKEYOBJECT(target);
    return f(t);
  }
  enum class CopyWhat { Values, Tree, Subtree };
  bool copyGuarded(std::string_view section, QORREGISTRY& target, CopyWhat what);
  bool copySubkeys(std::string_view section, QORREGISTRY& target);
  bool refusedTarget(std::string_view section, const QORREGISTRY& target) const;
  platform::Status statusOf(const char* what) const;

  std::string subKey_;
  std::string type_;
  int32_t lastError_ = 0;
  uint32_t root_ = platform::kHkeyLocalMachine;
  bool readOnly_ = false;
};

// A subkey path of a section: section "\" name, or the name alone for an empty section. Unlike
// JOINPATH it keeps a "/" in a key name, so every subkey can be reached.
std::string joinKeyPath(std::string_view section, std::string_view name);

}  // namespace mv
