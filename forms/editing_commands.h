// The shell commands that open the report designer on a report form:
//  - ZEUGNISEDIT shows DLGEDITFORMULAR; after "Bearbeitung starten" it refuses class id 0, builds and
//    fills the class's print table (the community-school table for a community-school class of level 9
//    unless DLGGMSZEUGNIS answers 1), takes the class name from the cached class list (a class missing
//    there ends the command) and opens the designer: way 1 unbound, ways 2 and 3 bound to the class, a
//    label project when the box is ticked or the file name holds ".LBL". A new form of way 1 enters the
//    catalogue only when the designer has saved its project (for a two-up form: when the project no
//    longer equals the template it started from); otherwise nothing of it stays and the user is told.
//  - ZEUGNISNEU shows DLGZEUGNISNEU; after "OK" it refuses class id 0, builds and fills the class's print
//    table and opens the designer, unbound, without a project file.
// Both run on the GUI thread and return whether the designer was opened.
#pragma once

#include <string_view>

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

// In a namespace of their own: the print engine layer still has its stand-in mv::ZEUGNISEDIT, which the
// registration of this folder replaces as the command.
namespace forms {
platform::Usual ZEUGNISEDIT(WINSHELL& shell);
platform::Usual ZEUGNISNEU(WINSHELL& shell);
}  // namespace forms

inline constexpr std::string_view kClassIdZeroText = "Die gewählte Klasse hat die ID Null. Das darf nicht sein.";

}  // namespace mv
