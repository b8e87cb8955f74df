// The report-card print choice (see dlgdruckzeugnis.h).
#include "forms/dlgdruckzeugnis.h"

#include "core/messages/messages.h"
#include "data/lookups_classes.h"

namespace mv {

namespace gui = platform::gui;

DLGDRUCKZEUGNIS::DLGDRUCKZEUGNIS(gui::WINDOW* owner) : DLGDRUCKZEUGNIS_VO(owner) {
  handle("PSHPRINT", &DLGDRUCKZEUGNIS::PSHPRINT);
  handle("PSHCANCEL", &DLGDRUCKZEUGNIS::PSHCANCEL);
  for (const std::string& entry : GETKLASSEN()) CMBKLASSE().ADDITEM(QString::fromStdString(entry));
  CMBKLASSE().SELECTITEM(0);
  RBD1().PRESSED(true);
  // The first kind of print is preset, and the items belong to the second, so they start disabled.
  for (gui::CHECKBOX* box : items()) box->DISABLE();
  oDCPSHPRINT().DISABLE();
}

std::vector<std::string> DLGDRUCKZEUGNIS::GETKLASSEN() { return mv::GETKLASSEN(); }

// This order fixes the meaning of EINDRUCK: its element 0 is CHK1 and element 4 is CHK5.
std::vector<gui::CHECKBOX*> DLGDRUCKZEUGNIS::items() { return {&CHK1(), &CHK2(), &CHK3(), &CHK4(), &CHK5()}; }

void DLGDRUCKZEUGNIS::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGDRUCKZEUGNIS_VO::LISTBOXSELECT(event);
  if (event.CONTROL() != &CMBKLASSE()) return;
  const int n = CMBKLASSE().CURRENTITEMNO();
  auto cache = classCache();
  // Without a selection or a matching cache record the method leaves the earlier results and the
  // button as they are.
  if (n < 1 || !cache || !cache->GOTO(static_cast<uint32_t>(n))) return;
  klassenId_ = cache->FIELDGET(1).asFloat();
  klasse_ = cache->FIELDGET(2).asString();
  // The service gets the owner window, or this dialog when it has no owner.
  formular_ = formServices().classFormFile(OWNER() ? *OWNER() : *this, static_cast<int64_t>(klassenId_));
  if (formular_.empty()) {
    SHOWINFO("Der ausgewählten Klasse ist noch kein Zeugnisformular zugeordnet.\r\n"
             "Siehe Menü Daten - Einrichten - Zeugnisformular",
             "Info");
    // Taking back the selection lets the user pick the same class again or another one, while
    // "Drucken" stays disabled.
    CMBKLASSE().SELECTITEM(0);
    oDCPSHPRINT().DISABLE();
  } else {
    oDCPSHPRINT().ENABLE();
  }
}

// Sets the state of the five items anew after each button click, whichever button it was, from
// RBD2 alone.
void DLGDRUCKZEUGNIS::BUTTONCLICK(gui::ControlEvent& event) {
  DLGDRUCKZEUGNIS_VO::BUTTONCLICK(event);
  const bool chosenItems = RBD2().PRESSED();
  for (gui::CHECKBOX* box : items()) {
    if (chosenItems) {
      box->ENABLE();
    } else {
      box->DISABLE();
    }
  }
}

void DLGDRUCKZEUGNIS::PSHPRINT() {
  // Empties the list first, so the first kind of print returns no items at all.
  eindruck_.clear();
  if (RBD1().PRESSED()) {
    art_ = 1;
  } else if (RBD2().PRESSED()) {
    // One entry per item, ticked or not: with CHK1 and CHK3 ticked the list is true, false, true,
    // false, false.
    for (gui::CHECKBOX* box : items()) eindruck_.push_back(box->CHECKED());
    art_ = 2;
  } else if (RBD3().PRESSED()) {
    // Five entries, as many as items() has, all off; the list thus has the same length as for the
    // second kind.
    eindruck_.assign(5, false);
    art_ = 3;
  }
  ENDDIALOG(1);
}

void DLGDRUCKZEUGNIS::PSHCANCEL() { ENDDIALOG(2); }

}  // namespace mv
