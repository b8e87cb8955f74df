// The host's side of creating the spell checker by name: the library a ProgID is registered with in
// the registry store (HKEY_CLASSES_ROOT\<ProgID>\CLSID, then CLSID\<id>\InprocServer32), loaded with
// dlopen and never unloaded (it uses the host's Qt), and an object made through its class factory.
// Header-only, so the program uses it without linking the library: it needs only the registry store of
// platform/os, which the program links anyway.
//
// Rules it keeps: a library is loaded once per file for the life of the process; a ProgID that is not
// registered (or whose file is gone) falls back to the file the host names (libwortlux.so beside the
// program); every failure answers with a German reason instead of throwing.
#pragma once

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "platform/os/registry.h"
#include "platform/runtime/codepage.h"
#include "spellcheck/control/automation.h"

namespace mv::spellcheck {

struct LoadedLibrary {
  std::string file;
  std::string error;  // empty when loaded
  DllGetClassObjectFn getClassObject = nullptr;
  DllCanUnloadNowFn canUnloadNow = nullptr;
  DllRegisterServerFn registerServer = nullptr;
  DllUnregisterServerFn unregisterServer = nullptr;
  bool ok() const { return error.empty(); }
};

namespace host_detail {

inline std::string readDefaultValue(const std::string& path) {
  using namespace mv::platform;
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

inline bool parseGuid(const std::string& text, Guid* out) {
  unsigned d1, d2, d3, b[8];
  char end = 0;
  if (std::sscanf(text.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x%c", &d1, &d2, &d3, &b[0], &b[1], &b[2], &b[3],
                  &b[4], &b[5], &b[6], &b[7], &end) != 12 ||
      end != '}' || text.size() != 38)
    return false;
  out->data1 = d1;
  out->data2 = static_cast<uint16_t>(d2);
  out->data3 = static_cast<uint16_t>(d3);
  for (int i = 0; i < 8; ++i) out->data4[i] = static_cast<uint8_t>(b[i]);
  return true;
}

}  // namespace host_detail

// The library file a ProgID is registered with ("" when it is not), and its class identifier.
inline std::string RegisteredLibrary(const std::string& progId, Guid* clsid = nullptr) {
  const std::string id = host_detail::readDefaultValue(progId + "\\CLSID");
  Guid g;
  if (id.empty() || !host_detail::parseGuid(id, &g)) return {};
  if (clsid) *clsid = g;
  return host_detail::readDefaultValue("CLSID\\" + guidText(g) + "\\InprocServer32");
}

// Loads a library file once; later calls answer the same record.
inline const LoadedLibrary& LoadAutomationLibrary(const std::string& file) {
  static std::mutex mutex;
  static std::map<std::string, LoadedLibrary> loaded;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = loaded.find(file);
  if (it != loaded.end()) return it->second;
  LoadedLibrary lib;
  lib.file = file;
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    lib.error = "Die Bibliothek " + file + " lässt sich nicht laden: " + (why ? why : "unbekannter Fehler");
  } else {
    lib.getClassObject = reinterpret_cast<DllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
    lib.canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(handle, "DllCanUnloadNow"));
    lib.registerServer = reinterpret_cast<DllRegisterServerFn>(::dlsym(handle, "DllRegisterServer"));
    lib.unregisterServer = reinterpret_cast<DllUnregisterServerFn>(::dlsym(handle, "DllUnregisterServer"));
    if (!lib.getClassObject || !lib.canUnloadNow || !lib.registerServer || !lib.unregisterServer)
      lib.error = "Die Bibliothek " + file + " ist kein Automatisierungsserver.";
  }
  return loaded.emplace(file, std::move(lib)).first->second;
}

// A new object of the class a ProgID names (one count held by the caller), or nullptr with *why set.
// knownClsid is used when the ProgID is not registered and fallbackFile is taken.
inline IDispatch* CreateObjectByProgId(const std::string& progId, const Guid& knownClsid,
                                       const std::string& fallbackFile, std::string* why = nullptr) {
  Guid clsid = knownClsid;
  std::string file = RegisteredLibrary(progId, &clsid);
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
    file = fallbackFile;
    clsid = knownClsid;
  }
  const LoadedLibrary& lib = LoadAutomationLibrary(file);
  if (!lib.ok()) {
    if (why) *why = lib.error;
    return nullptr;
  }
  IClassFactory* factory = nullptr;
  if (lib.getClassObject(&clsid, &kIidClassFactory, reinterpret_cast<void**>(&factory)) != kOk || !factory) {
    if (why) *why = "Die Klasse " + progId + " ist in " + file + " nicht vorhanden.";
    return nullptr;
  }
  IDispatch* object = nullptr;
  const HResult hr = factory->CreateInstance(nullptr, kIidDispatch, reinterpret_cast<void**>(&object));
  factory->Release();
  if (hr != kOk || !object) {
    if (why) *why = "Ein Objekt der Klasse " + progId + " lässt sich nicht erzeugen.";
    return nullptr;
  }
  return object;
}

}  // namespace mv::spellcheck
