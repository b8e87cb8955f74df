// The registry classes _CLASS_REGISTRY, CLASS_HKLM, CLASS_HKCU and CLASS_HKCR: a small, failure-
// tolerant access to the registry store (platform/os/registry.h) for reading and writing a text or a
// 32-bit number, creating, listing and deleting keys and values, and flushing a root key.
//
// Guarantees:
//  - Every method opens the key it needs, does its one operation and closes the key again; nothing is
//    cached between calls. Each method that touches the store (FLUSH included) keeps the Windows
//    status code of its operation in MYLASTERROR, and the methods with a status result return it:
//    0 success, 2 missing key or value, 5 no right to write, 234 a value larger than the read buffer,
//    6 a root key the store does not keep (HKEY_CURRENT_CONFIG, HKEY_DYN_DATA).
//  - Nothing is raised and nothing is shown: a missing key or value reads as "" or 0. Data that only a
//    Windows installation holds (browser version, .NET versions, proxy settings) is absent here and
//    reads the same way, with status 2.
//  - Every subkey argument is taken relative to MYWORKING_SUBKEY through BUILD_FULL_SUBKEY.
//  - Texts are UTF-8 in the program and code page 1252 in the store, as on Windows with the ANSI
//    calls. A text with characters that code page cannot hold is not written (status 87).
//  - A root whose store file carries no write permission bit (an administrator's way to lock
//    HKEY_LOCAL_MACHINE) or whose folder cannot be written refuses every change with status 5 and
//    changes nothing.
// The subclasses fix their root key; only the MYHKEY assignment differs between the classes. One object
// belongs to one thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/registry.h"

namespace mv {

// The predefined root keys beyond the four the store keeps (platform::kHkeyClassesRoot ...).
inline constexpr uint32_t kHkeyPerformanceData = 0x80000004u;
inline constexpr uint32_t kHkeyCurrentConfig = 0x80000005u;
inline constexpr uint32_t kHkeyDynData = 0x80000006u;

class _CLASS_REGISTRY {
 public:
  // INIT: empty working subkey, last error 0, root HKEY_LOCAL_MACHINE.
  _CLASS_REGISTRY();
  virtual ~_CLASS_REGISTRY() = default;

  // The working subkey; the assignment trims blanks and leading and trailing backslashes (a lone
  // backslash stays) and returns what it stored.
  virtual std::string MYWORKING_SUBKEY() const;
  virtual std::string MYWORKING_SUBKEY(std::string_view subkey);
  // The root key; the assignment stores one of the predefined roots other than HKEY_PERFORMANCE_DATA
  // and HKEY_LOCAL_MACHINE for any other value, and returns the stored root.
  virtual uint32_t MYHKEY() const;
  virtual uint32_t MYHKEY(uint32_t root);
  // The status code of the last operation; the assignment stores the number unchanged.
  virtual int32_t MYLASTERROR() const;
  virtual int32_t MYLASTERROR(int32_t code);

  // The subkey argument without blanks and outer backslashes, below the working subkey.
  virtual std::string BUILD_FULL_SUBKEY(std::string_view subkey) const;
  // The text of a REG_SZ value without trailing blanks; "" for any other type, a missing value or key.
  virtual std::string GETSTRING(std::string_view subkey, std::string_view valueName);
  // The number of a REG_DWORD value; 0 for any other type, a missing value or key.
  virtual int32_t GETINT(std::string_view subkey, std::string_view valueName);
  // Creates the key and the missing keys above it; an existing key is left as it is.
  virtual int32_t CREATEKEY(std::string_view subkey);
  virtual int32_t CREATESUBKEY(std::string_view subkey);
  // Writes the text (cut to its first 2046 characters) as REG_SZ with its terminating zero, creating
  // missing keys on the way.
  virtual int32_t WRITESTRING(std::string_view subkey, std::string_view valueName, std::string_view text);
  // Writes the number as REG_DWORD (4 bytes), creating missing keys on the way.
  virtual int32_t WRITEINT(std::string_view subkey, std::string_view valueName, int32_t value);
  // The names of the subkeys directly below the key, in the store's order (sorted without case); an
  // empty list when the key cannot be opened.
  virtual std::vector<std::string> GET_SUBKEY_VALUENAMES(std::string_view subkey);
  virtual int32_t DELETEVALUE(std::string_view subkey, std::string_view valueName);
  virtual int32_t DELETEVALUENAME(std::string_view subkey, std::string_view valueName);
  // Deletes a key without subkeys of its own (status 5 for a key that still has subkeys).
  virtual int32_t DELETESUBKEY(std::string_view subkey);
  // The store writes every change at once; FLUSH checks that the root can be reached.
  virtual int32_t FLUSH();

 protected:
  // Keeps the code as the last error and returns it.
  int32_t keep(uint32_t code);
  uint32_t root_ = platform::kHkeyLocalMachine;

 private:
  int32_t writeValue(std::string_view subkey, std::string_view valueName, uint32_t type, const std::string& data);

  std::string workingSubkey_;
  std::string keyClass_;  // the class text of created keys; nothing sets it
  int32_t lastError_ = 0;
};

class CLASS_HKLM : public _CLASS_REGISTRY {
 public:
  CLASS_HKLM();
  using _CLASS_REGISTRY::MYHKEY;
  // Ignores the value: the root stays HKEY_LOCAL_MACHINE.
  uint32_t MYHKEY(uint32_t root) override;
};

class CLASS_HKCU : public _CLASS_REGISTRY {
 public:
  CLASS_HKCU();
  using _CLASS_REGISTRY::MYHKEY;
  uint32_t MYHKEY(uint32_t root) override;
};

class CLASS_HKCR : public _CLASS_REGISTRY {
 public:
  CLASS_HKCR();
  using _CLASS_REGISTRY::MYHKEY;
  uint32_t MYHKEY(uint32_t root) override;
};

}  // namespace mv
