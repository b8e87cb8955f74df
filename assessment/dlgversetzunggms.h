// DLGVERSETZUNGGMS: "Versetzungsordnung", the promotion rules by which a community-school class from
// level 5 on is checked, modal. "Werkrealschule" is pressed when it opens; "OK" ends it with 1, the
// close box with 0. SCHULART is the school-type code of the pressed choice: 2 Werkrealschule,
// 3 Realschule, 5 Gymnasium.
#pragma once

#include "assessment/dlgversetzunggms_vo.h"

namespace mv {

class DLGVERSETZUNGGMS : public DLGVERSETZUNGGMS_VO {
 public:
  explicit DLGVERSETZUNGGMS(platform::gui::WINDOW* owner);

  void PSHOK();
  int SCHULART() const;
};

}  // namespace mv
