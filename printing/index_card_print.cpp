// The grade index card print road (see index_card_print.h).
#include "printing/index_card_print.h"

#include <utility>

#include "core/messages/messages.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"

namespace mv {

namespace {

// The static is made on first use, so a printer can be set at any point of the start-up.
IndexCardPrinter& printer() {
  static IndexCardPrinter p;
  return p;
}

}  // namespace

std::string indexCardFilterText(std::string_view barcode, int64_t trackId) {
  return "Barcode='" + std::string(barcode) + "'.and. ID_Bild=" + std::to_string(trackId);
}

void NOTENKKDRUCK(const IndexCardPrint& card) { NOTENKKDRUCK(std::vector<IndexCardPrint>{card}); }

// With a printer set, an empty list prints nothing and shows no notice, yet the lock is still
// cleared below.
void NOTENKKDRUCK(const std::vector<IndexCardPrint>& cards) {
  if (const IndexCardPrinter& p = printer()) {
    if (!cards.empty()) p(cards);
  } else if (WINSHELL* shell = currentShell()) {
    shell->showNotBuiltNotice();
  } else {
    // Without a shell the notice comes as a plain message.
    SHOWINFO(kNotBuiltText, kNotBuiltCaption);
  }
  DRUCKFREI();
}

void setIndexCardPrinter(IndexCardPrinter p) { printer() = std::move(p); }

}  // namespace mv
