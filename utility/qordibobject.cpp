#include "utility/qordibobject.h"

#include <QImage>
#include <cstdlib>
#include <utility>

namespace mv {

using platform::gui::Dimension;

QORDIBOBJECT::QORDIBOBJECT(platform::gui::Point origin, std::optional<Dimension> size, std::unique_ptr<QORDIB> dib)
    : origin_(origin), dib_(std::move(dib)) {
  size_ = size ? *size : (dib_ ? dib_->SIZE() : Dimension{});
}

QORDIBOBJECT::~QORDIBOBJECT() { DESTROY(); }

QORDIBOBJECT& QORDIBOBJECT::DRAW(QPainter& painter) {
  if (!dib_) return *this;
  const QImage picture = dib_->image();
  if (picture.isNull()) return *this;
  if (size_.width != 0 && size_.height != 0) {
    painter.drawImage(QRect(origin_.x, origin_.y, std::abs(size_.width), std::abs(size_.height)), picture);
  } else {
    painter.drawImage(QPoint(origin_.x, origin_.y), picture);
  }
  return *this;
}

QORDIBOBJECT& QORDIBOBJECT::DESTROY() {
  if (dib_) dib_->DESTROY();
  dib_.reset();
  return *this;
}

}  // namespace mv
