// IMAGELIST: cutting a strip into equal images with the top-left colour as mask.
#include "platform/gui/image_list.h"

namespace mv::platform::gui {

IMAGELIST::IMAGELIST(const QImage& strip, int imageWidth, bool maskTopLeft) {
  if (strip.isNull() || strip.height() <= 0) return;
  QImage source = strip.convertToFormat(QImage::Format_ARGB32);
  const int width = imageWidth > 0 ? imageWidth : source.height();
  if (width > source.width()) return;
  if (maskTopLeft) {
    const QRgb key = source.pixel(0, 0);
    mask_ = QColor::fromRgb(key);
    for (int y = 0; y < source.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
      for (int x = 0; x < source.width(); ++x) {
        if ((line[x] & 0x00FFFFFFu) == (key & 0x00FFFFFFu)) line[x] = 0;
      }
    }
  }
  size_ = QSize(width, source.height());
  for (int x = 0; x + width <= source.width(); x += width) {
    images_.push_back(QPixmap::fromImage(source.copy(x, 0, width, source.height())));
  }
}

QPixmap IMAGELIST::IMAGE(int n) const {
  if (n < 1 || n > IMAGECOUNT()) return QPixmap();
  return images_[static_cast<size_t>(n - 1)];
}

QIcon IMAGELIST::icon(int n) const {
  const QPixmap p = IMAGE(n);
  return p.isNull() ? QIcon() : QIcon(p);
}

void IMAGELIST::ADD(const QPixmap& image) {
  if (image.isNull()) return;
  if (images_.empty()) {
    size_ = image.size();
    images_.push_back(image);
    return;
  }
  images_.push_back(image.size() == size_ ? image
                                          : image.scaled(size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace mv::platform::gui
