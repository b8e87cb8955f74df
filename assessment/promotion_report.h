// The program's own layout of the report "versetzung.rpt": a list of the not-promoted pupils of a
// class (table alias "Nichtversetzung": the fields of "X_NichtVersetzung.dbf") with the class name
// (report variable "Klasse") in its head. It is delivered into the report folder of the template
// school and of the demo school.
#pragma once

#include <string_view>

#include "platform/runtime/status.h"

namespace mv {

// Writes "versetzung.rpt" into the folder (which must exist), replacing a file of that name.
platform::Status writePromotionReport(std::string_view folder);

}  // namespace mv
