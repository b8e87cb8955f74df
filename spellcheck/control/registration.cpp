// Registration of the library's classes in the registry store.
#include "spellcheck/control/registration.h"

#include <array>
#include <cstdio>

#include "platform/os/registry.h"
#include "platform/runtime/codepage.h"

namespace mv::spellcheck {

namespace {

using namespace mv::platform;

struct ClassEntry {
  const char* progId;
  Guid clsid;
};

const std::array<ClassEntry, 3> kClasses = {{{kProgIdOrtholux, kClsidOrtholux},
                                             {kProgIdCHive, kClsidCHive},
                                             {kProgIdCErrorCollection, kClsidCErrorCollection}}};

uint32_t setDefault(const std::string& path, const std::string& utf8) {
  RegKey key;
  uint32_t rc = regCreateKey(kHkeyClassesRoot, path, "", kKeyAllAccess, &key);
  if (rc != kRegOk) return rc;
  std::string bytes = utf8ToCp1252(utf8);
  bytes.push_back('\0');
  rc = regSetValue(key, "", kRegSz, bytes.data(), static_cast<uint32_t>(bytes.size()));
  regCloseKey(key);
  return rc;
}

std::string readDefault(const std::string& path) {
  RegKey key;
  if (regOpenKey(kHkeyClassesRoot, path, kKeyQueryValue, &key) != kRegOk) return {};
  std::string buffer(4096, '\0');
  uint32_t type = 0, size = static_cast<uint32_t>(buffer.size());
  const uint32_t rc = regQueryValue(key, "", &type, buffer.data(), &size);
  regCloseKey(key);
  if (rc != kRegOk || type != kRegSz) return {};
  buffer.resize(std::min<size_t>(size, buffer.size()));
  buffer.resize(std::min(buffer.find('\0'), buffer.size()));
  return cp1252ToUtf8(buffer);
}

// Deletes a key below HKEY_CLASSES_ROOT; a key that is not there counts as deleted.
uint32_t deleteKey(const std::string& path) {
  RegKey root;
  uint32_t rc = regOpenKey(kHkeyClassesRoot, "", kKeyAllAccess, &root);
  if (rc == kRegNotFound) return kRegOk;
  if (rc != kRegOk) return rc;
  rc = regDeleteKey(root, path);
  regCloseKey(root);
  return rc == kRegNotFound ? kRegOk : rc;
}

bool parseGuid(const std::string& text, Guid* out) {
  unsigned d1, d2, d3, b[8];
  if (std::sscanf(text.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &d1, &d2, &d3, &b[0], &b[1], &b[2], &b[3],
                  &b[4], &b[5], &b[6], &b[7]) != 11)
    return false;
  out->data1 = d1;
  out->data2 = static_cast<uint16_t>(d2);
  out->data3 = static_cast<uint16_t>(d3);
  for (int i = 0; i < 8; ++i) out->data4[i] = static_cast<uint8_t>(b[i]);
  return true;
}

}  // namespace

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
    for (const std::string& key : {std::string(c.progId) + "\\CLSID", std::string(c.progId),
                                   classKey + "\\InprocServer32", classKey + "\\ProgID", classKey}) {
      if (deleteKey(key) != kRegOk) result = kSelfRegClass;
    }
  }
  return result;
}

std::string RegisteredLibrary(const std::string& progId, Guid* clsid) {
  const std::string id = readDefault(progId + "\\CLSID");
  Guid g;
  if (id.empty() || !parseGuid(id, &g)) return {};
  if (clsid) *clsid = g;
  return readDefault("CLSID\\" + guidText(g) + "\\InprocServer32");
}

}  // namespace mv::spellcheck
