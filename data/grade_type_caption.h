// A stored grade type as the windows name it, the way its buttons are captioned: "Infonoten" shows as
// "Info-Noten"; every other text as stored, trimmed. The stored texts themselves stay as they are
// (the readers of NOTENTYP compare them by their beginning).
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/strings.h"

namespace mv {

inline std::string gradeTypeCaption(std::string_view gradeType) {
  const std::string t = platform::ALLTRIM(gradeType);
  return t == "Infonoten" ? "Info-Noten" : t;
}

}  // namespace mv
