// The demo installation that scripts/run.sh starts the program on: an installation root with the
// template school "000" (its folders and settings files), the school list "MerovistaSchulen.dbf" and
// the school "001" made from the template by the program's own school creation, released for input,
// so that the shell opens on it in every mode. Only the program's own functions build it (INIDATEI,
// SCHULEANLEGEN), so it looks as a real installation does.
#pragma once

#include <functional>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv {

// Lays the installation out below root (made when missing) unless its school "001" exists; an
// existing installation is left as it is. The new template school "000" is handed to furnishTemplate
// (when given) with its folder, before a school is made from it, so the delivered forms and tables
// it receives reach school "001" as they reach every school made later. A new school "001" is then handed to furnish (when given)
// with CINIPFAD, CDATPFAD and CFORMPFAD pointing at it, so the program's upper layers can give it its
// tables and sample data as a delivered installation has them. The settings store's path keys are as
// before afterwards.
platform::Status layOutDemoInstallation(std::string_view root, const std::function<platform::Status()>& furnish = {},
                                        const std::function<platform::Status(const std::string&)>& furnishTemplate = {});
// Writes "MerovistaStart.ini" in the program folder so that the program finds its schools below root
// ([Setup] "IniPfad").
platform::Status pointProgramAt(std::string_view programFolder, std::string_view root);

}  // namespace mv
