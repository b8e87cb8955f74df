// Registration of the library's classes in the registry store (platform/os/registry.h), under
// HKEY_CLASSES_ROOT as an in-process server registers itself:
//   <ProgID>\CLSID                      (default) = the class identifier
//   CLSID\<class identifier>\InprocServer32   (default) = the library file
//   CLSID\<class identifier>\ProgID     (default) = the ProgID
// for "OrtholuxAx.Ortholux", "OrtholuxAx.CHive" and "OrtholuxAx.CErrorCollection". Texts are code page
// 1252 with a terminating zero. Unregistering removes exactly these keys (the key "CLSID" above them
// stays) and succeeds when they are already gone.
#pragma once

#include <string>

#include "spellcheck/control/automation.h"
#include "spellcheck/control/host_loader.h"

namespace mv::spellcheck {

HResult RegisterServer(const std::string& libraryFile);
HResult UnregisterServer();
// RegisteredLibrary (the library file a ProgID is registered with) is in host_loader.h.

}  // namespace mv::spellcheck
