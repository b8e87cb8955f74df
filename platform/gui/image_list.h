// IMAGELIST: pictures of one size cut from a bitmap strip (toolbar and menu images). The strip is cut
// left to right into images of equal width, square by default (the width is the strip's height); a
// remainder narrower than one image is dropped. With the mask on, every pixel of the strip's top-left
// pixel colour becomes transparent, so the grey or magenta ground of the artwork does not show.
// Images are counted from 1, as the toolbar and menu tables number them.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <optional>
#include <vector>

namespace mv::platform::gui {

class IMAGELIST {
 public:
  IMAGELIST() = default;
  // Cuts strip into images imageWidth pixels wide (0 or less: the strip's height). A null strip gives
  // an empty list.
  explicit IMAGELIST(const QImage& strip, int imageWidth = 0, bool maskTopLeft = true);
  virtual ~IMAGELIST() = default;

  int IMAGECOUNT() const { return static_cast<int>(images_.size()); }
  // Size of every image; an empty size for an empty list.
  QSize ICONSIZE() const { return size_; }
  // Image n (1-based); a null pixmap out of range.
  QPixmap IMAGE(int n) const;
  // The same as an icon (Qt derives the disabled look from it); a null icon out of range.
  QIcon icon(int n) const;
  // Appends an image; it is scaled to ICONSIZE when the list already has images of another size.
  void ADD(const QPixmap& image);
  // The colour that was made transparent; none without mask.
  const std::optional<QColor>& maskColor() const { return mask_; }

 private:
  std::vector<QPixmap> images_;
  QSize size_;
  std::optional<QColor> mask_;
};

// The toolbar image list that the shell menus share with their toolbar: square images as wide as the
// strip is high, masked by the top-left pixel.
class SETOOLBARIMAGELIST : public IMAGELIST {
 public:
  explicit SETOOLBARIMAGELIST(const QImage& strip, int imageWidth = 0) : IMAGELIST(strip, imageWidth, true) {}
};

}  // namespace mv::platform::gui
