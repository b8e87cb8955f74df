// RICHTEXTVIEW: the read-only rich-text view (platform/richtext/rich_text_view.h) as a control that a
// dialog resource places (kind CUSTOMCONTROL, class=mv::platform::gui::RICHTEXTVIEW). Its value is the
// text as RTF: assigning shows it formatted (a value that is not RTF, such as a single blank, as plain
// text; an empty value empties the view), reading gives the document written again as RTF. No length
// limit applies to the value. TEXTVALUE is the plain text. Typing changes nothing.
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/control.h"

namespace mv::platform {
class RichTextView;
}

namespace mv::platform::gui {

class RICHTEXTVIEW : public CONTROL {
 public:
  RICHTEXTVIEW(WINDOW& owner, const ControlResource& resource);

  // The text as RTF, of any length.
  std::string rtfValue() const;
  void rtfValue(std::string_view rtf);
  Usual VALUE() const override;
  void VALUE(const Usual& value) override;
  QString TEXTVALUE() const override;
  void TEXTVALUE(const QString& text) override;
  // The view itself; null once Qt has destroyed it.
  platform::RichTextView* view() const;
};

}  // namespace mv::platform::gui
