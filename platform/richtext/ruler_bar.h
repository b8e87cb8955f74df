// The ruler over the editor's text area: a centimetre scale with the first-line, left and right
// indents and the tab stops of the paragraph at the caret. Dragging a marker changes the indents
// (of every paragraph in the selection); clicking the scale sets a left tab stop; dragging a tab
// stop off the ruler removes it.
#pragma once

#include <QWidget>

namespace mv::platform {

class RichTextArea;

class RulerBar : public QWidget {
  Q_OBJECT

 public:
  // area must outlive the ruler.
  explicit RulerBar(RichTextArea* area, QWidget* parent = nullptr);

  // Position on the ruler (pixels from its left edge) of a distance from the left text margin in
  // twips, and back.
  int xAt(int twips) const;
  int twipsAt(int x) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  enum class Handle { None, First, Left, Right, Tab };
  double pixelsPerTwip() const;
  int textWidthTwips() const;
  void dragTo(int x);

  RichTextArea* area_;
  Handle drag_ = Handle::None;
  int dragTab_ = -1;  // position (twips) of the tab stop being dragged
};

}  // namespace mv::platform
