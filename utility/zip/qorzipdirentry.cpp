// One entry of the central directory (see qorzipdirentry.h).
#include "utility/zip/qorzipdirentry.h"

#include <algorithm>

namespace mv {

namespace {

// The tens are taken modulo 10, so the result is two characters for any n.
std::string twoDigits(unsigned n) { return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10); }

}  // namespace

// The offsets are those of the central header less 4, because record starts behind the signature.
// The last read covers bytes 38 to 41, so the caller must supply all 42; no length is checked
// here.
QORZIPDIRENTRY::QORZIPDIRENTRY(const unsigned char* record, std::string fileName, std::string fileComment)
    : version_(zipWord(record + 2)),
      flag_(zipWord(record + 4)),
      method_(zipWord(record + 6)),
      dateTime_(zipLong(record + 8)),
      crc_(zipLong(record + 12)),
      compressedSize_(zipLong(record + 16)),
      uncompressedSize_(zipLong(record + 20)),
      nameLength_(zipWord(record + 24)),
      extraLength_(zipWord(record + 26)),
      commentLength_(zipWord(record + 28)),
      startOnDisk_(zipWord(record + 30)),
      internalAttributes_(zipWord(record + 32)),
      externalAttributes_(zipLong(record + 34)),
      localOffset_(zipLong(record + 38)),
      fileName_(std::move(fileName)),
      fileComment_(std::move(fileComment)) {}

// All four values are overwritten, so the caller must pass the classic value again for a field
// that was not full.
void QORZIPDIRENTRY::setZip64(uint64_t uncompressedSize, uint64_t compressedSize, uint64_t localHeaderOffset,
                              uint32_t startOnDisk) {
  uncompressedSize_ = uncompressedSize;
  compressedSize_ = compressedSize;
  localOffset_ = localHeaderOffset;
  startOnDisk_ = startOnDisk;
}

std::string QORZIPDIRENTRY::FILETIME() const {
  // Hours, minutes and half seconds take 5, 6 and 5 bits: 0x6C31 gives 13, 33 and 17, shown as
  // "13:33:34".
  const unsigned time = dateTime_ & 0xFFFF;
  return twoDigits(time >> 11 & 0x1F) + ":" + twoDigits(time >> 5 & 0x3F) + ":" + twoDigits((time & 0x1F) * 2);
}

platform::Date QORZIPDIRENTRY::FILEDATE() const {
  const unsigned date = dateTime_ >> 16;
  // Years count from 1980: 0x5A2F gives 45, 1 and 15, which is 15 January 2025. A month or day of
  // 0 is passed on unchanged.
  return platform::Date::fromYmd(1980 + static_cast<int>(date >> 9), static_cast<int>(date >> 5 & 0x0F),
                                 static_cast<int>(date & 0x1F));
}

int64_t QORZIPDIRENTRY::RATIO() const {
  // Signed 128-bit arithmetic keeps the product with 100 from overflowing and lets an entry that
  // grew go negative: 10 bytes stored as 12 give -20.
  const auto whole = static_cast<__int128>(std::max<uint64_t>(uncompressedSize_, 1));
  return static_cast<int64_t>((whole - static_cast<__int128>(compressedSize_)) * 100 / whole);
}

std::string QORZIPDIRENTRY::ATTRIBUTES() const {
  std::string letters;
  if (externalAttributes_ & 0x01) letters += 'R';
  if (externalAttributes_ & 0x02) letters += 'H';
  if (externalAttributes_ & 0x04) letters += 'S';
  if (externalAttributes_ & 0x20) letters += 'A';
  return letters;
}

}  // namespace mv
