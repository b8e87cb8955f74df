// DLGEDIT: the modal one-field text dialog of the wording library window. It opens with a text in its
// multi-line field (pale yellow, at most 500 characters, the width of a wording: typing or pasting
// beyond that is cut at the caret); "&OK" ends it with RESULT 1, "&Abbruch" with 2, the close box and
// Escape with 0. TEXTE is the field's content without blanks at both ends. The caller sets the caption
// ("Text bearbeiten", "Text einfügen") and shows it.
#pragma once

#include <string>

#include "wording/dlgedit_vo.h"

namespace mv {

class DLGEDIT : public DLGEDIT_VO {
 public:
  // The second argument is accepted for the callers' sake and changes nothing.
  DLGEDIT(platform::gui::WINDOW* owner, bool unused, const std::string& text);

  static constexpr int kMaxLength = 500;

  void PSHOK();
  void PSHCANCEL();
  std::string TEXTE() const;
};

}  // namespace mv
