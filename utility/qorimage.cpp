#include "utility/qorimage.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace mv {

using platform::gui::Dimension;

namespace {

constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kCoreHeader = 12;
constexpr int kFileHeader = 14;

// The facts of a packed DIB's header, when the block holds one.
struct DibHeader {
  uint32_t size = 0;  // as the size field says (the form that is read from it)
  bool info = false;
  int32_t width = 0;
  int32_t height = 0;
  int bitCount = 0;
  uint32_t colorsUsed = 0;
};

template <class T>
T readAt(const QByteArray& block, size_t at) {
  T v;
  std::memcpy(&v, block.constData() + at, sizeof(T));
  return qFromLittleEndian(v);
}

std::optional<DibHeader> readHeader(const QByteArray* block) {
  if (block == nullptr || block->size() < 4) return std::nullopt;
  DibHeader h;
  h.size = readAt<uint32_t>(*block, 0);
  h.info = h.size >= kInfoHeader;
  const size_t needed = h.info ? kInfoHeader : kCoreHeader;
  if (static_cast<size_t>(block->size()) < needed) return std::nullopt;
  if (h.info) {
    h.width = readAt<int32_t>(*block, 4);
    h.height = readAt<int32_t>(*block, 8);
    h.bitCount = readAt<uint16_t>(*block, 14);
    h.colorsUsed = readAt<uint32_t>(*block, 32);
  } else {
    h.width = readAt<uint16_t>(*block, 4);
    h.height = readAt<uint16_t>(*block, 6);
    h.bitCount = readAt<uint16_t>(*block, 10);
  }
  return h;
}

uint32_t colorCount(const DibHeader& h) {
  if (h.info && h.colorsUsed != 0) return h.colorsUsed;
  switch (h.bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// Header size (as its size field says; at least the 12 bytes of the core header) + colour table.
uint64_t bitsOffset(const DibHeader& h) {
  const uint64_t header = std::max(h.size, kCoreHeader);
  return header + uint64_t{colorCount(h)} * (h.info ? 4 : 3);
}

}  // namespace

// ---- QORIMAGE

QORIMAGE& QORIMAGE::SETHANDLE(void* handle) {
  if (handle == nullptr) return *this;
  if (handle_ != nullptr) DESTROY();
  handle_ = handle;
  return *this;
}

QORIMAGE& QORIMAGE::DESTROY() {
  if (handle_ != nullptr) release(handle_);
  handle_ = nullptr;
  return *this;
}

void QORIMAGE::release(void*) {}

void QORIMAGE::AXIT() {
  if (finalised_) return;
  finalised_ = true;
  if (handle_ != nullptr) release(handle_);
}

// ---- QORBITMAP

QORBITMAP& QORBITMAP::SETHANDLE(QPixmap* bitmap) {
  QORIMAGE::SETHANDLE(bitmap);
  return *this;
}

Dimension QORBITMAP::SIZE() const {
  if (bitmap() == nullptr) return {};
  return {bitmap()->width(), bitmap()->height()};
}

void QORBITMAP::release(void* handle) { delete static_cast<QPixmap*>(handle); }

// ---- QORICON

QORICON& QORICON::SETHANDLE(QIcon* icon) {
  QORIMAGE::SETHANDLE(icon);
  return *this;
}

Dimension QORICON::SIZE() const {
  if (icon() == nullptr) return {};
  const QList<QSize> sizes = icon()->availableSizes();
  if (sizes.isEmpty()) return {};
  return {sizes.first().width(), sizes.first().height()};
}

void QORICON::release(void* handle) { delete static_cast<QIcon*>(handle); }

// ---- QORDIB

QORDIB& QORDIB::SETHANDLE(QByteArray* packedDib) {
  QORIMAGE::SETHANDLE(packedDib);
  return *this;
}

Dimension QORDIB::SIZE() const {
  const std::optional<DibHeader> h = readHeader(dib());
  if (!h) return {};
  return {h->width, h->height};
}

int QORDIB::BITCOUNT() const {
  const std::optional<DibHeader> h = readHeader(dib());
  return h ? h->bitCount : 0;
}

int QORDIB::COLORCOUNT() const {
  const std::optional<DibHeader> h = readHeader(dib());
  return h ? static_cast<int>(std::min<uint32_t>(colorCount(*h), 0x7FFFFFFF)) : 0;
}

size_t QORDIB::BITSOFFSET() const {
  const std::optional<DibHeader> h = readHeader(dib());
  return h ? static_cast<size_t>(bitsOffset(*h)) : 0;
}

std::vector<QRgb> QORDIB::PALETTE() const {
  const std::optional<DibHeader> h = readHeader(dib());
  if (!h || !h->info) return {};
  const uint32_t count = colorCount(*h);
  if (count == 0 || bitsOffset(*h) > static_cast<uint64_t>(dib()->size())) return {};
  std::vector<QRgb> palette;
  palette.reserve(count);
  const auto* table = reinterpret_cast<const uint8_t*>(dib()->constData()) + h->size;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = table + size_t{i} * 4;  // blue, green, red, reserved
    palette.push_back(qRgb(entry[2], entry[1], entry[0]));
  }
  return palette;
}

QImage QORDIB::image() const {
  const std::optional<DibHeader> h = readHeader(dib());
  if (!h || bitsOffset(*h) > static_cast<uint64_t>(dib()->size())) return QImage();
  // Qt reads BMP files: the packed DIB gets the file header in front, whose offset field points at
  // the pixel bits.
  QByteArray file(kFileHeader, '\0');
  file[0] = 'B';
  file[1] = 'M';
  qToLittleEndian<uint32_t>(static_cast<uint32_t>(kFileHeader + dib()->size()), file.data() + 2);
  qToLittleEndian<uint32_t>(static_cast<uint32_t>(kFileHeader + bitsOffset(*h)), file.data() + 10);
  file += *dib();
  return QImage::fromData(file, "BMP");
}

QByteArray* QORDIB::fromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  const QImage source =
      image.format() == QImage::Format_Indexed8 ? image : image.convertToFormat(QImage::Format_RGB888);
  QByteArray file;
  QBuffer buffer(&file);
  buffer.open(QIODevice::WriteOnly);
  if (!source.save(&buffer, "BMP") || file.size() <= kFileHeader) return nullptr;
  return new QByteArray(file.mid(kFileHeader));
}

void QORDIB::release(void* handle) { delete static_cast<QByteArray*>(handle); }

}  // namespace mv
