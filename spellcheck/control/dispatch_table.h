// Late-bound calls on the library's objects: a table of members (name, dispatch identifier, the ways it
// may be called, the code that runs it) that Invoke and GetIDsOfNames answer from.
//
// Rules it keeps: names are found without regard to case (ASCII letters); a member called in a way its
// entry lacks answers kMemberNotFound; too few arguments kBadParamCount; a required argument left out
// kParamNotOptional; an AutomationError thrown by the member becomes kException with its number, source
// and description; any other exception kException with error 5. Nothing is thrown out of InvokeMember.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "spellcheck/control/automation.h"

namespace mv::spellcheck {

// The arguments and the result of one call as a member sees them.
class DispatchCall {
 public:
  DispatchCall(uint16_t flags, DispParams& params, Variant* result) : flags_(flags), params_(params), result_(result) {}

  uint16_t flags() const { return flags_; }
  bool isGet() const { return flags_ & kDispatchPropertyGet; }
  bool isPut() const { return flags_ & (kDispatchPropertyPut | kDispatchPropertyPutRef); }
  size_t count() const { return params_.size(); }
  // Whether argument i was passed and not left out.
  bool has(size_t i) const { return i < params_.size() && !params_[i].missing; }

  // Argument i; a required argument that is missing fails the call (kBadParamCount / kParamNotOptional).
  const Variant& arg(size_t i) const;
  // The argument converted as the automation runtime converts (type mismatch 13, overflow 6).
  std::u16string text(size_t i) const { return arg(i).toText(); }
  int32_t i4(size_t i) const { return arg(i).toInt32(); }
  int16_t i2(size_t i) const;
  bool boolean(size_t i) const { return arg(i).toDouble() != 0; }
  float r4(size_t i) const { return static_cast<float>(arg(i).toDouble()); }
  // Writes back a by-reference argument; an argument passed by value keeps its value.
  void setArg(size_t i, Variant value);

  void setResult(Variant value) {
    if (result_) *result_ = std::move(value);
  }

 private:
  uint16_t flags_;
  DispParams& params_;
  Variant* result_;
};

using MemberFunction = void (*)(void* object, DispatchCall& call);

struct MemberEntry {
  const char16_t* name;
  int32_t dispid;
  uint16_t flags;  // kDispatchMethod / kDispatchPropertyGet / kDispatchPropertyPut(Ref) as allowed
  MemberFunction run;
};

// Thrown by DispatchCall for a call that is not well formed; InvokeMember turns it into hr.
struct DispatchFault {
  HResult hr;
};

HResult FindMemberId(const std::vector<MemberEntry>& table, const std::u16string& name, int32_t* dispid);
HResult InvokeMember(const std::vector<MemberEntry>& table, void* object, int32_t dispid, uint16_t flags,
                     DispParams& params, Variant* result, AutomationErrorInfo* excepInfo);
// Whether two names are equal without regard to ASCII case.
bool SameMemberName(std::u16string_view a, std::u16string_view b);

}  // namespace mv::spellcheck
