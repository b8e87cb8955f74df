// QORDIBOBJECT: a drawing object that paints a QORDIB, which it owns, at its origin: stretched to its
// size when width and height are both non-zero, else unscaled at the DIB's own size. Created without a
// size it takes the DIB's size (and so draws unscaled). A window paints it from its paint handler
// (CUSTOMCONTROL::EXPOSE) by handing over its painter. DIBs with a colour table draw in the table's
// colours; those without one (16, 24 and 32 bits) draw from their pixel values.
#pragma once

#include <QPainter>
#include <memory>
#include <optional>

#include "platform/gui/drawing.h"
#include "utility/qorimage.h"

namespace mv {

class QORDIBOBJECT {
 public:
  QORDIBOBJECT(platform::gui::Point origin, std::optional<platform::gui::Dimension> size,
               std::unique_ptr<QORDIB> dib);
  ~QORDIBOBJECT();
  QORDIBOBJECT(const QORDIBOBJECT&) = delete;
  QORDIBOBJECT& operator=(const QORDIBOBJECT&) = delete;

  platform::gui::Point ORIGIN() const { return origin_; }
  platform::gui::Dimension SIZE() const { return size_; }
  QORDIB* DIB() const { return dib_.get(); }

  // Paints the DIB; nothing without a DIB or when its block holds no picture.
  QORDIBOBJECT& DRAW(QPainter& painter);
  // Destroys the DIB and forgets it.
  QORDIBOBJECT& DESTROY();

 private:
  platform::gui::Point origin_;
  platform::gui::Dimension size_;
  std::unique_ptr<QORDIB> dib_;
};

}  // namespace mv
