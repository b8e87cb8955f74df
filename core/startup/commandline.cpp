// Parsing of the program's name and switches. Only the characters after "/S:" count for the school, so
// "/S:002xyz" is school 002 as well; any other argument is ignored.
#include "core/startup/commandline.h"

#include "core/common/utilities.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::UPPER;

std::string programBaseName(std::string_view programPath) {
  size_t cut = programPath.find_last_of("\\/");
  std::string_view name = cut == std::string_view::npos ? programPath : programPath.substr(cut + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

std::string schoolFromSwitch(std::string_view switchText) {
  std::string digits = platform::SUBSTR(switchText, 4, 3);
  int64_t n = platform::VAL(platform::ALLTRIM(digits)).asInteger();
  if (!CHECKPARAMETER(n)) return std::string(kDefaultSchool);
  return platform::STRZERO(platform::Usual(n), 3);
}

StartOptions parseCommandLine(std::string_view programPath, const std::vector<std::string>& args) {
  StartOptions o;
  o.tessaron = UPPER(programBaseName(programPath)) == "TESSARON";
  o.school = std::string(kDefaultSchool);
  for (const std::string& arg : args) {
    std::string upper = UPPER(platform::ALLTRIM(arg));
    if (upper == "/ADMIN") {
      o.admin = true;
    } else if (upper.rfind("/S:", 0) == 0) {
      o.school = schoolFromSwitch(platform::ALLTRIM(arg));
    }
  }
  if (o.tessaron) o.admin = false;
  return o;
}

}  // namespace mv
