// The check of a typed grade (see grade_check.h) and the entry window's CHECKEINGABE over it.
#include "entry/grades/grade_check.h"

#include <algorithm>
#include <cctype>

#include "core/startup/conventions.h"
#include "entry/window/dtazeugnis.h"
#include "platform/runtime/strings.h"

namespace mv {

bool gradeInputAllowed(std::string_view value, int column, const std::vector<std::string>& gradeWords,
                       std::string_view gradeType) {
  std::string v = platform::ALLTRIM(value);
  if (gradeWords.empty() || v.empty()) return true;
  if (const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))); first == 'G' || first == 'M')
    v.erase(0, 1);
  bool ok = std::find(gradeWords.begin(), gradeWords.end(), v) != gradeWords.end();
  if (!gradeType.empty() && gradeType[0] == 'G' && (column == 3 || column == 4)) {
    const double n = textToNumber(v);
    ok = n >= 1 && n <= 4;
  }
  return ok;
}

bool DTAZEUGNIS::CHECKEINGABE(std::string_view value, int column) const {
  return gradeInputAllowed(value, column, aEingaben_, cNotenTyp_);
}

}  // namespace mv
