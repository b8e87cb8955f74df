// DLGKILLEINGABEN: the older class choice of the entry deletion, a window with the class combo (filled
// like every class list) and "Schließen". It deletes nothing; the entry deletion is DLGKILLNOTEN.
#pragma once

#include "schoolyear/dlgkilleingaben_vo.h"

namespace mv {

class DLGKILLEINGABEN : public DLGKILLEINGABEN_VO {
 public:
  explicit DLGKILLEINGABEN(platform::gui::WINDOW* owner);
  void PSHCLOSE();
};

}  // namespace mv
