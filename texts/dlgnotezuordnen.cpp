// The grade range dialog (see dlgnotezuordnen.h).
#include "texts/dlgnotezuordnen.h"

#include <algorithm>

#include "core/messages/messages.h"
#include "platform/runtime/strings.h"
#include "texts/text_areas.h"

namespace mv {

namespace gui = platform::gui;

namespace {

// Fills the list with the texts sorted as text (a sorted list box keeps its entries so).
void fillSorted(gui::COMBOBOX& list, std::vector<std::string> texts) {
  // Text order, not number order: "10" comes before "9", and the blank grade before "1". The
  // vector is a copy, so the caller's order stays as it was.
  std::stable_sort(texts.begin(), texts.end());
  for (const std::string& t : texts) list.ADDITEM(QString::fromStdString(t));
  list.SELECTITEM(0);
}

}  // namespace

// The rank list is moved into ranks_, so the body has to read the member and not the emptied
// parameter. Both rank lists offer the same entries.
DLGNOTEZUORDNEN::DLGNOTEZUORDNEN(gui::WINDOW* owner, const std::string& area, std::vector<std::string> ranks)
    : DLGNOTEZUORDNEN_VO(owner), ranks_(std::move(ranks)) {
  handle("PSHOK", &DLGNOTEZUORDNEN::PSHOK);
  handle("PSHCANCEL", &DLGNOTEZUORDNEN::PSHCANCEL);
  TXTBEREICH().CAPTION(QString::fromStdString(area));
  fillSorted(CBRANG1(), ranks_);
  fillSorted(CBRANG2(), ranks_);
  fillSorted(CBNOTE(), {" ", "1", "2", "3", "4", "5", "6"});
}

std::string DLGNOTEZUORDNEN::RANG1() const { return CBRANG1().CURRENTITEM().toStdString(); }
std::string DLGNOTEZUORDNEN::RANG2() const { return CBRANG2().CURRENTITEM().toStdString(); }
std::string DLGNOTEZUORDNEN::NOTE() const { return CBNOTE().CURRENTITEM().toStdString(); }

// Closes with result 1 only when every check passes; otherwise the dialog stays open with its
// selections.
void DLGNOTEZUORDNEN::PSHOK() {
  if (RANG1().empty() || RANG2().empty()) {
    SHOWATTENTION("Der Rang von-bis muss angegeben werden.", "Info");
    return;
  }
  // Compared as numbers, so 9 to 10 is accepted although "10" sorts before "9" in the lists. Equal
  // ranks pass too and name a range of one rank.
  if (leadingNumber(RANG1()) > leadingNumber(RANG2())) {
    SHOWATTENTION("Der zweite Rangwert darf nicht unter dem ersten liegen.", "Info");
    return;
  }
  // A grade from 1 to 6 skips the question. The blank entry trims to nothing, as does a missing
  // selection, and then the user has to confirm that grades are deleted.
  if (platform::ALLTRIM(NOTE()).empty() &&
      !ASKCHOICE("Falls Sie keine Note angeben, bedeutet dies, dass die vorhandenen Noteneinträge im angegebenen "
                 "Bereich gelöscht werden.\r\n\r\nWollen Sie die Noten im angegebenen Bereich löschen?",
                 "Abfrage", 1))
    return;
  ENDDIALOG(1);
}

void DLGNOTEZUORDNEN::PSHCANCEL() { ENDDIALOG(2); }

}  // namespace mv
