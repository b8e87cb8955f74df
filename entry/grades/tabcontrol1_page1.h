// TABCONTROL1_PAGE1: the page "Noten" of the entry window, the grade grid NOTENBROWSER of the class
// shown. The window builds the grid (DTAZEUGNIS::NOTENBROWSERANLEGEN); the page binds the class's
// pupil view to it and keeps grade entry switched off in this program version: the grid shows the
// grades and takes no typing.
#pragma once

#include <cstdint>

#include "entry/grades/tabcontrol1_page1_vo.h"
#include "platform/table/dbserver.h"

namespace mv {

class TABCONTROL1_PAGE1 : public TABCONTROL1_PAGE1_VO {
 public:
  explicit TABCONTROL1_PAGE1(platform::gui::WINDOW* owner);

  // The grid (also under its resource name NOTENBROWSER).
  platform::gui::BBROWSER& BROWSER() const { return NOTENBROWSER(); }
  // Binds the pupil view to the grid with only the name columns ZUNAME_S and VORNAME_S open; the grid
  // lets go of the view it showed before. nullptr unbinds.
  void USE(platform::DBSERVER* pupils);
  // Rebuilds the grid for the class (through the owning entry window).
  void SETFILTER(int64_t classId);
  // Grade entry in its switched-off state: the grid takes no edits.
  void EINGABEMODUS();
};

}  // namespace mv
