// DesignCanvas: the page of the designer. It shows the sheet (margins, label cells) with the project
// rendered over the sample record behind the objects' frames, so what the user sees is what prints.
// Objects are selected with a click, moved by dragging, resized at the handle of the bottom-right
// corner or with Shift and the arrow keys, moved with the arrow keys, deleted with Entf; a new object
// is drawn with the mouse after a kind was chosen (placing mode).
//
// Units: the scene is millimetres of the sheet. Label objects count from the cell's corner; the canvas
// shows them in the first cell. Every change goes through the DesignDocument, which may refuse it
// (locked objects, restricted mode); the canvas then shows the document as it stayed.
#pragma once

#include <QGraphicsView>
#include <QImage>
#include <QPointF>
#include <QString>
#include <functional>

#include "platform/report/designer_document.h"

namespace mv::platform::report {

class DesignCanvas : public QGraphicsView {
 public:
  explicit DesignCanvas(DesignDocument& document, QWidget* parent = nullptr);

  // Builds the scene anew from the document (after every change).
  void rebuild();
  // The first page rendered over the sample record, drawn behind the frames.
  void setSample(const QImage& page);

  int selected() const { return selected_; }
  void select(int index);
  // The next drag on the page draws an object of this kind ("" ends placing mode).
  void setPlacing(const QString& type) { placing_ = type; }
  const QString& placing() const { return placing_; }
  // Pixels per millimetre at 100 %.
  void setZoom(double percent);
  double zoom() const { return zoom_; }
  // Where object coordinates start on the sheet (a label's first cell; else the sheet's corner).
  QPointF origin() const;

  // What the user did that the window must hear of.
  std::function<void(int index)> onSelect;
  std::function<void(const Status& refused)> onRefused;
  std::function<void()> onPlaced;
  std::function<void()> onDelete;

 protected:
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class Drag { None, Move, Resize, Place };
  int objectAt(QPointF sceneMm) const;
  QRectF sceneRectOf(int index) const;
  void report(const Status& s);

  DesignDocument& doc_;
  QImage sample_;
  int selected_ = -1;
  QString placing_;
  double zoom_ = 100;
  Drag drag_ = Drag::None;
  QPointF pressMm_;
  QRectF dragRect_;
  QGraphicsItem* dragItem_ = nullptr;
};

}  // namespace mv::platform::report
