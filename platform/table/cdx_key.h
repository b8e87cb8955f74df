// Key encodings of compound index files: every key is a fixed-length byte string. Numeric and date keys
// are ordered by plain byte comparison (memcmp), so each value kind is turned into bytes that sort like
// the value. Character keys are stored as their bytes and ordered by the tag's collation:
//  - Machine: byte order (memcmp);
//  - German: every byte has one weight (a permutation of 0..255, so keys are equal exactly when their
//    bytes are), the German order of code page 1252 as the DBFCDX engines of the xBase family use it
//    under their German Windows code page: control characters, blank, digits and the other signs below
//    'A' in byte order; then A Ä B C … O Ö P Q R S T U Ü V … Z; then [ \ ] ^ _ `; then
//    a ä b … o ö p q r s ß t u ü v … z; then every other byte (including the other accented letters)
//    in byte order. Keys are compared weight by weight from the first byte.
//  - character keys: the code-page-1252 bytes, cut or padded with blanks to the key length;
//  - numeric keys: 8 bytes of the IEEE double, big-endian, sign bit flipped for values >= 0 and all bits
//    inverted for negative values (so -1 < -0.5 < 0 < 0.5 < 1 byte-wise); -0.0 is stored as 0.0;
//  - date-valued keys: the numeric key of the Julian day number (0 for the empty date). Keys built with
//    dtos() are character keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/runtime/date.h"

namespace mv::platform {

enum class CdxKeyType : char { Character = 'C', Numeric = 'N', Date = 'D' };
enum class CdxCollation : char { Machine = 'M', German = 'G' };

// The 256 byte weights of a collation; nullptr for Machine (plain byte order).
const unsigned char* cdxWeights(CdxCollation collation);
// Compares n bytes of a and b under weights (nullptr: memcmp): < 0, 0 or > 0.
// Weights order like bytes exactly where bytes are equal, so only the first differing byte is weighed;
// it is found eight bytes at a time (keys are blank-padded and often share long runs).
inline int cdxCompare(const unsigned char* weights, const char* a, const char* b, size_t n) {
  if (!weights) return std::memcmp(a, b, n);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  for (; i < n; ++i)
    if (a[i] != b[i])
      return int{weights[static_cast<unsigned char>(a[i])]} - int{weights[static_cast<unsigned char>(b[i])]};
  return 0;
}
// The name a tag header stores for the collation ("MACHINE", "GERMAN").
const char* cdxCollationName(CdxCollation collation);

inline constexpr int kCdxNumericKeyLen = 8;

// bytes (code page 1252) cut or padded with blanks to keyLen (keyLen >= 0).
std::string cdxCharKey(std::string_view bytes, int keyLen);
// The 8-byte sortable form of value.
std::string cdxNumKey(double value);
// The value of an 8-byte numeric key; 0.0 when key is not 8 bytes long.
double cdxNumValue(std::string_view key);
// The numeric key of the date's Julian day number.
std::string cdxDateKey(Date date);

}  // namespace mv::platform
