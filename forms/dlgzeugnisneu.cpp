// The class choice for a new report form (see dlgzeugnisneu.h).
#include "forms/dlgzeugnisneu.h"

#include <QListWidget>

#include "data/lookups_classes.h"
#include "schoolyear/class_cache.h"

namespace mv {

DLGZEUGNISNEU::DLGZEUGNISNEU(platform::gui::WINDOW* owner) : DLGZEUGNISNEU_VO(owner) {
  handle("PSHOK", &DLGZEUGNISNEU::PSHOK);
  handle("PSHCANCEL", &DLGZEUGNISNEU::PSHCANCEL);
  fillClassList(LBKLASSEN());
}

std::vector<std::string> DLGZEUGNISNEU::GETKLASSEN() { return mv::GETKLASSEN(); }

void DLGZEUGNISNEU::LISTBOXSELECT(platform::gui::ControlEvent& event) {
  DLGZEUGNISNEU_VO::LISTBOXSELECT(event);
  if (event.CONTROL() != &LBKLASSEN()) return;
  // The list makes its first entry current when it takes the focus, without selecting it: only an
  // entry the user selected counts.
  const QListWidgetItem* item = LBKLASSEN().listWidget()->currentItem();
  if (item && item->isSelected()) classId_ = classIdAtPosition(LBKLASSEN().CURRENTITEMNO());
}

}  // namespace mv
