// The designer's page: the sheet with the sample rendering, the objects' frames, and the mouse and
// keyboard work on them, each change handed to the document.
#include "platform/report/designer_canvas.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "platform/report/report_codes.h"

namespace mv::platform::report {

namespace {
// The scene is measured in millimetres; at 100 % one of them takes about 3.78 pixels.
constexpr double kPixelsPerMm = 96.0 / 25.4;  // at 100 %
constexpr double kHandleMm = 2.5;             // the resize handle at the bottom-right corner
const QColor kFrame(90, 120, 200);
const QColor kLocked(170, 60, 60);
}  // namespace

// The scene is a child of the view and goes with it. Strong focus lets a click or Tab bring the
// keyboard here, which keyPressEvent() depends on.
DesignCanvas::DesignCanvas(DesignDocument& document, QWidget* parent) : QGraphicsView(parent), doc_(document) {
  setScene(new QGraphicsScene(this));
  setRenderHint(QPainter::Antialiasing);
  setRenderHint(QPainter::SmoothPixmapTransform);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setZoom(100);
}

// The transform is replaced, not multiplied, so repeated calls do not add up. At 200 % the factor
// is about 7.56.
void DesignCanvas::setZoom(double percent) {
  zoom_ = std::clamp(percent, 25.0, 400.0);
  const double k = kPixelsPerMm * zoom_ / 100;
  setTransform(QTransform::fromScale(k, k));
}

// Objects of a label project count from the margin corner, others from the sheet corner. Add this
// to go from document to scene, subtract it to go back.
QPointF DesignCanvas::origin() const {
  if (doc_.type() != kProjectLabel) return QPointF(0, 0);
  const PageSetup page = doc_.page();
  return QPointF(page.marginLeftMm, page.marginTopMm);
}

void DesignCanvas::setSample(const QImage& page) {
  sample_ = page;
  resetCachedContent();
  if (scene()) scene()->update();
  viewport()->update();
}

// The area an object occupies for clicks. A level line has no height, so lines grow by 0.8 mm on
// each side to be hit at all.
QRectF DesignCanvas::sceneRectOf(int index) const {
  QRectF r = doc_.objectRect(index).translated(origin());
  if (doc_.objectType(index) == QLatin1String("line")) r = r.normalized().adjusted(-0.8, -0.8, 0.8, 0.8);
  return r;
}

void DesignCanvas::rebuild() {
  // clear() deletes the scene's items, so the pointer to the dragged one has to go first. A drag
  // in progress ends here.
  dragItem_ = nullptr;
  drag_ = Drag::None;
  scene()->clear();
  const PageSetup page = doc_.page();
  scene()->setSceneRect(QRectF(-10, -10, page.widthMm + 20, page.heightMm + 20));
  // Happens without onSelect, so the owner has to compare its panel with selected() afterwards.
  if (selected_ >= doc_.objectCount()) selected_ = -1;
  for (int i = 0; i < doc_.objectCount(); ++i) {
    const bool chosen = i == selected_;
    QPen pen(doc_.locked(i) ? kLocked : kFrame, 0);
    // A cosmetic pen is measured in pixels; otherwise the width of 2 set below would mean 2 mm and
    // grow with the zoom.
    pen.setCosmetic(true);
    pen.setStyle(chosen ? Qt::SolidLine : Qt::DashLine);
    if (chosen) pen.setWidth(2);
    QGraphicsItem* item = nullptr;
    if (doc_.objectType(i) == QLatin1String("line")) {
      // The rectangle is not normalized here, since its signs hold the line's direction;
      // sceneRectOf() would turn a rising line into a falling one.
      const QRectF r = doc_.objectRect(i).translated(origin());
      item = scene()->addLine(QLineF(r.topLeft(), r.bottomRight()), pen);
    } else {
      item = scene()->addRect(sceneRectOf(i), pen);
    }
    // Marks the item with its index for mousePressEvent(). The handle and the label get none, so
    // they are not mistaken for the object.
    item->setData(0, i);
    if (chosen) {
      const QRectF r = doc_.objectType(i) == QLatin1String("line") ? doc_.objectRect(i).translated(origin()) : sceneRectOf(i);
      const QPointF corner = r.bottomRight();
      QPen handlePen(kFrame, 0);
      handlePen.setCosmetic(true);
      scene()->addRect(QRectF(corner - QPointF(kHandleMm / 2, kHandleMm / 2), QSizeF(kHandleMm, kHandleMm)), handlePen, QBrush(Qt::white));
      QGraphicsSimpleTextItem* label = scene()->addSimpleText(
          doc_.object(i).value(QStringLiteral("id")).toString() + (doc_.locked(i) ? QStringLiteral(" (gesperrt)") : QString()));
      QFont f = label->font();
      // Scene units again: letters of 3 mm, set 3.6 mm above the frame.
      f.setPixelSize(3);
      label->setFont(f);
      label->setBrush(doc_.locked(i) ? kLocked : kFrame);
      label->setPos(sceneRectOf(i).topLeft() - QPointF(0, 3.6));
    }
  }
  scene()->update();
}

void DesignCanvas::drawBackground(QPainter* painter, const QRectF& rect) {
  painter->fillRect(rect, QColor(150, 150, 150));
  const PageSetup page = doc_.page();
  const QRectF sheet(0, 0, page.widthMm, page.heightMm);
  painter->fillRect(sheet.translated(0.8, 0.8), QColor(90, 90, 90));
  painter->fillRect(sheet, Qt::white);
  // The image is stretched to the sheet, so its resolution affects sharpness but not position.
  if (!sample_.isNull()) painter->drawImage(sheet, sample_);
  QPen guide(QColor(160, 190, 230), 0, Qt::DotLine);
  guide.setCosmetic(true);
  painter->setPen(guide);
  painter->setBrush(Qt::NoBrush);
  const QRectF area(page.marginLeftMm, page.marginTopMm, page.widthMm - page.marginLeftMm - page.marginRightMm,
                    page.heightMm - page.marginTopMm - page.marginBottomMm);
  painter->drawRect(area);
  if (doc_.type() == kProjectLabel) {
    const LabelGrid grid = doc_.labelGrid();
    // The gaps are taken off before dividing: 190 mm with 3 columns and a 5 mm gap gives (190 -
    // 10) / 3 = 60 mm, with columns starting at 0, 65 and 130.
    const double w = (area.width() - grid.gapMm * (grid.columns - 1)) / grid.columns;
    const double h = (area.height() - grid.gapMm * (grid.rows - 1)) / grid.rows;
    for (int r = 0; r < grid.rows; ++r) {
      for (int c = 0; c < grid.columns; ++c) {
        painter->drawRect(QRectF(area.left() + c * (w + grid.gapMm), area.top() + r * (h + grid.gapMm), w, h));
      }
    }
  }
}

// Searches from the highest index down, as later objects lie on top; -1 means empty page. The
// selected object's area is widened by 1.25 mm to the right and below, which covers the half of
// the handle outside its frame.
int DesignCanvas::objectAt(QPointF sceneMm) const {
  // The selected object keeps the click, so one lying under others can still be dragged.
  if (selected_ >= 0 && sceneRectOf(selected_).adjusted(0, 0, kHandleMm / 2, kHandleMm / 2).contains(sceneMm)) return selected_;
  for (int i = doc_.objectCount() - 1; i >= 0; --i) {
    if (sceneRectOf(i).contains(sceneMm)) return i;
  }
  return -1;
}

void DesignCanvas::select(int index) {
  const int chosen = index >= 0 && index < doc_.objectCount() ? index : -1;
  // Leaving early spares a rebuild and keeps onSelect from being called for an unchanged
  // selection.
  if (chosen == selected_) return;
  selected_ = chosen;
  rebuild();
  if (onSelect) onSelect(selected_);
}

void DesignCanvas::report(const Status& s) {
  if (!s && onRefused) onRefused(s);
}

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QGraphicsView::mousePressEvent(event);
  setFocus();
  pressMm_ = mapToScene(event->position().toPoint());
  if (!placing_.isEmpty()) {
    drag_ = Drag::Place;
    QPen pen(kFrame, 0, Qt::DashLine);
    pen.setCosmetic(true);
    dragItem_ = scene()->addRect(QRectF(pressMm_, QSizeF(0, 0)), pen);
    return;
  }
  const int hit = objectAt(pressMm_);
  // select() may rebuild the scene and delete its items, so the item to drag is looked up after
  // it.
  select(hit);
  if (hit < 0) return;
  const QRectF r = sceneRectOf(hit);
  const QPointF corner = doc_.objectType(hit) == QLatin1String("line") ? doc_.objectRect(hit).translated(origin()).bottomRight()
                                                                       : r.bottomRight();
  // The handle reacts within 2.5 mm of the corner in both directions, twice the reach of the drawn
  // square.
  const bool onHandle = std::abs(pressMm_.x() - corner.x()) <= kHandleMm && std::abs(pressMm_.y() - corner.y()) <= kHandleMm;
  drag_ = onHandle ? Drag::Resize : Drag::Move;
  dragRect_ = doc_.objectRect(hit);
  for (QGraphicsItem* item : scene()->items()) {
    if (item->data(0).isValid() && item->data(0).toInt() == hit) dragItem_ = item;
  }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = mapToScene(event->position().toPoint());
  if (drag_ == Drag::None || !dragItem_) {
    if (drag_ == Drag::None) QGraphicsView::mouseMoveEvent(event);
    return;
  }
  const QPointF delta = at - pressMm_;
  if (drag_ == Drag::Move) {
    // Items are created at position 0 with their place in their geometry, so the offset from the
    // press point is the whole movement and nothing accumulates.
    dragItem_->setPos(delta);
  } else if (drag_ == Drag::Resize) {
    if (auto* rect = dynamic_cast<QGraphicsRectItem*>(dragItem_)) {
      // The drawn frame stops at 1 mm, so dragging past the opposite corner does not turn it over.
      // A line may be turned.
      rect->setRect(QRectF(dragRect_.topLeft() + origin(), QSizeF(std::max(1.0, dragRect_.width() + delta.x()),
                                                                   std::max(1.0, dragRect_.height() + delta.y()))));
    } else if (auto* line = dynamic_cast<QGraphicsLineItem*>(dragItem_)) {
      line->setLine(QLineF(dragRect_.topLeft() + origin(), dragRect_.bottomRight() + origin() + delta));
    }
  } else if (auto* rect = dynamic_cast<QGraphicsRectItem*>(dragItem_)) {
    rect->setRect(QRectF(pressMm_, at).normalized());
  }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || drag_ == Drag::None) return QGraphicsView::mouseReleaseEvent(event);
  const QPointF at = mapToScene(event->position().toPoint());
  const QPointF delta = at - pressMm_;
  const Drag drag = drag_;
  // Reset before the document is called, because its change leads back into rebuild().
  drag_ = Drag::None;
  dragItem_ = nullptr;  // the document's change rebuilds the scene
  const int index = selected_;
  if (drag == Drag::Place) {
    QRectF r = QRectF(pressMm_, at).normalized().translated(-origin());
    // A plain click, or a drag under 2 mm either way, gets a standard size: 120 x 40 mm for a
    // table, 50 x 6 mm otherwise.
    if (r.width() < 2 || r.height() < 2) r = QRectF(r.topLeft(), QSizeF(placing_ == QLatin1String("table") ? 120 : 50, placing_ == QLatin1String("table") ? 40 : 6));
    const QString type = placing_;
    // Placing is used up by one attempt, even a refused one.
    placing_.clear();
    Result<int> placed = doc_.placeObject(type, r);
    if (!placed) {
      // Removes the dashed frame, which no document change would clear after a refusal.
      rebuild();
      return report(placed.status());
    }
    select(placed.value());
    if (onPlaced) onPlaced();
    return;
  }
  Status s;
  // Movement below 0.1 mm on both axes counts as a click and leaves no change behind.
  if (drag == Drag::Move && (std::abs(delta.x()) >= 0.1 || std::abs(delta.y()) >= 0.1)) {
    s = doc_.moveObject(index, delta);
  } else if (drag == Drag::Resize) {
    s = doc_.resizeObject(index, QSizeF(dragRect_.width() + delta.x(), dragRect_.height() + delta.y()));
  }
  // After a refusal the item still stands where it was dragged; this puts it back.
  if (!s) rebuild();
  report(s);
}

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !placing_.isEmpty()) {
    placing_.clear();
    return;
  }
  if (selected_ < 0) return QGraphicsView::keyPressEvent(event);
  if (event->key() == Qt::Key_Delete) {
    if (onDelete) onDelete();
    return;
  }
  // Arrows move by 1 mm, with Ctrl by 0.1 mm; Shift resizes instead. Ctrl+Shift+Right turns a
  // width of 50 into 50.1.
  const double step = event->modifiers() & Qt::ControlModifier ? 0.1 : 1.0;
  QPointF d;
  switch (event->key()) {
    case Qt::Key_Left: d = QPointF(-step, 0); break;
    case Qt::Key_Right: d = QPointF(step, 0); break;
    case Qt::Key_Up: d = QPointF(0, -step); break;
    case Qt::Key_Down: d = QPointF(0, step); break;
    default: return QGraphicsView::keyPressEvent(event);
  }
  if (event->modifiers() & Qt::ShiftModifier) {
    const QRectF r = doc_.objectRect(selected_);
    report(doc_.resizeObject(selected_, QSizeF(r.width() + d.x(), r.height() + d.y())));
  } else {
    report(doc_.moveObject(selected_, d));
  }
}

}  // namespace mv::platform::report
