// The import-type choice (see dlgimporttype.h).
#include "exchange/dlgimporttype.h"

#include <QWidget>

#include "core/messages/messages.h"

namespace mv {

// A click on an option sets importType_ and enables OK; PSHOK then ends the dialog, with a
// question in between when the value is 0.
DLGIMPORTTYPE::DLGIMPORTTYPE(platform::gui::WINDOW* owner) : DLGIMPORTTYPE_VO(owner) {
  handle("PSHOK", &DLGIMPORTTYPE::PSHOK);
  handle("PSHCANCEL", &DLGIMPORTTYPE::PSHCANCEL);
  QWidget* w = widget();
  w->setWindowFlags((w->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                    ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
  // importType_ starts at 0, which is also the value of the rebuild option, so the disabled button
  // is what keeps an untouched dialog from being confirmed as a rebuild.
  oDCPSHOK().DISABLE();
}

void DLGIMPORTTYPE::BUTTONCLICK(platform::gui::ControlEvent& event) {
  DLGIMPORTTYPE_VO::BUTTONCLICK(event);
  const platform::gui::CONTROL* c = event.CONTROL();
  if (c == &RBDBEIBEHALTEN()) importType_ = 1;
  else if (c == &RBDLOESCHEN()) importType_ = 0;
  else if (c == &RBDSYNC()) importType_ = 2;
  else return;
  oDCPSHOK().ENABLE();
}

void DLGIMPORTTYPE::PSHOK() {
  if (importType_ == 0 &&
      !ASKCHOICE("Alle Schülerdaten und Noten im aktuellen Zeugnisabschnitt werden gelöscht.\r\n\r\nWollen Sie neu einlesen?",
                 "Abfrage", 1))
    return;
  ENDDIALOG(1);
}

}  // namespace mv
