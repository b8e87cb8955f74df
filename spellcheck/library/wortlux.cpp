// The four entry points of the shared library wortlux, with C linkage; the only symbols it exports.
// No exception leaves them.
#include "spellcheck/control/automation.h"
#include "spellcheck/control/ortholux.h"
#include "spellcheck/control/ortholux_object.h"
#include "spellcheck/control/registration.h"
#include "spellcheck/engine/text.h"

using namespace mv::spellcheck;

#define MV_EXPORT extern "C" __attribute__((visibility("default")))

MV_EXPORT HResult DllGetClassObject(const Guid* clsid, const Guid* iid, void** out) {
  if (!clsid || !iid || !out) return kPointer;
  try {
    return GetClassObject(*clsid, *iid, out);
  } catch (...) {
    return kUnexpected;
  }
}

MV_EXPORT HResult DllCanUnloadNow() { return CanUnloadNow(); }

MV_EXPORT HResult DllRegisterServer() {
  try {
    const std::u16string file = LibraryFile();
    if (file.empty()) return kSelfRegClass;
    return RegisterServer(toUtf8(file));
  } catch (...) {
    return kSelfRegClass;
  }
}

MV_EXPORT HResult DllUnregisterServer() {
  try {
    return UnregisterServer();
  } catch (...) {
    return kSelfRegClass;
  }
}
