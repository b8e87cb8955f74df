// RICHTEXTEDITOR: the word-processing editor (platform/richtext/rich_text_editor.h: button bar, ruler and
// text area bound together) as a control that a dialog resource places (kind CUSTOMCONTROL,
// class=mv::platform::gui::RICHTEXTEDITOR). Its value is the document as RTF: assigning loads it
// (plain text when it is not RTF), reading gives the document written as RTF. TEXTVALUE is the plain
// text. editor() gives the members the text-entry dialog works with (caret, selection, host handle).
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/control.h"

namespace mv::platform {
class RichTextEditor;
}

namespace mv::platform::gui {

class RICHTEXTEDITOR : public CONTROL {
 public:
  RICHTEXTEDITOR(WINDOW& owner, const ControlResource& resource);

  std::string rtfValue() const;
  void rtfValue(std::string_view rtf);
  Usual VALUE() const override;
  void VALUE(const Usual& value) override;
  QString TEXTVALUE() const override;
  void TEXTVALUE(const QString& text) override;
  // The editor itself; null once Qt has destroyed it.
  platform::RichTextEditor* editor() const;
};

}  // namespace mv::platform::gui
