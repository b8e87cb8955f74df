// The host's side of the automation boundary for the tests: an object held by one count with calls by
// dispatch identifier and by name, an event sink that records what it gets, and the registry file
// without its last-write stamps. Only the header-only interfaces are used, so the same helpers drive
// the objects of the shared library.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "spellcheck/control/automation.h"
#include "spellcheck/control/dispatch_table.h"

namespace mv::spellcheck {

// Creates an object of a class through a DllGetClassObject-like function; nullptr on failure.
inline IDispatch* CreateByClassFactory(HResult (*getClassObject)(const Guid&, const Guid&, void**), const Guid& clsid) {
  IClassFactory* factory = nullptr;
  if (getClassObject(clsid, kIidClassFactory, reinterpret_cast<void**>(&factory)) != kOk) return nullptr;
  IDispatch* object = nullptr;
  const HResult hr = factory->CreateInstance(nullptr, kIidDispatch, reinterpret_cast<void**>(&object));
  factory->Release();
  return hr == kOk ? object : nullptr;
}

class ClientObject {
 public:
  explicit ClientObject(IDispatch* owned) : d_(owned) {}
  // From an object Variant (adds a count).
  explicit ClientObject(const Variant& v) : d_(v.isObject() && v.object() ? v.object()->dispatch() : nullptr) {
    if (d_) d_->AddRef();
  }
  ~ClientObject() {
    if (d_) d_->Release();
  }
  ClientObject(const ClientObject&) = delete;
  ClientObject& operator=(const ClientObject&) = delete;
  explicit operator bool() const { return d_ != nullptr; }
  IDispatch* get() const { return d_; }
  Variant asVariant() const { return Variant(std::shared_ptr<AutomationObject>(std::make_shared<DispatchHandle>(d_))); }

  Variant invoke(int32_t id, uint16_t flags, std::vector<Variant> args) const {
    DispParams p;
    for (Variant& a : args) p.push_back(DispArg::byValue(std::move(a)));
    Variant r;
    AutomationErrorInfo info;
    lastHr = d_->Invoke(id, flags, p, &r, &info);
    lastError = info;
    return r;
  }
  Variant get(int32_t id, std::vector<Variant> args = {}) const { return invoke(id, kDispatchPropertyGet, std::move(args)); }
  void put(int32_t id, Variant v) const { invoke(id, kDispatchPropertyPut, {std::move(v)}); }
  Variant call(int32_t id, std::vector<Variant> args) const { return invoke(id, kDispatchMethod, std::move(args)); }
  int32_t idOf(const std::u16string& name) const {
    int32_t id = -1;
    d_->GetIDsOfNames(name, &id);
    return id;
  }
  Variant getByName(const std::u16string& name) const { return get(idOf(name)); }
  void putByName(const std::u16string& name, Variant v) const { put(idOf(name), std::move(v)); }
  Variant callByName(const std::u16string& name, std::vector<Variant> args) const { return call(idOf(name), std::move(args)); }

  template <typename I>
  I* query(const Guid& iid) const {
    void* p = nullptr;
    if (d_->QueryInterface(iid, &p) != kOk) return nullptr;
    static_cast<IUnknown*>(static_cast<I*>(p))->Release();  // the object itself holds it alive
    return static_cast<I*>(p);
  }
  IConnectionPoint* events() const { return query<IConnectionPoint>(kIidConnectionPoint); }
  IPersistPropertyBag* persist() const { return query<IPersistPropertyBag>(kIidPersistPropertyBag); }
  IControlSiteUser* siteUser() const { return query<IControlSiteUser>(kIidControlSiteUser); }
  IThreadErrorInfo* errorInfo() const { return query<IThreadErrorInfo>(kIidThreadErrorInfo); }

  mutable HResult lastHr = kOk;
  mutable AutomationErrorInfo lastError;

 private:
  IDispatch* d_;
};

// An event sink: records the identifiers; on ChangeWord it writes changeTo into the argument.
class EventRecorder final : public IDispatch {
 public:
  std::vector<int32_t> received;
  std::u16string changeTo;
  HResult QueryInterface(const Guid& iid, void** out) override {
    *out = nullptr;
    if (!(iid == kIidUnknown || iid == kIidDispatch || iid == kIidOrtholuxEvents)) return kNoInterface;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return kOk;
  }
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override {
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HResult GetIDsOfNames(const std::u16string&, int32_t*) override { return kUnknownName; }
  HResult Invoke(int32_t dispid, uint16_t, DispParams& params, Variant*, AutomationErrorInfo*) override {
    received.push_back(dispid);
    if (dispid == 8 && !params.empty() && params[0].ref && !changeTo.empty()) *params[0].ref = Variant(changeTo);
    return kOk;
  }

 private:
  ~EventRecorder() = default;
  uint32_t refs_ = 1;
};

// A registry file with the last-write stamps of its keys blanked: creating and deleting keys stamps
// the keys above them.
inline std::string withoutStamps(const std::string& file) {
  std::istringstream in(file);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("K\t", 0) == 0) line = line.substr(0, line.rfind('\t'));
    out += line + "\n";
  }
  return out;
}

}  // namespace mv::spellcheck
