// The word-processing editor as a control placed by resource (see rich_text_editor_control.h).
#include "platform/gui/rich_text_editor_control.h"

#include "platform/richtext/rich_text_editor.h"

namespace mv::platform::gui {

using platform::RichTextEditor;

RICHTEXTEDITOR::RICHTEXTEDITOR(WINDOW& owner, const ControlResource& r)
    : CONTROL(owner, r, new RichTextEditor(owner.surface())) {
  if (RichTextEditor* e = editor()) watch(e->textArea()->viewport());
  applyStyle();
}

RichTextEditor* RICHTEXTEDITOR::editor() const { return static_cast<RichTextEditor*>(widget()); }

std::string RICHTEXTEDITOR::rtfValue() const {
  return editor() ? editor()->SaveToMemory(RichTextEditor::kRtf) : std::string();
}

void RICHTEXTEDITOR::rtfValue(std::string_view rtf) {
  if (RichTextEditor* e = editor()) e->LoadFromMemory(rtf, RichTextEditor::kRtf);
}

Usual RICHTEXTEDITOR::VALUE() const { return Usual(rtfValue()); }

void RICHTEXTEDITOR::VALUE(const Usual& value) { rtfValue(value.isString() ? value.asString() : std::string()); }

QString RICHTEXTEDITOR::TEXTVALUE() const {
  return editor() ? QString::fromStdString(editor()->SaveToMemory(RichTextEditor::kPlainText)) : QString();
}

void RICHTEXTEDITOR::TEXTVALUE(const QString& text) {
  if (RichTextEditor* e = editor()) e->LoadFromMemory(text.toStdString(), RichTextEditor::kPlainText);
}

}  // namespace mv::platform::gui
