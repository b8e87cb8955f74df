// The package password (see dlgpweingabe.h).
#include "exchange/dlgpweingabe.h"

#include <QDialog>

#include "core/messages/messages.h"
#include "data/school_files.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;

DLGPWEINGABE::DLGPWEINGABE(gui::WINDOW* owner) : DLGPWEINGABE_VO(owner), help_(programFolder() + "Merovista.chm") {
  handle("PSHOK", &DLGPWEINGABE::PSHOK);
  handle("PSHCANCEL", &DLGPWEINGABE::PSHCANCEL);
  handle("PSHHELP", &DLGPWEINGABE::PSHHELP);
  help_.ENABLEHTMLHELP(true);
  if (QDialog* d = dialog()) d->setWindowFlag(Qt::WindowCloseButtonHint, false);
  SLEPWNEU().TEXTLIMIT(10);
  SLEPWNEU2().TEXTLIMIT(10);
  oDCPSHOK().DISABLE();
}

std::string DLGPWEINGABE::PASSWORT() const { return platform::PADR(SLEPWNEU().TEXTVALUE().toStdString(), 10); }

void DLGPWEINGABE::EDITCHANGE(gui::ControlEvent& event) {
  DLGPWEINGABE_VO::EDITCHANGE(event);
  if (event.CONTROL() == &SLEPWNEU() || event.CONTROL() == &SLEPWNEU2()) evaluateOk();
}

void DLGPWEINGABE::evaluateOk() {
  const std::string first = SLEPWNEU().TEXTVALUE().toStdString();
  const std::string second = SLEPWNEU2().TEXTVALUE().toStdString();
  if (first.empty() || second.empty()) return;  // an emptied entry keeps the button's state
  if (first == second && platform::LEN(platform::ALLTRIM(first)) >= 4)
    oDCPSHOK().ENABLE();
  else
    oDCPSHOK().DISABLE();
}

void DLGPWEINGABE::PSHOK() {
  if (!oDCPSHOK().ISENABLED()) return;  // Enter on a greyed "&OK"
  // The first entry emptied after both matched leaves "&OK" enabled, but a package is never sealed
  // with a password shorter than the rule allows.
  if (platform::LEN(platform::ALLTRIM(SLEPWNEU().TEXTVALUE().toStdString())) < 4) {
    oDCPSHOK().DISABLE();
    return;
  }
  ENDDIALOG(1);
}

void DLGPWEINGABE::PSHHELP() {
  const platform::Status shown = help_.SHOW("Tessaron-Passwort");
  if (!shown) SHOWINFO(shown.message(), "Hinweis");
}

}  // namespace mv
