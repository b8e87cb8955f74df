// The customise dialog of a band toolbar (see dlgtoolbarconfig.h).
#include "controls/toolbar/dlgtoolbarconfig.h"

#include <algorithm>

#include "controls/toolbar/setoolbarconfig.h"

namespace mv {

// Edits its own copy of the arrangement: the add, remove, move and reset handlers change
// arrangement_ and then call fill, which rebuilds both lists from it. List positions count from 1
// and vector indexes from 0, hence the shifts by one. config_ is kept as a reference, so the
// configuration must outlive the dialog.
DLGTOOLBARCONFIG::DLGTOOLBARCONFIG(platform::gui::WINDOW* owner, const SETOOLBARCONFIG& config,
                                   std::vector<int> arrangement)
    : DLGTOOLBARCONFIG_VO(owner), config_(config), arrangement_(std::move(arrangement)) {
  handle("PSHHINZUFUEGEN", &DLGTOOLBARCONFIG::PSHHINZUFUEGEN);
  handle("PSHENTFERNEN", &DLGTOOLBARCONFIG::PSHENTFERNEN);
  handle("PSHNACHOBEN", &DLGTOOLBARCONFIG::PSHNACHOBEN);
  handle("PSHNACHUNTEN", &DLGTOOLBARCONFIG::PSHNACHUNTEN);
  handle("PSHZURUECK", &DLGTOOLBARCONFIG::PSHZURUECK);
  handle("PSHOK", &DLGTOOLBARCONFIG::PSHOK);
  handle("PSHCANCEL", &DLGTOOLBARCONFIG::PSHCANCEL);
  fill(0);
}

QString DLGTOOLBARCONFIG::textOf(int buttonId) const {
  if (buttonId == 0) return QStringLiteral("Trennlinie");
  const int at = config_.__FINDBUTTON(buttonId, 1);
  return at ? config_.buttons()[size_t(at - 1)].text : QString();
}

// Both lists from the arrangement; the right list's selection at a position from 1 (0: none).
void DLGTOOLBARCONFIG::fill(int currentSelection) {
  // Id 0, the separator, is offered even when the arrangement already has one, so it can be added
  // repeatedly. List position n stands for available_[n - 1].
  available_.assign(1, 0);
  for (const SETOOLBARCONFIG::Button& b : config_.buttons()) {
    if (std::find(arrangement_.begin(), arrangement_.end(), b.buttonId) == arrangement_.end()) {
      available_.push_back(b.buttonId);
    }
  }
  LSTVERFUEGBAR().CLEAR();
  for (int id : available_) LSTVERFUEGBAR().ADDITEM(textOf(id));
  LSTVERFUEGBAR().SELECTITEM(1);
  LSTAKTUELL().CLEAR();
  for (int id : arrangement_) LSTAKTUELL().ADDITEM(textOf(id));
  // The limit matters after the last entry is removed: position 3 with 2 entries left becomes 2,
  // and an empty arrangement gives 0.
  LSTAKTUELL().SELECTITEM(std::min(currentSelection, int(arrangement_.size())));
}

void DLGTOOLBARCONFIG::PSHHINZUFUEGEN() {
  const int from = LSTVERFUEGBAR().CURRENTITEMNO();
  if (from < 1 || from > int(available_.size())) return;
  const int before = LSTAKTUELL().CURRENTITEMNO();
  // With [5, 0, 7] and position 2 chosen, button 9 goes in at index 1, giving [5, 9, 0, 7];
  // without a choice it goes in at index 3, the end.
  const size_t at = before >= 1 ? size_t(before - 1) : arrangement_.size();
  arrangement_.insert(arrangement_.begin() + long(at), available_[size_t(from - 1)]);
  fill(int(at) + 1);
}

void DLGTOOLBARCONFIG::PSHENTFERNEN() {
  const int at = LSTAKTUELL().CURRENTITEMNO();
  if (at < 1 || at > int(arrangement_.size())) return;
  arrangement_.erase(arrangement_.begin() + (at - 1));
  // The same position now holds the entry that followed, so repeated removal works its way down.
  fill(at);
}

void DLGTOOLBARCONFIG::PSHNACHOBEN() {
  const int at = LSTAKTUELL().CURRENTITEMNO();
  if (at < 2 || at > int(arrangement_.size())) return;
  std::swap(arrangement_[size_t(at - 1)], arrangement_[size_t(at - 2)]);
  fill(at - 1);
}

void DLGTOOLBARCONFIG::PSHNACHUNTEN() {
  const int at = LSTAKTUELL().CURRENTITEMNO();
  if (at < 1 || at >= int(arrangement_.size())) return;
  std::swap(arrangement_[size_t(at - 1)], arrangement_[size_t(at)]);
  fill(at + 1);
}

void DLGTOOLBARCONFIG::PSHZURUECK() {
  // the default arrangement itself: without one the toolbar would be empty
  arrangement_.clear();
  if (std::optional<std::vector<int>> d = config_.defaultArrangement()) arrangement_ = *d;
  fill(0);
}

void DLGTOOLBARCONFIG::PSHOK() { ENDDIALOG(1); }
// The edits stay in arrangement_ here too; only the result tells the caller whether to take them.
void DLGTOOLBARCONFIG::PSHCANCEL() { ENDDIALOG(2); }

}  // namespace mv
