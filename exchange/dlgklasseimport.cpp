// The class choice of a return set (see dlgklasseimport.h).
#include "exchange/dlgklasseimport.h"

#include <QListWidget>

#include "core/settings/globals.h"

namespace mv {

// Wires the buttons and the double click, then fills the list from the global array. KLASSE and
// POSITION read the list itself, so no second copy of the choice has to be kept in step.
DLGKLASSEIMPORT::DLGKLASSEIMPORT(platform::gui::WINDOW* owner) : DLGKLASSEIMPORT_VO(owner) {
  handle("PSHOK", &DLGKLASSEIMPORT::PSHOK);
  handle("PSHCANCEL", &DLGKLASSEIMPORT::PSHCANCEL);
  if (QListWidget* list = LSTKLASSE().listWidget())
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this](QListWidgetItem*) { PSHOK(); });
  GETKLASSEN();
}

void DLGKLASSEIMPORT::GETKLASSEN() {
  LSTKLASSE().CLEAR();
  const platform::Usual names = GETGLOBAL(key::AKLASSENIMPORT);
  // An entry that is not a string is still added, as an empty line, so that list positions stay
  // equal to the array positions the caller looks up.
  if (names.isArray())
    for (const platform::Usual& name : *names.asArray())
      LSTKLASSE().ADDITEM(QString::fromStdString(name.isString() ? name.asString() : std::string()));
  if (LSTKLASSE().ITEMCOUNT() > 0) LSTKLASSE().SELECTITEM(1);
}

std::string DLGKLASSEIMPORT::KLASSE() const { return LSTKLASSE().CURRENTITEM().toStdString(); }

int DLGKLASSEIMPORT::POSITION() const { return LSTKLASSE().CURRENTITEMNO(); }

}  // namespace mv
