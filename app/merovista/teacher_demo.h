// The teacher edition's demo folder, which "scripts/run.sh --tessaron" starts it in, outside the
// checkout. The teacher edition works in its current folder: its data folder "MRVDATEN" and its
// forms, wording and index-card folders lie there, as the reading of a school's class package leaves
// them. The demo folder holds the demo school's tables and pupils in that form.
#pragma once

#include <string_view>

#include "platform/runtime/status.h"

namespace mv {

// Lays the teacher edition's demo out in folder (made when missing) unless it has a data folder
// "MRVDATEN" already; an existing demo is left as it is. The demo school is laid out in a scratch
// folder "Schule" below folder first; its active period's data folder is copied to "MRVDATEN", its
// other folders (forms, wording, index cards, …) and the tables of its root (report periods, form
// version) beside it, then the scratch folder is removed. The school's settings files stay behind:
// the teacher edition has its own "Tessaron.ini", written as the school's class package writes it
// (school name lines, head teacher, place of issue, report date, report period, …). The wording
// library is copied as the school edition's first start leaves it, with the delivered wordings.
platform::Status layOutTeacherDemo(std::string_view folder);

}  // namespace mv
