// Key encodings of compound index files (see cdx_key.h): byte order equals value order.
#include "platform/table/cdx_key.h"

#include <cstdint>
#include <cstring>

namespace mv::platform {

std::string cdxCharKey(std::string_view bytes, int keyLen) {
  if (keyLen <= 0) return {};
  std::string key(static_cast<size_t>(keyLen), ' ');
  std::memcpy(key.data(), bytes.data(), std::min(bytes.size(), key.size()));
  return key;
}

std::string cdxNumKey(double value) {
  if (value == 0.0) value = 0.0;  // folds -0.0 into 0.0
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  bits = (bits & (uint64_t{1} << 63)) ? ~bits : bits | (uint64_t{1} << 63);
  std::string key(kCdxNumericKeyLen, '\0');
  for (int i = 0; i < kCdxNumericKeyLen; ++i) key[i] = static_cast<char>(bits >> (56 - 8 * i));
  return key;
}

double cdxNumValue(std::string_view key) {
  if (key.size() != kCdxNumericKeyLen) return 0.0;
  uint64_t bits = 0;
  for (int i = 0; i < kCdxNumericKeyLen; ++i) bits = (bits << 8) | static_cast<unsigned char>(key[i]);
  bits = (bits & (uint64_t{1} << 63)) ? bits & ~(uint64_t{1} << 63) : ~bits;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string cdxDateKey(Date date) { return cdxNumKey(static_cast<double>(date.julian())); }

}  // namespace mv::platform
