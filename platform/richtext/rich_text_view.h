// The read-only rich-text view of a stored text: a value goes in as RTF (a value that is not RTF,
// such as a single blank, is shown as plain text; an empty value empties the view) and comes out
// as the shown document written again as RTF with the rich-edit ending "\par\r\n}\r\n". The value
// is never shortened, whatever its length. Typing changes nothing; selecting and copying work.
#pragma once

#include <string>
#include <string_view>

#include "platform/richtext/rich_text_area.h"

namespace mv::platform {

class RichTextView : public RichTextArea {
  Q_OBJECT

 public:
  explicit RichTextView(QWidget* parent = nullptr);

  void setValue(std::string_view rtf);
  std::string value() const;
};

}  // namespace mv::platform
