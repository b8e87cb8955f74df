#include "utility/qorvobitmap.h"

namespace mv {

QORVOBITMAP& QORVOBITMAP::SETHANDLE(const QPixmap& bitmap) {
  if (!bitmap.isNull()) bitmap_ = bitmap;
  return *this;
}

QORVOICON& QORVOICON::SETHANDLE(const QIcon& icon) {
  if (!icon.isNull()) icon_ = icon;
  return *this;
}

}  // namespace mv
