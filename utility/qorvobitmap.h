// QORVOBITMAP and QORVOICON: the window library's bitmap (QPixmap) and icon (QIcon) with a handle that
// can be swapped: SETHANDLE ignores a null image and otherwise lets go of the image held and wraps the
// new one instead.
#pragma once

#include <QIcon>
#include <QPixmap>

#include "platform/gui/drawing.h"

namespace mv {

class QORVOBITMAP {
 public:
  explicit QORVOBITMAP(const QPixmap& bitmap = QPixmap()) : bitmap_(bitmap) {}
  virtual ~QORVOBITMAP() = default;

  const QPixmap& HANDLE() const { return bitmap_; }
  QORVOBITMAP& SETHANDLE(const QPixmap& bitmap);
  // (0, 0) without a bitmap.
  platform::gui::Dimension SIZE() const { return {bitmap_.width(), bitmap_.height()}; }

 protected:
  QPixmap bitmap_;
};

class QORVOICON {
 public:
  explicit QORVOICON(const QIcon& icon = QIcon()) : icon_(icon) {}
  virtual ~QORVOICON() = default;

  const QIcon& HANDLE() const { return icon_; }
  QORVOICON& SETHANDLE(const QIcon& icon);

 private:
  QIcon icon_;
};

}  // namespace mv
