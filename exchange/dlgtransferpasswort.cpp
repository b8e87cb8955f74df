// The password of the teacher package (see dlgtransferpasswort.h).
#include "exchange/dlgtransferpasswort.h"

#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;

// Keeps the OK button in step with the password entry: it starts greyed, each edit sets it anew,
// and PSHOK tests that state before it ends the dialog.
DLGTRANSFERPASSWORT::DLGTRANSFERPASSWORT(gui::WINDOW* owner) : DLGTRANSFERPASSWORT_VO(owner) {
  handle("PSHOK", &DLGTRANSFERPASSWORT::PSHOK);
  handle("PSHCANCEL", &DLGTRANSFERPASSWORT::PSHCANCEL);
  SLEPASSWORT().TEXTLIMIT(10);
  oDCPSHOK().DISABLE();
}

DLGTRANSFERPASSWORT::~DLGTRANSFERPASSWORT() { SLEPASSWORT().TEXTVALUE(QString()); }

std::string DLGTRANSFERPASSWORT::PASSWORT() const { return SLEPASSWORT().TEXTVALUE().toStdString(); }

void DLGTRANSFERPASSWORT::EDITCHANGE(gui::ControlEvent& event) {
  DLGTRANSFERPASSWORT_VO::EDITCHANGE(event);
  if (event.CONTROL() != &SLEPASSWORT()) return;
  // The entry is trimmed for this test only: three blanks grey the button, while " ab" enables it
  // and PASSWORT still returns the leading blank.
  if (platform::ALLTRIM(PASSWORT()).empty())
    oDCPSHOK().DISABLE();
  else
    oDCPSHOK().ENABLE();
}

void DLGTRANSFERPASSWORT::PSHOK() {
  if (!oDCPSHOK().ISENABLED()) return;  // Enter on a greyed "&OK"
  ENDDIALOG(1);
}

}  // namespace mv
