// WINPAINT: the background image of an area, rebuilt for its size on every resize.
#include "platform/gui/winpaint.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QPainter>
#include <QWidget>

#include "platform/gui/window_kinds.h"

namespace mv::platform::gui {

// Paints a picture and texts into an image of the area's size and hands it to the area as its
// background brush. Attaching, changing the texts and a resize seen by the event filter all lead
// to apply(), which calls the virtual render(). Until an area is attached, texts are only
// collected.
class WINPAINT::Watcher : public QObject {
 public:
  Watcher(WINPAINT& paint, QWidget* area) : QObject(area), paint_(paint) { area->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) paint_.apply();
    // False lets the area go on to handle its own resize.
    return false;
  }

 private:
  WINPAINT& paint_;
};

WINPAINT::WINPAINT(const QPixmap& picture, Mode mode, const QColor& ground)
    : picture_(picture), mode_(mode), ground_(ground) {}

WINPAINT::~WINPAINT() { detach(); }

void WINPAINT::ADDTEXT(const WINTEXT& text) {
  texts_.push_back(text);
  REFRESH();
}

void WINPAINT::CLEARTEXTS() {
  texts_.clear();
  REFRESH();
}

void WINPAINT::attach(SHELLWINDOW& shell) { attach(shell.mdiArea()); }

void WINPAINT::attach(QWidget* area) {
  detach();
  if (!area) return;
  area_ = area;
  watcher_ = new Watcher(*this, area);
  apply();
}

void WINPAINT::detach() {
  // The watcher is the area's child, so an area destroyed first has taken it along; the guarded
  // pointer is then null and the delete below must not run.
  if (!area_) return;
  delete watcher_;
  watcher_ = nullptr;
  if (auto* mdi = qobject_cast<QMdiArea*>(area_.data())) {
    mdi->setBackground(QApplication::palette().brush(QPalette::Dark));
  } else {
    area_->setPalette(QApplication::palette());
    area_->setAutoFillBackground(false);
  }
  area_ = nullptr;
}

void WINPAINT::REFRESH() { apply(); }

void WINPAINT::apply() {
  if (!area_) return;
  const QSize size = area_->size().expandedTo(QSize(1, 1));
  const QBrush brush(QPixmap::fromImage(render(size)));
  if (auto* mdi = qobject_cast<QMdiArea*>(area_.data())) {
    mdi->setBackground(brush);
  } else {
    QPalette p = area_->palette();
    p.setBrush(QPalette::Window, brush);
    area_->setPalette(p);
    // Without this a plain child widget would not fill itself with the Window brush.
    area_->setAutoFillBackground(true);
  }
  area_->update();
}

QImage WINPAINT::render(const QSize& size) const {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  // A new QImage has uninitialised pixels; the ground also stays visible around a centred picture
  // smaller than the area.
  image.fill(ground_);
  QPainter p(&image);
  if (!picture_.isNull()) {
    switch (mode_) {
      case TILED: p.drawTiledPixmap(image.rect(), picture_); break;
      case STRETCHED: p.drawPixmap(image.rect(), picture_); break;
      case CENTERED:
        // A picture larger than the area gets a negative offset and is cropped on both sides: 1000
        // pixels wide in an area of 800 starts at -100.
        p.drawPixmap((image.width() - picture_.width()) / 2, (image.height() - picture_.height()) / 2, picture_);
        break;
    }
  }
  p.setRenderHint(QPainter::TextAntialiasing);
  for (const WINTEXT& t : texts_) {
    const QRect box = image.rect().marginsRemoved(t.margins);
    QFont f = t.font.toQFont();
    f.setBold(t.font.BOLD());
    p.setFont(f);
    if (t.shadow) {
      p.setPen(t.shadowColor);
      p.drawText(box.translated(t.shadowOffset), static_cast<int>(t.alignment), t.text);
    }
    p.setPen(t.color);
    p.drawText(box, static_cast<int>(t.alignment), t.text);
  }
  return image;
}

}  // namespace mv::platform::gui
