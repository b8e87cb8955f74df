// The one list of the menu commands whose work is not built yet, by the work they belong to. The
// registration test checks that exactly these events reach nothing; the click-through tests expect the
// notice "not available in this version" for these and for no other item.
#pragma once

#include <set>
#include <string>

namespace mv::testing {

// The commands of the menus whose work is not built yet, by the work they belong to.
inline const std::set<std::string> kNotBuiltYet = {};

// Commands that are registered but open a window class that is not built yet, and those windows.
inline const std::set<std::string> kOpeningWindowsNotBuiltYet = {};
inline const std::set<std::string> kWindowsNotBuiltYet = {};

}  // namespace mv::testing
