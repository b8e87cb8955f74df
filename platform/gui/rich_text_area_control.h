// RICHTEXTAREA: the rich-text field of the verbal-text dialogs as a control of the window library,
// placed by resource (class=mv::platform::gui::RICHTEXTAREA). It is the rich-text layer's
// RichTextArea: stored rich text shows with its formats and comes back as rich text, a text that is no
// RTF shows as plain text, and one font can be given to the whole text.
//
// Rules it keeps:
//  - Text set from code (RTFVALUE, TEXTVALUE) leaves MODIFIED false and tells the owner nothing; the
//    user's typing sets MODIFIED and tells the owner (EDITCHANGE).
//  - RTFVALUE gives the whole text with the rich-edit ending ("\par" CR LF between paragraphs, "}"
//    CR LF at the end), every character escaped, so a stored memo is always well-formed.
//  - Enter starts a new paragraph; pasted content comes in as plain text in the current format.
#pragma once

#include <QMetaObject>
#include <QString>
#include <string>
#include <string_view>

#include "platform/gui/control.h"

namespace mv::platform {
class RichTextArea;
}

namespace mv::platform::gui {

class RICHTEXTAREA : public CONTROL {
 public:
  RICHTEXTAREA(WINDOW& owner, const ControlResource& resource);
  // The widget goes later than the control (and may clear its text then): it tells nobody any more.
  ~RICHTEXTAREA() override;

  // The whole text as rich text.
  std::string RTFVALUE() const;
  // Replaces the text by rtf (plain text when it is no RTF); caret at the start.
  void RTFVALUE(std::string_view rtf);
  // Plain text: paragraphs joined by CR LF; assigning replaces the text by plain text (line ends make
  // paragraphs) in the format in force at the start.
  QString TEXTVALUE() const override;
  void TEXTVALUE(const QString& text) override;
  QString CAPTION() const override { return TEXTVALUE(); }
  void CAPTION(const QString& caption) override { TEXTVALUE(caption); }
  // Every character and paragraph mark in that face and size (points below 0 count as 0). A change
  // made by the program: MODIFIED stays as it was.
  void applyFont(std::string_view face, int points);
  // Whether the user changed the text since it was last set from code.
  bool MODIFIED() const;
  void MODIFIED(bool on);
  bool READONLY() const;
  void READONLY(bool on);
  // Puts the caret at the end of the text.
  void caretToEnd();
  RichTextArea* area() const;

 private:
  bool programmatic_ = false;
  QMetaObject::Connection changed_;
};

}  // namespace mv::platform::gui
