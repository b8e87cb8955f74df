// The runtime's array primitives beside Usual: the process-wide exact-comparison setting that the
// ordinary equality of strings follows, and the scan and sort of an array of values. Positions are
// 1-based as in xBase; a start outside the array finds nothing, never a fault.
//
// Ordinary equality (the "=" of the language):
//  - exact comparison off (the default): a string equals another when it begins with it, so every
//    string equals the empty string (Usual's defaultEquals);
//  - exact comparison on: two strings are equal when they are equal apart from trailing blanks.
// Values of other kinds compare by value in both cases (exactEquals).
#pragma once

#include <cstddef>
#include <functional>

#include "platform/runtime/usual.h"

namespace mv::platform {

// The setting; SETEXACT(on) returns the former one. One setting for the whole process.
bool SETEXACT();
bool SETEXACT(bool on);

// a = b under the setting (a the element, b the value looked for).
bool ordinaryEquals(const Usual& a, const Usual& b);

using ArrayMatch = std::function<bool(const Usual& element)>;

// Index of the first element from start (below 1 counts as 1) on that equals value under the setting,
// or for which match answers true; 0 when there is none.
size_t ASCAN(const UsualArray& array, const Usual& value, size_t start = 1);
size_t ASCAN(const UsualArray& array, const ArrayMatch& match, size_t start = 1);
// The same with exact equality (exactEquals) whatever the setting.
size_t ASCANEXACT(const UsualArray& array, const Usual& value, size_t start = 1);

// Sorts the elements from start (below 1 counts as 1) to the end in ascending order: numbers by value,
// strings by bytes, dates, logic values false first. Kinds that cannot be ordered against each other
// form groups in the order nil, strings, numbers, dates, logic values, the rest; equal elements keep
// their order.
void ASORT(UsualArray& array, size_t start = 1);

}  // namespace mv::platform
