// The word-processing editor: button bar, ruler and text area stacked as one widget, which the
// window library can wrap as a control. Besides its parts it offers the members the text-entry
// dialog works with, under the names that dialog uses: LoadFromMemory, SaveToMemory,
// SaveToMemoryBuffer, SelStart, SelLength, SelText. The bar and the ruler are bound to the area from
// the start. Positions count characters, a paragraph end as one.
#pragma once

#include <string>
#include <string_view>

#include <QWidget>

#include "platform/richtext/button_bar.h"
#include "platform/richtext/rich_text_area.h"
#include "platform/richtext/ruler_bar.h"

namespace mv::platform {

class RichTextEditor : public QWidget {
  Q_OBJECT

 public:
  // Formats of LoadFromMemory and SaveToMemory.
  static constexpr int kPlainText = 1;
  static constexpr int kRtf = 5;

  explicit RichTextEditor(QWidget* parent = nullptr);

  RichTextArea* textArea() const { return area_; }
  ButtonBar* buttonBar() const { return bar_; }
  RulerBar* ruler() const { return ruler_; }

  // format kRtf: text is rich text (plain text when it is not RTF); kPlainText: UTF-8 plain text,
  // line ends starting paragraphs. atSelection false replaces the document; true inserts at the
  // selection in the current format (plain text) or in the text's own formats (RTF).
  // Other formats change nothing and return false.
  bool LoadFromMemory(std::string_view text, int format, bool atSelection = false);
  // The document (or the selection) as RTF with the editor's ending (kRtf) or as plain text with
  // CR LF between paragraphs (kPlainText); other formats give "".
  std::string SaveToMemory(int format, bool selectionOnly = false) const;
  // The same into buffer (whose content is replaced): the whole document.
  void SaveToMemoryBuffer(std::string& buffer, int format) const { buffer = SaveToMemory(format); }

  // Caret position, i.e. the start of the selection. Setting it moves the caret, no selection.
  int SelStart() const;
  void SelStart(int position);
  // Length of the selection; setting it selects from SelStart on.
  int SelLength() const;
  void SelLength(int length);
  // The selected text; setting it replaces the selection (or inserts at the caret) in the
  // current format and leaves the caret after it.
  QString SelText() const;
  void SelText(const QString& text);

  // The number that identifies the text area to the spell checker (HostTextRegistry).
  int32_t hostHandle() const { return area_->hostHandle(); }

 signals:
  void keyDown(int key, int modifiers);
  void keyUp(int key, int modifiers);
  void mouseUp(int button, QPoint position);

 private:
  RichTextArea* area_;
  ButtonBar* bar_;
  RulerBar* ruler_;
};

}  // namespace mv::platform
