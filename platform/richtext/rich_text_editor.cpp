// RichTextEditor: the three parts in a column, and the dialog-facing members on top of the area.
#include "platform/richtext/rich_text_editor.h"

#include <algorithm>

#include <QVBoxLayout>

#include "platform/richtext/rtf_reader.h"

namespace mv::platform {

RichTextEditor::RichTextEditor(QWidget* parent) : QWidget(parent) {
  area_ = new RichTextArea(this);
  bar_ = new ButtonBar(area_, this);
  ruler_ = new RulerBar(area_, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar_);
  layout->addWidget(ruler_);
  layout->addWidget(area_, 1);
  setFocusProxy(area_);
  connect(area_, &RichTextArea::keyDown, this, &RichTextEditor::keyDown);
  connect(area_, &RichTextArea::keyUp, this, &RichTextEditor::keyUp);
  connect(area_, &RichTextArea::mouseUp, this, &RichTextEditor::mouseUp);
}

bool RichTextEditor::LoadFromMemory(std::string_view text, int format, bool atSelection) {
  if (format == kRtf) {
    if (atSelection) area_->insertRtf(text);
    else area_->loadRtf(text);
    return true;
  }
  if (format == kPlainText) {
    if (!atSelection) area_->loadRtf("");
    area_->insertPlainText(text);
    if (!atSelection) area_->moveCursor(QTextCursor::Start);
    return true;
  }
  return false;
}

std::string RichTextEditor::SaveToMemory(int format, bool selectionOnly) const {
  if (format == kRtf) return area_->saveRtf(RtfEnding::WordProcessor, selectionOnly);
  if (format == kPlainText) {
    if (!selectionOnly) return area_->plainText();
    return readRtf(area_->saveRtf(RtfEnding::WordProcessor, true)).plainText("\r\n");
  }
  return {};
}

int RichTextEditor::SelStart() const { return area_->selection().first; }

void RichTextEditor::SelStart(int position) {
  position = std::clamp(position, 0, area_->textLength());
  area_->setSelection(position, position);
}

int RichTextEditor::SelLength() const {
  const auto [a, b] = area_->selection();
  return b - a;
}

void RichTextEditor::SelLength(int length) {
  const int start = SelStart();
  area_->setSelection(start, start + std::max(0, length));
}

QString RichTextEditor::SelText() const {
  QString t = area_->textCursor().selectedText();
  t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  t.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return t;
}

void RichTextEditor::SelText(const QString& text) { area_->insertPlainText(text.toStdString()); }

}  // namespace mv::platform
