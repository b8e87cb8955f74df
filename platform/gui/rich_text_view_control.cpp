// The read-only rich-text view as a control placed by resource (see rich_text_view_control.h).
#include "platform/gui/rich_text_view_control.h"

#include "platform/richtext/rich_text_view.h"

namespace mv::platform::gui {

RICHTEXTVIEW::RICHTEXTVIEW(WINDOW& owner, const ControlResource& r)
    : CONTROL(owner, r, new platform::RichTextView(owner.surface())) {
  if (platform::RichTextView* v = view()) watch(v->viewport());
  applyStyle();
}

platform::RichTextView* RICHTEXTVIEW::view() const { return static_cast<platform::RichTextView*>(widget()); }

std::string RICHTEXTVIEW::rtfValue() const { return view() ? view()->value() : std::string(); }

void RICHTEXTVIEW::rtfValue(std::string_view rtf) {
  if (platform::RichTextView* v = view()) v->setValue(rtf);
}

Usual RICHTEXTVIEW::VALUE() const { return Usual(rtfValue()); }

void RICHTEXTVIEW::VALUE(const Usual& value) { rtfValue(value.isString() ? value.asString() : std::string()); }

QString RICHTEXTVIEW::TEXTVALUE() const { return view() ? view()->toPlainText() : QString(); }

void RICHTEXTVIEW::TEXTVALUE(const QString& text) {
  if (platform::RichTextView* v = view()) v->setPlainText(text);
}

}  // namespace mv::platform::gui
