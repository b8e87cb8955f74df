// Late-bound calls on foreign automation servers and the table of servers by ProgID.
#include "spellcheck/wordprocessor/late_bound.h"

#include <map>

namespace mv::spellcheck {

namespace {

// Creates automation objects from a per-thread table of factories and calls their members by name,
// turning result codes into AutomationError exceptions. A server registered on one thread is
// unknown on the others.
std::map<std::u16string, ForeignServerFactory>& servers() {
  thread_local std::map<std::u16string, ForeignServerFactory> table;
  return table;
}

}  // namespace

ForeignServerFactory RegisterForeignServer(const std::u16string& progId, ForeignServerFactory factory) {
  auto& table = servers();
  ForeignServerFactory old;
  if (auto it = table.find(progId); it != table.end()) {
    // The old factory is handed back, so a caller can register it again later.
    old = std::move(it->second);
    table.erase(it);
  }
  if (factory) table[progId] = std::move(factory);
  return old;
}

std::shared_ptr<DispatchHandle> CreateForeignObject(const std::u16string& progId) {
  auto& table = servers();
  auto it = table.find(progId);
  if (it == table.end()) return nullptr;
  IDispatch* object = it->second();
  if (!object) return nullptr;
  // The handle must take its count before the factory's own is released, or the object could be
  // destroyed in between.
  auto handle = std::make_shared<DispatchHandle>(object);
  object->Release();  // the handle holds its own count
  return handle;
}

Variant CallByName(IDispatch* object, const std::u16string& name, uint16_t flags, DispParams params) {
  if (!object) throw AutomationError(91, u"", u"Objektvariable oder With-Blockvariable nicht festgelegt");
  int32_t id = 0;
  if (!succeeded(object->GetIDsOfNames(name, &id)))
    throw AutomationError(438, u"", u"Objekt unterstützt diese Eigenschaft oder Methode nicht");
  Variant result;
  AutomationErrorInfo info;
  const HResult hr = object->Invoke(id, flags, params, &result, &info);
  // Tested before the general failure check, which would replace the server's own number and text
  // with error 5.
  if (hr == kException) throw AutomationError(info);
  if (hr == kMemberNotFound) throw AutomationError(438, u"", u"Objekt unterstützt diese Eigenschaft oder Methode nicht");
  if (!succeeded(hr)) throw AutomationError::standard(kErrInvalidCall);
  return result;
}

Variant CallByName(const Variant& object, const std::u16string& name, uint16_t flags, DispParams params) {
  // A Variant that holds no object becomes a null pointer, so it ends in error 91 instead of a
  // crash.
  IDispatch* d = object.isObject() && object.object() ? object.object()->dispatch() : nullptr;
  return CallByName(d, name, flags, std::move(params));
}

}  // namespace mv::spellcheck
