// The automation boundary of the spell checker wortlux: the identifiers, the abstract interfaces and
// the four entry points through which a host creates and drives the control inside the shared library.
//
// Rules it keeps:
// - Only this header's abstract classes and the engine's Variant (spellcheck/engine/variant.h) cross
//   the boundary; every interface is header-only, so host and library need no common object code.
// - Objects are reference counted (AddRef/Release); a query for an interface the object lacks answers
//   kNoInterface and sets *out to nullptr. An interface pointer handed out is already counted.
// - No C++ exception leaves an interface call or an entry point: failures are HResult values, and a
//   member that fails with an automation error fills the call's error information (excepInfo).
// - Everything runs on the host's GUI thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "spellcheck/engine/variant.h"

namespace mv::platform {
class HostText;
}

namespace mv::spellcheck {

class RichEditHost;

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};
  friend bool operator==(const Guid& a, const Guid& b) {
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.data4[i] != b.data4[i]) return false;
    return true;
  }
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in capitals, as the registry keeps class identifiers.
inline std::string guidText(const Guid& g) {
  char s[40];
  std::snprintf(s, sizeof s, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
                g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return s;
}

using HResult = int32_t;
inline constexpr HResult kOk = 0;
inline constexpr HResult kFalseResult = 1;  // S_FALSE
inline constexpr HResult kNotImplemented = static_cast<HResult>(0x80004001u);
inline constexpr HResult kNoInterface = static_cast<HResult>(0x80004002u);
inline constexpr HResult kPointer = static_cast<HResult>(0x80004003u);
inline constexpr HResult kFail = static_cast<HResult>(0x80004005u);
inline constexpr HResult kUnexpected = static_cast<HResult>(0x8000FFFFu);
inline constexpr HResult kOutOfMemory = static_cast<HResult>(0x8007000Eu);
inline constexpr HResult kNoAggregation = static_cast<HResult>(0x80040110u);
inline constexpr HResult kClassNotAvailable = static_cast<HResult>(0x80040111u);
inline constexpr HResult kSelfRegClass = static_cast<HResult>(0x80040201u);
inline constexpr HResult kMemberNotFound = static_cast<HResult>(0x80020003u);
inline constexpr HResult kUnknownName = static_cast<HResult>(0x80020006u);
inline constexpr HResult kException = static_cast<HResult>(0x80020009u);
inline constexpr HResult kBadParamCount = static_cast<HResult>(0x8002000Eu);
inline constexpr HResult kParamNotOptional = static_cast<HResult>(0x8002000Fu);
inline bool succeeded(HResult hr) { return hr >= 0; }

// How a member is called (the bits of an Invoke).
inline constexpr uint16_t kDispatchMethod = 1;
inline constexpr uint16_t kDispatchPropertyGet = 2;
inline constexpr uint16_t kDispatchPropertyPut = 4;
inline constexpr uint16_t kDispatchPropertyPutRef = 8;

// One argument of a call. By value: `value`; by reference: `ref` (the callee reads and writes *ref,
// which the caller keeps alive for the call). `missing` leaves an optional argument out. `name` names
// the argument for a member that takes named arguments; empty means positional.
struct DispArg {
  Variant value;
  Variant* ref = nullptr;
  bool missing = false;
  std::u16string name;

  const Variant& get() const { return ref ? *ref : value; }
  static DispArg byValue(Variant v) { return DispArg{std::move(v), nullptr, false, {}}; }
  static DispArg byRef(Variant& v) { return DispArg{Variant(), &v, false, {}}; }
  static DispArg omitted() { return DispArg{Variant(), nullptr, true, {}}; }
  static DispArg named(std::u16string argName, Variant v) { return DispArg{std::move(v), nullptr, false, std::move(argName)}; }
};
// The arguments in the member's order, first parameter first. A property put takes its value as the
// one argument after the property's own parameters (there are none in this library's tables).
using DispParams = std::vector<DispArg>;

class IUnknown {
 public:
  virtual HResult QueryInterface(const Guid& iid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IDispatch : public IUnknown {
 public:
  // The member's dispatch identifier; names are found without regard to case.
  virtual HResult GetIDsOfNames(const std::u16string& name, int32_t* dispid) = 0;
  // Calls the member. result may be null. On kException, *excepInfo (when given) holds the error.
  virtual HResult Invoke(int32_t dispid, uint16_t flags, DispParams& params, Variant* result,
                         AutomationErrorInfo* excepInfo) = 0;

 protected:
  ~IDispatch() = default;
};

class IClassFactory : public IUnknown {
 public:
  // outer must be null (no aggregation).
  virtual HResult CreateInstance(IUnknown* outer, const Guid& iid, void** out) = 0;
  // A locked server stays loaded (DllCanUnloadNow answers no) without any object.
  virtual HResult LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// The event connection of the control: the sink receives the events of `__Ortholux` through its
// Invoke (kDispatchMethod, DISPIDs 1-8, every argument by reference). Events are raised synchronously.
class IConnectionPoint : public IUnknown {
 public:
  virtual HResult Advise(IDispatch* sink, uint32_t* cookie) = 0;
  virtual HResult Unadvise(uint32_t cookie) = 0;

 protected:
  ~IConnectionPoint() = default;
};

// The calling thread's error information: what a member recorded while its call succeeded (LoadWordbook
// with 50001, 50003 or 50004 from "Vidorevo"). Number 0: none.
class IThreadErrorInfo : public IUnknown {
 public:
  virtual HResult GetErrorInfo(AutomationErrorInfo* out) = 0;
  virtual HResult ClearErrorInfo() = 0;

 protected:
  ~IThreadErrorInfo() = default;
};

// The container's property store: typed values under names. Read answers false for a name it lacks.
class IPropertyBag {
 public:
  virtual bool Read(const std::u16string& name, Variant* value) = 0;
  virtual void Write(const std::u16string& name, const Variant& value) = 0;

 protected:
  ~IPropertyBag() = default;
};

class IPersistPropertyBag : public IUnknown {
 public:
  // A new control without saved state: every property takes its default.
  virtual HResult InitNew() = 0;
  virtual HResult Load(IPropertyBag* bag) = 0;
  // Writes every property that differs from its default.
  virtual HResult Save(IPropertyBag* bag, bool clearDirty) = 0;
  // kOk when the persistent state changed since the last save, else kFalseResult.
  virtual HResult IsDirty() = 0;

 protected:
  ~IPersistPropertyBag() = default;
};

// What the container offers the control. It stays valid until the container hands the control another
// site or none (SetClientSite(nullptr), which a container does before it goes).
class IControlSite {
 public:
  // The ambient user mode: true while the container runs (user mode), false in design mode.
  virtual bool ambientUserMode() = 0;
  // The persistent state changed: the container's dirty flag and its property-change notice.
  virtual void onPropertyChanged(int32_t dispid) = 0;
  // The host text control behind the 32-bit number a check member is handed; nullptr when unknown.
  virtual platform::HostText* findHostText(int32_t handle) = 0;
  // The rich-edit control (spellcheck/control/rich_edit_host.h) behind the number a check member is
  // handed with host kind 1, 2 or 11; nullptr when unknown (a container without such controls).
  virtual RichEditHost* findRichEditHost(int32_t /*handle*/) { return nullptr; }
  // Shows an OK message box for the control; false lets the control show it itself.
  virtual bool showMessage(const std::u16string& text, const std::u16string& title) = 0;

 protected:
  ~IControlSite() = default;
};

class IControlSiteUser : public IUnknown {
 public:
  virtual HResult SetClientSite(IControlSite* site) = 0;

 protected:
  ~IControlSiteUser() = default;
};

// A Variant's object reference to an object reached through its dispatch interface; holds one count
// of it for as long as the Variant (or a copy) lives.
class DispatchHandle final : public AutomationObject {
 public:
  explicit DispatchHandle(IDispatch* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  ~DispatchHandle() override {
    if (object_) object_->Release();
  }
  DispatchHandle(const DispatchHandle&) = delete;
  DispatchHandle& operator=(const DispatchHandle&) = delete;
  IDispatch* dispatch() override { return object_; }

 private:
  IDispatch* object_;
};

// The identifiers. Fixed once; hosts create the control by its ProgID.
inline constexpr Guid kIidUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid kIidDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid kIidClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid kIidConnectionPoint{0x4930BF98, 0xDC29, 0x48C8, {0xA0, 0x47, 0x87, 0x08, 0x85, 0x94, 0xEF, 0xAF}};
inline constexpr Guid kIidThreadErrorInfo{0x8F16BEB3, 0xBC28, 0x4DBA, {0x9B, 0x8F, 0xC7, 0x1D, 0xE1, 0xCD, 0x1F, 0xBE}};
inline constexpr Guid kIidPersistPropertyBag{0xE913EAED, 0x54D6, 0x49A8, {0xB8, 0xAA, 0xB9, 0x12, 0x13, 0x02, 0x8A, 0x14}};
inline constexpr Guid kIidControlSiteUser{0xD6A68C4F, 0x4545, 0x4FF1, {0xB4, 0x35, 0x10, 0xDE, 0xEC, 0x78, 0xF0, 0x07}};

inline constexpr Guid kLibidOrtholuxAx{0x28495815, 0x7503, 0x4044, {0xA9, 0x60, 0x93, 0x9C, 0x0F, 0xD9, 0xDE, 0xB8}};
inline constexpr Guid kClsidOrtholux{0xDDB49DF5, 0x529A, 0x4E55, {0xA3, 0x48, 0xB6, 0x65, 0x99, 0x80, 0x4E, 0xD5}};
inline constexpr Guid kClsidCHive{0x654C3544, 0x2D8F, 0x48EE, {0xA6, 0x8C, 0x9F, 0x96, 0xD5, 0x0A, 0x22, 0x8A}};
inline constexpr Guid kClsidCErrorCollection{0xEE84F237, 0x2908, 0x44D4, {0x9B, 0xF6, 0x0B, 0x2B, 0xE8, 0xE6, 0xA3, 0x5F}};
inline constexpr Guid kClsidAffix{0xA1F22565, 0x5DFE, 0x4CF7, {0xAB, 0x59, 0xB8, 0xE9, 0x76, 0xC4, 0xE1, 0xD0}};
inline constexpr Guid kIidOrtholux{0xFC64DB68, 0x102D, 0x40D8, {0xA8, 0x0A, 0xBB, 0x36, 0xAA, 0xC0, 0x53, 0x14}};
inline constexpr Guid kIidOrtholuxEvents{0xA51AE374, 0x0AD1, 0x4BE7, {0xBB, 0x90, 0x13, 0x16, 0x23, 0xB6, 0x6B, 0x88}};
// The three identifiers of `_Ortholux` of earlier versions, answered with the same interface.
inline constexpr Guid kIidOrtholuxEarlier[3] = {
    {0xFCB98EDA, 0xEFF7, 0x42A5, {0xA3, 0xDC, 0x9F, 0x5A, 0xBE, 0xAB, 0x2C, 0x15}},
    {0x3C1E7F20, 0x6B1D, 0x4E0A, {0x9D, 0x52, 0x41, 0x7A, 0x0C, 0x88, 0x21, 0x6E}},
    {0x7A0D5B91, 0xC4E2, 0x4F37, {0x8B, 0x19, 0xE6, 0x2F, 0x53, 0xA4, 0x90, 0x0B}}};
inline constexpr Guid kIidCHive{0x0B6F3E52, 0x91A4, 0x4C7D, {0xA2, 0x3E, 0x5D, 0x18, 0x7C, 0x40, 0xE9, 0x61}};
inline constexpr Guid kIidCErrorCollection{0x5E2A9C03, 0x7F81, 0x4B6E, {0x96, 0x0D, 0x2C, 0xB4, 0x1A, 0x73, 0x58, 0xF2}};
inline constexpr Guid kIidAffix{0xC8D14A67, 0x2E39, 0x4A05, {0xB7, 0x6C, 0x90, 0x3F, 0xE1, 0x28, 0x4D, 0x9A}};

inline constexpr const char* kProgIdOrtholux = "OrtholuxAx.Ortholux";
inline constexpr const char* kProgIdCHive = "OrtholuxAx.CHive";
inline constexpr const char* kProgIdCErrorCollection = "OrtholuxAx.CErrorCollection";

// The entry points of the shared library (C linkage, looked up with dlsym by these names).
extern "C" {
using DllGetClassObjectFn = HResult (*)(const Guid* clsid, const Guid* iid, void** out);
using DllCanUnloadNowFn = HResult (*)();  // kOk: no object and no lock, else kFalseResult
using DllRegisterServerFn = HResult (*)();
using DllUnregisterServerFn = HResult (*)();
}

}  // namespace mv::spellcheck
