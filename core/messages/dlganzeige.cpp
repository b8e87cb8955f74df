// The wait window.
#include "core/messages/dlganzeige.h"

#include "platform/gui/app.h"

namespace mv {

DLGANZEIGE::DLGANZEIGE(platform::gui::WINDOW* owner) : DLGANZEIGE_VO(owner, /*modal=*/false) {}

bool DLGANZEIGE::ANZEIGE(std::string_view text) {
  if (ended_) return true;
  THEFIXEDTEXT().CAPTION(QString::fromUtf8(text.data(), int(text.size())));
  platform::gui::APP::pumpPendingEvents();
  return ended_;
}

void DLGANZEIGE::ENDDIALOG() {
  if (ended_) return;
  ended_ = true;
  DLGANZEIGE_VO::ENDDIALOG(0);
}

}  // namespace mv
