// The image owners: QORIMAGE holds one image handle and releases it exactly once; QORBITMAP owns a
// bitmap (QPixmap), QORDIB a packed device-independent bitmap (the bytes of a BMP file without its
// 14-byte file header), QORICON an icon (QIcon). A handle given to an owner belongs to it.
//
// Two release paths: DESTROY releases the handle and forgets it, so a second DESTROY releases nothing;
// the destructor is the finaliser, which releases what is still held. SETHANDLE ignores a null handle
// and otherwise destroys the old handle before it takes the new one. The base class releases nothing.
//
// A packed DIB is read with the rules of the two header forms: a header whose size field is 40 or more
// is the information header (width and height as signed 32-bit values at bytes 4 and 8, bit count at
// 14, colours used at 32; the larger V4 and V5 headers begin alike), any other size the 12-byte core
// header (width and height as 16-bit values at 4 and 6, bit count at 10). Colour count: the colours
// used when not 0 (information header), otherwise 2, 16 or 256 for 1, 4 or 8 bits, else 0. The colour
// table follows the header (4 bytes an entry, 3 for the core header), the pixel bits follow the table.
// Nothing is read outside the block: a block too short for its header has no size, no palette and no
// picture.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRgb>
#include <cstddef>
#include <vector>

#include "platform/gui/drawing.h"

namespace mv {

class QORIMAGE {
 public:
  QORIMAGE() = default;
  explicit QORIMAGE(void* handle) : handle_(handle) {}
  virtual ~QORIMAGE() = default;
  QORIMAGE(const QORIMAGE&) = delete;
  QORIMAGE& operator=(const QORIMAGE&) = delete;

  void* HANDLE() const { return handle_; }
  // Ignored for null; otherwise DESTROY (when a handle is held), then the new handle is kept. Through
  // the base only a handle of the subclass's own kind may be given (each subclass offers a typed one).
  QORIMAGE& SETHANDLE(void* handle);
  // (width, height); (0, 0) for a null handle and for the base class.
  virtual platform::gui::Dimension SIZE() const { return {}; }
  // Releases the handle and forgets it.
  QORIMAGE& DESTROY();

 protected:
  // Releases a handle of the subclass's kind; the base has none to release.
  virtual void release(void* handle);
  // The finaliser: releases what is still held, once, without forgetting it. Each subclass calls it
  // from its destructor, where its own release still applies.
  void AXIT();

 private:
  void* handle_ = nullptr;
  bool finalised_ = false;
};

class QORBITMAP : public QORIMAGE {
 public:
  explicit QORBITMAP(QPixmap* bitmap = nullptr) : QORIMAGE(bitmap) {}
  ~QORBITMAP() override { AXIT(); }
  QPixmap* bitmap() const { return static_cast<QPixmap*>(HANDLE()); }
  QORBITMAP& SETHANDLE(QPixmap* bitmap);
  platform::gui::Dimension SIZE() const override;

 protected:
  void release(void* handle) override;
};

class QORICON : public QORIMAGE {
 public:
  explicit QORICON(QIcon* icon = nullptr) : QORIMAGE(icon) {}
  ~QORICON() override { AXIT(); }
  QIcon* icon() const { return static_cast<QIcon*>(HANDLE()); }
  QORICON& SETHANDLE(QIcon* icon);
  // The size of the icon's first picture; (0, 0) for an icon without one.
  platform::gui::Dimension SIZE() const override;

 protected:
  void release(void* handle) override;
};

class QORDIB : public QORIMAGE {
 public:
  explicit QORDIB(QByteArray* packedDib = nullptr) : QORIMAGE(packedDib) {}
  ~QORDIB() override { AXIT(); }
  QByteArray* dib() const { return static_cast<QByteArray*>(HANDLE()); }
  QORDIB& SETHANDLE(QByteArray* packedDib);
  // Width and height from the header; the height keeps its sign (negative: rows from the top down).
  platform::gui::Dimension SIZE() const override;
  // Bits per pixel from the header; 0 without a readable header.
  int BITCOUNT() const;
  int COLORCOUNT() const;
  // Offset of the pixel bits from the start of the block: header size + colour table.
  size_t BITSOFFSET() const;
  // The colour table as a palette: only for the information header, empty for 0 colours or when the
  // table does not fit into the block.
  std::vector<QRgb> PALETTE() const;
  // The picture the block holds; a null image when it cannot be read.
  QImage image() const;

  // A packed DIB of an image (24 bits per pixel, or 8 with a colour table for indexed images); null
  // for a null image.
  static QByteArray* fromImage(const QImage& image);

 protected:
  void release(void* handle) override;
};

}  // namespace mv
