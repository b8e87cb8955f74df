// The editor's button bar: paragraph style, font, size, bold, italic, underline, the four
// alignments, control characters on/off and zoom. It shows the format at the caret and applies a
// choice to the selection (or to what is typed next). Controls carry object names for tests and
// callers: styleBox, fontBox, sizeBox, boldButton, italicButton, underlineButton, alignLeftButton,
// alignCenterButton, alignRightButton, alignJustifyButton, controlCharsButton, zoomBox.
#pragma once

#include <QWidget>

class QComboBox;
class QToolButton;

namespace mv::platform {

class RichTextArea;

class ButtonBar : public QWidget {
  Q_OBJECT

 public:
  // area must outlive the bar.
  explicit ButtonBar(RichTextArea* area, QWidget* parent = nullptr);

  // Paragraph styles offered in styleBox.
  static QStringList styleNames();
  // Applies the style of that name to the paragraphs of the selection (unknown names: nothing).
  void applyStyle(const QString& name);

  QSize sizeHint() const override;

 private:
  void refresh();
  QToolButton* toggle(const QString& name, const QString& text, const QString& tip);

  RichTextArea* area_;
  QComboBox* style_;
  QComboBox* font_;
  QComboBox* size_;
  QComboBox* zoom_;
  QToolButton* bold_;
  QToolButton* italic_;
  QToolButton* underline_;
  QToolButton* align_[4];
  QToolButton* controlChars_;
};

}  // namespace mv::platform
