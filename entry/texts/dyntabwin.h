// DYNTABWIN: the page of one inner tab of the text page, one per verbal subject of the class, made when
// the text tabs are laid out and gone with them. It shows one stored text read-only in RETEXT, the
// read-only rich-text view: a rich text formatted, any other value (a single blank, say) as plain text,
// of any length; typing changes nothing. The page holds no table: its callers put the text in and read
// it back (RICHTEXTFELD).
#pragma once

#include "entry/texts/dyntabwin_vo.h"

namespace mv {

class DYNTABWIN : public DYNTABWIN_VO {
 public:
  explicit DYNTABWIN(platform::gui::WINDOW* owner);
  // The text field; its rtfValue is the text as RTF.
  platform::gui::RICHTEXTVIEW& RICHTEXTFELD() const { return RETEXT(); }
};

}  // namespace mv
