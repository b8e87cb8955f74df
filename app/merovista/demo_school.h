// The demo school's tables and sample data: what scripts/run.sh shows on a first start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv {

// Gives the school that CINIPFAD names (a school just made from the template) an active report
// period "2025_26" / "2. Halbjahr" with its own data folder, a head teacher and a place of issue for
// the report cards, every table of the school as the table check makes it, and two classes with a few
// pupils and three teachers in the mail table (addresses of "example.org", all ticked), as a delivered
// installation has them after the first import. The settings file's data folder follows the period. The path keys are changed to the
// period's data folder; the demo lay-out puts them back.
// Beside the installation it lays the next school year's master data, as the school-administration
// program leaves them for the direct import ("Daten" > "Einlesen" > "Stammdaten" > "von VELMARKISTE
// direkt", picking that folder): classes 4a (the pupils of 3a, moved up) and 3a (three new pupils),
// their teachers and addresses, so a new report period can be filled.
platform::Status furnishDemoSchool();

// The folder of those master data: the installation root + "Velmarkiste/Daten/".
std::string demoAdministrationFolder(std::string_view installationRoot);

// The demo's installation settings in folder's "Installation.ini", each written only where the file
// lacks it: the first program passwords of the school edition ("lehrer" for the teachers, "admin" for
// the administrator), the teacher edition's default password ("lehrer") and the demo's key of the data
// files at rest, and a random key that seals the SMTP password of the mail settings. They are for
// trying the program out: a real installation sets its own.
platform::Status writeDemoInstallationSettings(std::string_view folder);

// The folder after "--demo" on the command line ("" without it); every other argument, the program's
// name first, goes into rest in its order.
std::string takeDemoFolder(int argc, char** argv, std::vector<char*>& rest);

// Says on the standard error that the demo installation in folder cannot be laid out, and why; the
// exit code of a program that stops there.
int demoNotLaidOut(const std::string& folder, const platform::Status& why);

}  // namespace mv
