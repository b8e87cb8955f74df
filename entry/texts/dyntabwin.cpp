// The page of one inner tab of the text page (see dyntabwin.h).
#include "entry/texts/dyntabwin.h"

#include "platform/gui/anchoring.h"

namespace mv {

DYNTABWIN::DYNTABWIN(platform::gui::WINDOW* owner) : DYNTABWIN_VO(owner) { platform::gui::anchorToGrow(*this, RETEXT()); }

}  // namespace mv
