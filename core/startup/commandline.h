// The command line and the edition of the main program. The program file named "TESSARON" (any case,
// without folder and extension) runs the teacher-input edition, never in administrator mode. Switches
// of the school edition: "/Admin" (any case) for administrator mode and "/S:" followed by the school
// number. The number is read from the (at most three) characters after "/S:" and written with three
// digits; a number that is not greater than 0, or none, gives the default school "001".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

inline constexpr std::string_view kDefaultSchool = "001";

struct StartOptions {
  bool tessaron = false;   // LTESSARON
  bool admin = false;      // ADMIN
  std::string school;      // CSCHULE, three digits
};

// The program file's name without folder and extension ("/opt/x/Tessaron.exe" → "Tessaron").
std::string programBaseName(std::string_view programPath);
// The options of a start: programPath is how the program was started (argv[0]), args the rest.
StartOptions parseCommandLine(std::string_view programPath, const std::vector<std::string>& args);
// The school number of a "/S:" switch text ("/S:7" → "007"); "001" when it names no number above 0.
std::string schoolFromSwitch(std::string_view switchText);

}  // namespace mv
