// The choice dialogs of the print commands (see choice_dialogs.h).
#include "printengine/choice_dialogs.h"

#include <QListWidget>

#include "printing/print_forms.h"

namespace mv {

using platform::Usual;

// Connects the buttons of three modal dialogs to handlers that end the dialog with a number, and
// fills the form list from the pairs its constructor is given. The list keeps the order of the
// pairs, so the position read after the dialog leads back to its pair; nothing may sort the items
// or leave one out.
DLGZEUGDRUCKWAHL::DLGZEUGDRUCKWAHL(platform::gui::WINDOW* owner) : DLGZEUGDRUCKWAHL_VO(owner) {
  handle("PSHSCHUELER", &DLGZEUGDRUCKWAHL::PSHSCHUELER);
  handle("PSHKLASSE", &DLGZEUGDRUCKWAHL::PSHKLASSE);
  handle("PSHCANCEL", &DLGZEUGDRUCKWAHL::PSHCANCEL);
}

DLGMULTIFORMULAR::DLGMULTIFORMULAR(platform::gui::WINDOW* owner, const Usual& pairs)
    : DLGMULTIFORMULAR_VO(owner), pairs_(pairs) {
  handle("PSHOK", &DLGMULTIFORMULAR::PSHOK);
  handle("PSHCANCEL", &DLGMULTIFORMULAR::PSHCANCEL);
  LBFORMULARE().listWidget()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  for (const std::string& description : FILLFORMULARE()) {
    const QString text = QString::fromStdString(description);
    LBFORMULARE().ADDITEM(text, 0, Usual(description));
  }
  LBFORMULARE().SELECTITEM(1);
}

std::vector<std::string> DLGMULTIFORMULAR::FILLFORMULARE() const {
  std::vector<std::string> out;
  if (!pairs_.isArray()) return out;
  for (const Usual& pair : *pairs_.asArray()) {
    // A pair that is no array, is empty or does not start with a number still adds an empty text.
    // With such a pair second of three, the third form stays at position 3.
    const bool hasId = pair.isArray() && !pair.asArray()->empty() && (*pair.asArray())[0].isNumber();
    out.push_back(hasId ? GETFORMULARBESCHREIB((*pair.asArray())[0].asInteger()) : std::string());
  }
  return out;
}

int DLGMULTIFORMULAR::AUSWAHL() const { return LBFORMULARE().CURRENTITEMNO(); }

void DLGMULTIFORMULAR::CLOSE() {
  if (QUERYCLOSE()) ENDDIALOG(2);
}

DLGAUSDRUCK::DLGAUSDRUCK(platform::gui::WINDOW* owner) : DLGAUSDRUCK_VO(owner) {
  handle("PSHVERBAL", &DLGAUSDRUCK::PSHVERBAL);
  handle("PSHGSB", &DLGAUSDRUCK::PSHGSB);
}

}  // namespace mv
