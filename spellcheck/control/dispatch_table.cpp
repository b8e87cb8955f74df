// Late-bound calls on the library's objects through their member tables.
#include "spellcheck/control/dispatch_table.h"

#include <exception>
#include <limits>

#include "spellcheck/control/com_object.h"

namespace mv::spellcheck {

// Hands out a reference to the counter itself, so callers change one shared value. The
// function-local static is initialised on the first call, which makes it usable even during the
// start-up of other static objects.
std::atomic<int32_t>& LiveObjectCount() {
  static std::atomic<int32_t> count{0};
  return count;
}

std::atomic<int32_t>& ServerLockCount() {
  static std::atomic<int32_t> count{0};
  return count;
}

// The index is tested before the element is touched, so a call with too few arguments ends in a
// fault instead of an out-of-range access.
const Variant& DispatchCall::arg(size_t i) const {
  if (i >= params_.size()) throw DispatchFault{kBadParamCount};
  if (params_[i].missing) throw DispatchFault{kParamNotOptional};
  return params_[i].get();
}

int16_t DispatchCall::i2(size_t i) const {
  const int32_t v = i4(i);
  // The range is tested on the 32-bit value, because the cast alone would wrap: 40000 would become
  // -25536 without an error.
  if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
    throw AutomationError::standard(kErrOverflow);
  return static_cast<int16_t>(v);
}

void DispatchCall::setArg(size_t i, Variant value) {
  if (i < params_.size() && params_[i].ref) *params_[i].ref = std::move(value);
}

bool SameMemberName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    // Only a to z are folded, so "ä" and "Ä" stay different.
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

HResult FindMemberId(const std::vector<MemberEntry>& table, const std::u16string& name, int32_t* dispid) {
  if (!dispid) return kPointer;
  for (const MemberEntry& m : table) {
    if (SameMemberName(m.name, name)) {
      *dispid = m.dispid;
      return kOk;
    }
  }
  *dispid = -1;
  return kUnknownName;
}

HResult InvokeMember(const std::vector<MemberEntry>& table, void* object, int32_t dispid, uint16_t flags,
                     DispParams& params, Variant* result, AutomationErrorInfo* excepInfo) {
  // A property read may come as a method call (hosts that call every member the same way).
  const MemberEntry* found = nullptr;
  // An entry that allows the requested call ends the search. The property-read fallback does not,
  // so a later exact entry with the same identifier still replaces it. The fallback needs an empty
  // argument list.
  for (const MemberEntry& m : table) {
    if (m.dispid != dispid) continue;
    if (m.flags & flags) {
      found = &m;
      break;
    }
    if ((flags & kDispatchMethod) && (m.flags & kDispatchPropertyGet) && params.empty()) found = &m;
  }
  if (!found) return kMemberNotFound;
  uint16_t used = flags;
  if (!(found->flags & flags)) used = kDispatchPropertyGet;
  else used = static_cast<uint16_t>(found->flags & flags);
  if (used & kDispatchMethod && found->flags & kDispatchPropertyGet && !(found->flags & kDispatchMethod))
    used = kDispatchPropertyGet;
  // Both kException answers fill excepInfo when it is given; the fault and out-of-memory answers
  // leave it untouched.
  try {
    DispatchCall call(used, params, result);
    found->run(object, call);
    return kOk;
  } catch (const DispatchFault& f) {
    return f.hr;
  } catch (const AutomationError& e) {
    if (excepInfo) *excepInfo = e.info();
    return kException;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    if (excepInfo) *excepInfo = AutomationError::standard(kErrInvalidCall).info();
    return kException;
  }
}

}  // namespace mv::spellcheck
