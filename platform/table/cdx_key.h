// Key encodings of compound index files: every key is a fixed-length byte string and the index orders
// keys by plain byte comparison (memcmp), so each value kind is turned into bytes that sort like the value.
//  - character keys: the code-page-1252 bytes, cut or padded with blanks to the key length;
//  - numeric keys: 8 bytes of the IEEE double, big-endian, sign bit flipped for values >= 0 and all bits
//    inverted for negative values (so -1 < -0.5 < 0 < 0.5 < 1 byte-wise); -0.0 is stored as 0.0;
//  - date-valued keys: the numeric key of the Julian day number (0 for the empty date). Keys built with
//    dtos() are character keys.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/date.h"

namespace mv::platform {

enum class CdxKeyType : char { Character = 'C', Numeric = 'N', Date = 'D' };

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
