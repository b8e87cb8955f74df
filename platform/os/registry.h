// The registry store: hierarchical keys under four roots with typed values, kept in files, answering with
// the status codes of the Windows registry functions so that code written for them works unchanged.
//
// Keys: names keep their case and are found without regard to it (ASCII and code-page-1252 letters);
// each key has a class text and a last-write time (set when the key is created, a value is set or
// deleted, a subkey is created or deleted, or the key is restored). Subkeys enumerate sorted without
// regard to case, as Windows does; values in the order they were created. Value data is kept byte for
// byte with its type code (any number).
//
// Storage: one file per root ("HKEY_CURRENT_USER.mvreg" ...) in the registry folder: the folder set with
// setRegistryFolder, else $XDG_CONFIG_HOME/merovista/registry. Every call reads the file as it stands;
// a change is written at once by an atomic replacement under the lock file of the root, so several
// processes (the program and its helpers) share one registry. A damaged file answers kRegBadDb and is
// never overwritten. Hive files of saveKey/restoreKey have the same format.
//
// Handles: a RegKey names a root and a key path with the access it was opened with; nothing stays open,
// so closing is only bookkeeping. A key deleted while a handle names it answers kRegKeyDeleted.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace mv::platform {

inline constexpr uint32_t kHkeyClassesRoot = 0x80000000u;
inline constexpr uint32_t kHkeyCurrentUser = 0x80000001u;
inline constexpr uint32_t kHkeyLocalMachine = 0x80000002u;
inline constexpr uint32_t kHkeyUsers = 0x80000003u;

// Status codes (those of the Windows registry functions).
inline constexpr uint32_t kRegOk = 0;
inline constexpr uint32_t kRegNotFound = 2;
inline constexpr uint32_t kRegAccessDenied = 5;
inline constexpr uint32_t kRegInvalidHandle = 6;
inline constexpr uint32_t kRegInvalidParameter = 87;
inline constexpr uint32_t kRegAlreadyExists = 183;
inline constexpr uint32_t kRegMoreData = 234;
inline constexpr uint32_t kRegNoMoreItems = 259;
inline constexpr uint32_t kRegBadDb = 1009;
inline constexpr uint32_t kRegCantWrite = 1013;
inline constexpr uint32_t kRegKeyDeleted = 1018;

// Value types.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegDwordBigEndian = 5;
inline constexpr uint32_t kRegLink = 6;
inline constexpr uint32_t kRegMultiSz = 7;
inline constexpr uint32_t kRegResourceList = 8;

// Access bits. Reading values needs kKeyQueryValue, setting or deleting them kKeySetValue, creating
// subkeys kKeyCreateSubKey, listing subkeys kKeyEnumerateSubKeys.
inline constexpr uint32_t kKeyQueryValue = 0x0001;
inline constexpr uint32_t kKeySetValue = 0x0002;
inline constexpr uint32_t kKeyCreateSubKey = 0x0004;
inline constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;
inline constexpr uint32_t kKeyNotify = 0x0010;
inline constexpr uint32_t kKeyRead = 0x20019;
inline constexpr uint32_t kKeyAllAccess = 0xF003F;

struct RegKey {
  uint32_t root = 0;
  std::string path;  // as spelled in the store, "\"-separated, empty for the root itself
  uint32_t access = 0;
  bool open = false;
};

struct RegKeyInfo {
  std::string className;
  uint32_t subKeys = 0;
  uint32_t maxSubKeyLen = 0;     // characters, without the terminating zero
  uint32_t values = 0;
  uint32_t maxValueNameLen = 0;  // characters, without the terminating zero
  uint32_t maxValueLen = 0;      // bytes
  std::chrono::system_clock::time_point lastWrite;
};

void setRegistryFolder(const std::filesystem::path& folder);  // empty: the default again
std::filesystem::path registryFolder();
// The name of a root ("HKEY_LOCAL_MACHINE"), "" for any other handle.
std::string regRootName(uint32_t root);

// Opens an existing key below a root (or below an open key: pass its root and path joined).
uint32_t regOpenKey(uint32_t root, std::string_view path, uint32_t access, RegKey* out);
// Opens the key, creating it and missing keys above it with the class text; *created tells which.
uint32_t regCreateKey(uint32_t root, std::string_view path, std::string_view className, uint32_t access,
                      RegKey* out, bool* created = nullptr);
uint32_t regCloseKey(RegKey& key);

// Type and data of a value. data may be null (then only *type and *size are filled). *size holds the
// buffer size on entry and the data size on return; a buffer that is too small gives kRegMoreData.
uint32_t regQueryValue(const RegKey& key, std::string_view name, uint32_t* type, void* data, uint32_t* size);
uint32_t regSetValue(const RegKey& key, std::string_view name, uint32_t type, const void* data, uint32_t size);
uint32_t regDeleteValue(const RegKey& key, std::string_view name);
// Deletes a subkey (a path below key) that has no subkeys of its own (kRegAccessDenied otherwise).
uint32_t regDeleteKey(const RegKey& key, std::string_view subKey);

// The name of the subkey / value at index (from 0): kRegNoMoreItems past the end, kRegMoreData when the
// name with its terminating zero does not fit into bufferChars.
uint32_t regEnumKey(const RegKey& key, uint32_t index, std::string* name, uint32_t bufferChars);
uint32_t regEnumValue(const RegKey& key, uint32_t index, std::string* name, uint32_t bufferChars);
uint32_t regQueryInfoKey(const RegKey& key, RegKeyInfo* info);

// Hive files. saveKey fails with kRegAlreadyExists when the file exists; restoreKey replaces the key's
// values and subkeys with the file's; replaceKey writes the key's old contents to the backup file
// (replacing it) and then restores the new file. A file of another format gives kRegBadDb.
uint32_t regSaveKey(const RegKey& key, const std::filesystem::path& file);
uint32_t regRestoreKey(const RegKey& key, const std::filesystem::path& file);
uint32_t regReplaceKey(const RegKey& key, const std::filesystem::path& newFile,
                       const std::filesystem::path& backupFile);

}  // namespace mv::platform
