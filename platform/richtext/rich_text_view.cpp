// RichTextView: a RichTextArea that is read-only for its whole life, on a white background.
#include "platform/richtext/rich_text_view.h"

#include <QPalette>

namespace mv::platform {

RichTextView::RichTextView(QWidget* parent) : RichTextArea(parent) {
  setReadOnly(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::white);
  setPalette(pal);
}

void RichTextView::setValue(std::string_view rtf) { loadRtf(rtf); }

std::string RichTextView::value() const { return saveRtf(RtfEnding::RichEdit); }

}  // namespace mv::platform
