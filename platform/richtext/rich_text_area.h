// The text area of the word-processing editor (and, read-only, of the rich-text view): a QTextEdit
// that loads and saves RTF, inserts plain text at the caret in the current format, works with a
// zoom factor, shows control characters on request and answers the spell checker's host-text
// calls. Spell-check marks are extra selections drawn over the document; they follow edits but
// never enter the document's formats, so they never reach the saved RTF.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QTextCursor>
#include <QTextEdit>

#include "platform/richtext/host_text.h"
#include "platform/richtext/rtf_document.h"
#include "platform/richtext/rtf_writer.h"

namespace mv::platform {

class RichTextArea : public QTextEdit, public HostText {
  Q_OBJECT

 public:
  explicit RichTextArea(QWidget* parent = nullptr);
  ~RichTextArea() override;
  RichTextArea(const RichTextArea&) = delete;
  RichTextArea& operator=(const RichTextArea&) = delete;

  // Replaces the document with rtf (plain text when it is not RTF); caret at the start, marks gone.
  void loadRtf(std::string_view rtf);
  // The document, or with selectionOnly the selected part, as RTF.
  std::string saveRtf(RtfEnding ending, bool selectionOnly = false) const;
  // The document in model form (sizes unzoomed).
  RtfDocument model() const;
  // Inserts UTF-8 plain text at the selection (replacing it) in the current character format;
  // line ends (CR LF, CR, LF) start new paragraphs. The caret ends after the inserted text.
  void insertPlainText(std::string_view utf8);
  // Inserts a rich text at the selection with its own formats.
  void insertRtf(std::string_view rtf);
  // Plain text of the document, paragraphs joined by CR LF.
  std::string plainText() const;

  // Character and paragraph formats of the selection in model units (twips, half points).
  CharFormat currentFormat() const;
  void changeCharFormat(const std::function<void(CharFormat&)>& change);
  ParaFormat currentParagraphFormat() const;
  // Applies change to the format of every paragraph the selection touches.
  void changeParagraphs(const std::function<void(ParaFormat&)>& change);
  // Every character and paragraph mark in one font and size.
  void applyFont(std::string_view font, int points);

  // Zoom factor (1.0 = 100 %, limited to 0.1 ... 8); the document keeps its formats.
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  // Shows tabs, blanks and paragraph ends as symbols.
  bool showsControlCharacters() const { return controlChars_; }
  void setShowControlCharacters(bool on);

  // The number the spell checker is given for this control (see HostTextRegistry).
  int32_t hostHandle() const { return handle_; }

  // HostText
  QString hostText() const override;
  int textLength() const override;
  std::pair<int, int> selection() const override;
  void setSelection(int start, int end) override;
  void setMark(MarkKind kind, bool on) override;
  void setMarkTextColor(std::optional<uint32_t> oleColor) override;
  void setMarkBackColor(std::optional<uint32_t> oleColor) override;
  void clearMarks() override;
  void setRedraw(bool on) override;
  int charFromPos(QPoint pixel) const override;

  // Marked ranges of one kind, as (start, end) pairs in ascending order (for tests and callers
  // that want to know what is marked).
  enum class MarkLayer { Wavy, Double, TextColor, BackColor };
  std::vector<std::pair<int, int>> markedRanges(MarkLayer layer) const;

 signals:
  void keyDown(int key, int modifiers);
  void keyUp(int key, int modifiers);
  void mouseUp(int button, QPoint position);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  // Pasted content comes in as plain text in the current format, so the document holds only
  // what its RTF can carry.
  void insertFromMimeData(const QMimeData* source) override;

 private:
  struct Mark {
    QTextCursor range;
    MarkLayer layer;
    QColor color;
  };
  void mark(MarkLayer layer, std::optional<QColor> color);
  void refreshMarks();
  void applyTextOptions();
  // Replaces the document by doc at the given zoom, keeping caret, selection and marks.
  void reload(const RtfDocument& doc, double zoom);

  std::vector<Mark> marks_;
  double zoom_ = 1.0;
  bool controlChars_ = false;
  int32_t handle_ = 0;
};

}  // namespace mv::platform
