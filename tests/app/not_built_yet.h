// The one list of the menu commands whose work is not built yet, by the work they belong to. The
// registration test checks that exactly these events reach nothing; the click-through tests expect the
// notice "not available in this version" for these and for no other item.
#pragma once

#include <set>
#include <string>

namespace mv::testing {

// The commands of the menus whose work is not built yet, by the work they belong to.
inline const std::set<std::string> kNotBuiltYet = {
    // the teacher edition's own commands
    "SETUP_TSR", "ZEUGNISDRUCKSTART_TSR",
    "NOTENLISTESTART_TSR", "DRUCK_HINWEISE", "DRUCK_AGS", "DRUCK_VERBAL1", "DRUCK_VERBAL2", "DRUCK_VERHALTEN1",
    "DRUCK_ARBEITEN1", "DRUCK_LERNEN1", "DRUCK_VERHALTEN2", "DRUCK_ARBEITEN2", "DRUCK_LERNEN2", "DRUCK_PROJEKT",
    "NEUPASSWORT_TSR",
    "RESTOREORIGINALFENSTER_TSR",
    // the teacher edition's questions and answers
    "FAQ",
};

// Commands that are registered but open a window class that is not built yet, and those windows.
inline const std::set<std::string> kOpeningWindowsNotBuiltYet = {};
inline const std::set<std::string> kWindowsNotBuiltYet = {};

}  // namespace mv::testing
