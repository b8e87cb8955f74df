// The page "Noten" of the entry window (see tabcontrol1_page1.h).
#include "entry/grades/tabcontrol1_page1.h"

#include "entry/window/dtazeugnis.h"
#include "platform/gui/anchoring.h"

namespace mv {

TABCONTROL1_PAGE1::TABCONTROL1_PAGE1(platform::gui::WINDOW* owner) : TABCONTROL1_PAGE1_VO(owner) {
  platform::gui::anchorToGrow(*this, NOTENBROWSER());
}

void TABCONTROL1_PAGE1::USE(platform::DBSERVER* pupils) { NOTENBROWSER().USE(pupils, {"ZUNAME_S", "VORNAME_S"}); }

void TABCONTROL1_PAGE1::SETFILTER(int64_t classId) {
  if (auto* window = dynamic_cast<DTAZEUGNIS*>(OWNER())) window->NOTENBROWSERANLEGEN(classId);
}

void TABCONTROL1_PAGE1::EINGABEMODUS() { NOTENBROWSER().EDITABLE(false); }

}  // namespace mv
