// The multiple-class chooser (see dlgklassenotenliste.h).
#include "schoolyear/dlgklassenotenliste.h"

#include <QListWidget>

#include "core/messages/messages.h"
#include "schoolyear/class_cache.h"

namespace mv {

// Lets the user pick several classes and a sort order, and keeps the chosen ids for the caller.
// Selection lives in the Qt list widget until PSHOK, reached by the button or a double click,
// turns the selected rows into class ids in aKlassen_.
DLGKLASSENOTENLISTE::DLGKLASSENOTENLISTE(platform::gui::WINDOW* owner) : DLGKLASSENOTENLISTE_VO(owner) {
  handle("PSHOK", &DLGKLASSENOTENLISTE::PSHOK);
  handle("PSHCANCEL", &DLGKLASSENOTENLISTE::PSHCANCEL);
  LSTKLASSE().listWidget()->setSelectionMode(QAbstractItemView::MultiSelection);
  fillClassList(LSTKLASSE());
  RBD1().PRESSED(true);
  QObject::connect(LSTKLASSE().listWidget(), &QListWidget::itemDoubleClicked, LSTKLASSE().listWidget(),
                   [this](QListWidgetItem*) { PSHOK(); });
}

std::string DLGKLASSENOTENLISTE::SORTIERUNG() const { return RBD1().PRESSED() ? "1" : "2"; }
std::string DLGKLASSENOTENLISTE::KLASSE() const { return LSTKLASSE().CURRENTITEM().toStdString(); }
int64_t DLGKLASSENOTENLISTE::IDKLASSE() const { return classIdAtPosition(LSTKLASSE().CURRENTITEMNO()); }
int64_t DLGKLASSENOTENLISTE::GETKLASSENID(int n) const {
  // The bound is the number of entries shown, so a position past the last one gives 0 whatever the
  // class cache holds.
  return n <= LSTKLASSE().ITEMCOUNT() ? classIdAtPosition(n) : 0;
}

void DLGKLASSENOTENLISTE::PSHOK() {
  const QListWidget* list = LSTKLASSE().listWidget();
  std::vector<int64_t> chosen;
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->isSelected()) chosen.push_back(GETKLASSENID(row + 1));
  if (chosen.empty()) {
    SHOWINFO("Es muss mindestens eine Klasse ausgewählt werden.", "Hinweis");
    return;
  }
  // Set only after the check for an empty choice, so a refused OK leaves AKLASSEN as it was.
  aKlassen_ = std::move(chosen);
  ENDDIALOG(1);
}

void DLGKLASSENOTENLISTE::PSHCANCEL() { ENDDIALOG(2); }

}  // namespace mv
