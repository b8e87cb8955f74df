// Registration of the library's classes in the registry store.
#include "spellcheck/control/registration.h"

#include <array>

#include "platform/os/registry.h"
#include "platform/runtime/codepage.h"

namespace mv::spellcheck {

namespace {

using namespace mv::platform;

// Registering and unregistering both walk this one table, so a class added to it gets its keys
// written and removed alike.
struct ClassEntry {
  const char* progId;
  Guid clsid;
};

const std::array<ClassEntry, 3> kClasses = {{{kProgIdOrtholux, kClsidOrtholux},
                                             {kProgIdCHive, kClsidCHive},
                                             {kProgIdCErrorCollection, kClsidCErrorCollection}}};

// Creates the key if needed and writes its unnamed value; the result is the first registry code
// that is not kRegOk, and the key is closed even when the write fails.
uint32_t setDefault(const std::string& path, const std::string& utf8) {
  RegKey key;
  uint32_t rc = regCreateKey(kHkeyClassesRoot, path, "", kKeyAllAccess, &key);
  if (rc != kRegOk) return rc;
  std::string bytes = utf8ToCp1252(utf8);
  // The terminating zero is part of the stored size: a text of 5 bytes is written as 6.
  bytes.push_back('\0');
  rc = regSetValue(key, "", kRegSz, bytes.data(), static_cast<uint32_t>(bytes.size()));
  regCloseKey(key);
  return rc;
}

// Deletes a key below HKEY_CLASSES_ROOT; a key that is not there counts as deleted.
uint32_t deleteKey(const std::string& path) {
  RegKey root;
  uint32_t rc = regOpenKey(kHkeyClassesRoot, "", kKeyAllAccess, &root);
  // Without the root there is nothing below it to delete.
  if (rc == kRegNotFound) return kRegOk;
  if (rc != kRegOk) return rc;
  rc = regDeleteKey(root, path);
  regCloseKey(root);
  return rc == kRegNotFound ? kRegOk : rc;
}

}  // namespace

// Stops at the first write that fails; keys written before it stay in place.
HResult RegisterServer(const std::string& libraryFile) {
  for (const ClassEntry& c : kClasses) {
    const std::string id = guidText(c.clsid);
    const std::string classKey = "CLSID\\" + id;
    if (setDefault(std::string(c.progId) + "\\CLSID", id) != kRegOk ||
        setDefault(classKey + "\\InprocServer32", libraryFile) != kRegOk ||
        setDefault(classKey + "\\ProgID", c.progId) != kRegOk)
      return kSelfRegClass;
  }
  return kOk;
}

HResult UnregisterServer() {
  HResult result = kOk;
  for (const ClassEntry& c : kClasses) {
    const std::string classKey = "CLSID\\" + guidText(c.clsid);
    // Subkeys come before their parent, so the keys written by RegisterServer are gone from below
    // it when its turn comes.
    for (const std::string& key : {std::string(c.progId) + "\\CLSID", std::string(c.progId),
                                   classKey + "\\InprocServer32", classKey + "\\ProgID", classKey}) {
      // A failure is only remembered, so the remaining keys are still tried.
      if (deleteKey(key) != kRegOk) result = kSelfRegClass;
    }
  }
  return result;
}

}  // namespace mv::spellcheck
