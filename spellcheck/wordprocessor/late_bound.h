// Late-bound calls on a foreign automation server (the word processor), and the table of the servers
// the library can create by ProgID.
//
// The product registers no foreign server: on this system there is no word processor to automate, so
// creating "Word.Application" fails and the control records 50001. Tests register a fake that answers
// the members the control uses.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "spellcheck/control/automation.h"

namespace mv::spellcheck {

// Makes a new object of a foreign server (one count held by the caller), or nullptr when it fails.
using ForeignServerFactory = std::function<IDispatch*()>;
// Registers (or, with an empty factory, removes) the server of a ProgID; returns the one it replaces.
ForeignServerFactory RegisterForeignServer(const std::u16string& progId, ForeignServerFactory factory);
// A new object of the server, as an object Variant's holder; nullptr when the ProgID has no server or
// its factory fails.
std::shared_ptr<DispatchHandle> CreateForeignObject(const std::u16string& progId);

// Calls a member by name: method (kDispatchMethod), property get or put. Fails with an AutomationError:
// the server's own error, or 438 "Object doesn't support this property or method" for an unknown name,
// 91 for a call on no object, 5 for any other failure.
Variant CallByName(IDispatch* object, const std::u16string& name, uint16_t flags, DispParams params = {});
Variant CallByName(const Variant& object, const std::u16string& name, uint16_t flags, DispParams params = {});
inline Variant GetProperty(const Variant& object, const std::u16string& name, DispParams params = {}) {
  return CallByName(object, name, kDispatchPropertyGet | kDispatchMethod, std::move(params));
}
inline Variant CallMethod(const Variant& object, const std::u16string& name, DispParams params = {}) {
  return CallByName(object, name, kDispatchMethod, std::move(params));
}
inline void PutProperty(const Variant& object, const std::u16string& name, Variant value) {
  DispParams p;
  p.push_back(DispArg::byValue(std::move(value)));
  CallByName(object, name, kDispatchPropertyPut, std::move(p));
}

}  // namespace mv::spellcheck
