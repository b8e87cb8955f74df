// Key encodings of compound index files (see cdx_key.h): byte order equals value order.
#include "platform/table/cdx_key.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace mv::platform {

namespace {

// The German weights (see cdx_key.h): the letters of each case in their German sequence, the other
// bytes kept in byte order within the three runs below 'A', between 'Z' and 'a', and from 'a' on.
std::array<unsigned char, 256> germanWeights() {
  // code page 1252: Ä C4, Ö D6, Ü DC, ß DF, ä E4, ö F6, ü FC
  static const unsigned char upper[] = "A\xC4" "BCDEFGHIJKLMNO\xD6" "PQRSTU\xDC" "VWXYZ";
  static const unsigned char lower[] = "a\xE4" "bcdefghijklmno\xF6" "pqrs\xDF" "tu\xFC" "vwxyz";
  std::array<int, 256> rank{};  // 0: no letter; 1..: place in the upper list; 101..: in the lower list
  for (int i = 0; upper[i]; ++i) rank[upper[i]] = 1 + i;
  for (int i = 0; lower[i]; ++i) rank[lower[i]] = 101 + i;
  std::array<unsigned char, 256> w{};
  int next = 0;
  auto others = [&](int from, int to) {  // the bytes of [from, to) that are no letters, in byte order
    for (int b = from; b < to; ++b)
      if (rank[b] == 0) w[b] = static_cast<unsigned char>(next++);
  };
  auto letters = [&](const unsigned char* list) {
    for (int i = 0; list[i]; ++i) w[list[i]] = static_cast<unsigned char>(next++);
  };
  others(0, 'A');
  letters(upper);
  others('A', 'a');
  letters(lower);
  others('a', 256);
  return w;
}

}  // namespace

const unsigned char* cdxWeights(CdxCollation collation) {
  static const std::array<unsigned char, 256> german = germanWeights();
  return collation == CdxCollation::German ? german.data() : nullptr;
}

const char* cdxCollationName(CdxCollation collation) {
  return collation == CdxCollation::German ? "GERMAN" : "MACHINE";
}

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
