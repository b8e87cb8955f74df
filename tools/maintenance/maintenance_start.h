// APP:START of the maintenance helper merovistauser: the runtime conventions, the school from "/S:"
// of the command line (default "001"; an invalid number is told and the default kept), the school
// root from "MerovistaStart.ini" of the program's own folder ([Setup] "IniPfad" + school) or the
// common application-data folder ("Halvoris/Merovista/" + school), the data folder from [Setup]
// "Datenverzeichnis" of the school's "Merovista.ini" (only when not blank), the backup password of
// the installation, the recovery of an interrupted replacement of the school's files, then the shell
// window until it closes.
// Keys it sets: CSCHULE, MEROVISTASTARTDA, CINIPFAD, CDATPFAD (only when named), ZIPPW, XQVERSION, and
// CPRGPFAD (the program folder, where "Installation.ini" and the help file lie).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace mv {

class STANDARDSHELLWINDOW;

inline constexpr std::string_view kHelperVersion = "9.0.001";

// The school of the parameter text (what follows the program on the command line, trimmed): the six
// characters from "/S:" (from the start when there is none), their characters 4 to 6 as a number,
// three digits with leading zeros. valid false (school "001") when that number is not above 0.
struct SchoolSwitch {
  std::string school = "001";
  bool valid = true;
  std::string given;  // the six characters
};
SchoolSwitch readSchoolSwitch(std::string_view parameters);

// The whole start and run; returns the exit code. argv[0] is the program.
int MEROVISTAUSER_START(int argc, char** argv);

// Runs once the shell is shown and its message loop runs (tests work the running program through it).
void setHelperShellHookForTesting(std::function<void(STANDARDSHELLWINDOW&)> hook);

}  // namespace mv
