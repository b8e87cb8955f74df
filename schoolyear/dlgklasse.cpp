// The single-class chooser (see dlgklasse.h).
#include "schoolyear/dlgklasse.h"

#include <QListWidget>

#include "schoolyear/class_cache.h"

namespace mv {

DLGKLASSE::DLGKLASSE(platform::gui::WINDOW* owner) : DLGKLASSE_VO(owner) {
  handle("PSHOK", &DLGKLASSE::PSHOK);
  handle("PSHCANCEL", &DLGKLASSE::PSHCANCEL);
  fillClassList(LSTKLASSE());
  LSTKLASSE().SELECTITEM(1);
  // A double click on an entry chooses it, as OK does.
  QObject::connect(LSTKLASSE().listWidget(), &QListWidget::itemDoubleClicked, LSTKLASSE().listWidget(),
                   [this](QListWidgetItem*) { PSHOK(); });
}

std::string DLGKLASSE::KLASSE() const { return LSTKLASSE().CURRENTITEM().toStdString(); }
int64_t DLGKLASSE::IDKLASSE() const { return classIdAtPosition(LSTKLASSE().CURRENTITEMNO()); }

void DLGKLASSE::PSHOK() { ENDDIALOG(1); }
void DLGKLASSE::PSHCANCEL() { ENDDIALOG(2); }

}  // namespace mv
