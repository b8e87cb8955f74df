// DLGINFO: the information shown at the start of the teacher edition ("Infos zu Tessaron"). "Ja"
// ends it with RESULT 1, "Nein" with 2, each after WRITEINI; closing it otherwise gives 0 and writes
// nothing. The two texts at the top lie on light yellow (255, 255, 168); neither button is the
// default button. The second text names the edition's information page (teacherInfoPage).
#pragma once

#include "teacheredition/dlginfo_vo.h"

namespace mv {

class DLGINFO : public DLGINFO_VO {
 public:
  explicit DLGINFO(platform::gui::WINDOW* owner);
  void PSHJA();
  void PSHNEIN();
  // When "Diese Meldung nicht mehr zeigen" is ticked: [System] "InfoAnzeige" = 1 in "Tessaron.ini" of
  // the program folder and the box that says how to reach the information later.
  void WRITEINI();
};

}  // namespace mv
