// DLGTRANSFERPASSWORT: the password of the teacher package, asked before a return set is opened. The
// entry is hidden and takes at most ten characters; "&OK" ends with RESULT 1 (enabled while the
// entry holds a character other than a blank), "&Abbruch" with 2. PASSWORT is the entry as typed;
// whoever derives a key from it takes it trimmed. The entry is emptied when the dialog goes.
#pragma once

#include <string>

#include "exchange/dlgtransferpasswort_vo.h"

namespace mv {

class DLGTRANSFERPASSWORT : public DLGTRANSFERPASSWORT_VO {
 public:
  explicit DLGTRANSFERPASSWORT(platform::gui::WINDOW* owner);
  ~DLGTRANSFERPASSWORT() override;

  std::string PASSWORT() const;

  void EDITCHANGE(platform::gui::ControlEvent& event) override;
  void PSHOK();
  void PSHCANCEL() { ENDDIALOG(2); }
};

}  // namespace mv
