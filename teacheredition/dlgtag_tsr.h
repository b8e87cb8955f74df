// DLGTAG_TSR: the weekday chooser of the teacher edition's restore. RESULT 1 to 7 for "Montag" to
// "Sonntag", 0 for "&Abbruch" and for the title bar's close. The caller replaces the caption and
// assigns the prompt (ANZEIGE) and the last backup's date and weekday (BACKUPDATUM, BACKUPWOCHENTAG).
#pragma once

#include <string_view>

#include "teacheredition/dlgtag_tsr_vo.h"

namespace mv {

class DLGTAG_TSR : public DLGTAG_TSR_VO {
 public:
  explicit DLGTAG_TSR(platform::gui::WINDOW* owner);
  void ANZEIGE(std::string_view text);
  void BACKUPDATUM(std::string_view text);
  void BACKUPWOCHENTAG(std::string_view text);
};

}  // namespace mv
