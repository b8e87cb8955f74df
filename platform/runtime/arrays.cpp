#include "platform/runtime/arrays.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string_view>

namespace mv::platform {

namespace {

std::atomic<bool> exactSetting{false};

std::string_view withoutTrailingBlanks(std::string_view s) {
  const size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

template <class Match>
size_t scanFrom(const UsualArray& array, size_t start, const Match& match) {
  for (size_t i = std::max<size_t>(start, 1); i <= array.size(); ++i) {
    if (match(array[i - 1])) return i;
  }
  return 0;
}

// Kinds in the order their groups take when they cannot be compared with each other; numbers form
// one group, with the floats that are no number (NaN) just before it.
int kindRank(const Usual& u) {
  const int numbers = 2 * static_cast<int>(UsualType::Integer);
  if (u.isFloat() && std::isnan(u.asFloat())) return numbers - 1;
  if (u.isNumber()) return numbers;
  return 2 * static_cast<int>(u.type());
}

}  // namespace

bool SETEXACT() { return exactSetting.load(); }

bool SETEXACT(bool on) { return exactSetting.exchange(on); }

bool ordinaryEquals(const Usual& a, const Usual& b) {
  if (a.isString() && b.isString()) {
    if (!SETEXACT()) return defaultEquals(a, b);
    return withoutTrailingBlanks(a.asString()) == withoutTrailingBlanks(b.asString());
  }
  return exactEquals(a, b);
}

size_t ASCAN(const UsualArray& array, const Usual& value, size_t start) {
  return scanFrom(array, start, [&](const Usual& e) { return ordinaryEquals(e, value); });
}

size_t ASCAN(const UsualArray& array, const ArrayMatch& match, size_t start) {
  if (!match) return 0;
  return scanFrom(array, start, match);
}

size_t ASCANEXACT(const UsualArray& array, const Usual& value, size_t start) {
  return scanFrom(array, start, [&](const Usual& e) { return exactEquals(e, value); });
}

void ASORT(UsualArray& array, size_t start) {
  const size_t first = std::max<size_t>(start, 1) - 1;
  if (first >= array.size()) return;
  std::stable_sort(array.begin() + static_cast<std::ptrdiff_t>(first), array.end(),
                   [](const Usual& a, const Usual& b) {
                     const int ra = kindRank(a), rb = kindRank(b);
                     if (ra != rb) return ra < rb;
                     const std::optional<std::strong_ordering> o = compareUsual(a, b);
                     return o && *o == std::strong_ordering::less;
                   });
}

}  // namespace mv::platform
