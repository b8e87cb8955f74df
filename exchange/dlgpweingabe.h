// DLGPWEINGABE: the password of the teacher edition, typed twice before a package is built. RESULT 1
// after "&OK", 2 after "&Abbruch"; the window has no close box and ends only through its buttons.
// Each change of an entry while both are non-empty enables "&OK" when they are identical and the first
// holds at least four characters after blanks at both ends are removed, and disables it otherwise; a
// change that leaves an entry empty keeps the button's state. "&OK" with the first entry emptied ends
// nothing and greys the button. The fields take at most ten characters.
// "&Hilfe" opens the topic "Tessaron-Passwort" of "Merovista.chm" in the program folder.
// PASSWORT is the first entry padded with blanks to 10 characters; whoever derives a key or a
// verifier from it takes it trimmed.
#pragma once

#include <string>

#include "exchange/dlgpweingabe_vo.h"
#include "platform/gui/help_display.h"

namespace mv {

class DLGPWEINGABE : public DLGPWEINGABE_VO {
 public:
  explicit DLGPWEINGABE(platform::gui::WINDOW* owner);

  std::string PASSWORT() const;

  void EDITCHANGE(platform::gui::ControlEvent& event) override;
  void PSHOK();
  void PSHCANCEL() { ENDDIALOG(2); }
  void PSHHELP();

 protected:
  bool QUERYCLOSE() override { return false; }

 private:
  void evaluateOk();
  platform::gui::HELPDISPLAY help_;
};

}  // namespace mv
