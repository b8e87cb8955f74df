// The learning-progress reports ("Lernstandsbericht"): list projects (".lst") in the forms folder that
// print one class from its print table. Two shell operations bring that table to the report engine:
//
//  - LLDEFINEDATA_LERNSTAND declares every column of the table's current record, as report variables
//    or as list fields: N as decimal text (number), D as the day number (date; 11.12.1998 is 2451158,
//    an empty date an empty text), L as "TRUE"/"FALSE" (logic), C right-trimmed and M as stored (text).
//    As list fields every memo column goes under the one name "MeinText"; as variables memo columns
//    keep their names. The report printing's preview of ".lst" forms declares through it too.
//  - LLDESIGNLIST_LERNSTAND opens the designer on a layout: the class print table (REPLACESLASH of the
//    class name + ".dbf") is opened shared on its first record, option 20 set to 1, the list fields
//    cleared and the record declared as list fields, the table closed; with [Setup] "FreeDesigner" 0
//    or missing the five designer actions 515, 524, 519, 726 and 990 are prohibited; the designer
//    "Designer" opens with the shell as parent on forms folder + project name, ".lst" added to a name
//    without extension. The project is the class's own form (use class form) or the file name given,
//    which must be a bare name inside the forms folder.
#pragma once

#include <cstdint>
#include <string_view>

#include "printengine/designer_commands.h"
#include "printengine/report_data.h"

namespace mv::platform {
class DBSERVER;
}
namespace mv::platform::report {
class ReportJob;
}

namespace mv {

class WINSHELL;

// Declares one entry per column of the table (names and type letters by position from structure).
// False when the job refused a declaration.
bool LLDEFINEDATA_LERNSTAND(platform::report::ReportJob& job, bool asList, const TableStructure& structure,
                            const platform::DBSERVER& table);

// The designer on a learning-progress layout (see above). A class without a form when the class form
// is asked for: "Bei der gewählten Klasse ist kein Zeugnisformular hinterlegt. ..." ("Info"), no
// designer (NoForm). A file name that is no bare name: the message, no designer (BadName).
DesignResult LLDESIGNLIST_LERNSTAND(WINSHELL& shell, std::string_view className, bool useClassForm, int64_t classId,
                                    std::string_view fileName);

}  // namespace mv
