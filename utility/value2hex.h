// VALUE2HEX: the hexadecimal text of a value, as the configuration stores, the registry export and the
// zip message formatter take it. Digits are upper case; callers that want lower case or fewer digits
// change the text themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/usual.h"

namespace mv {

// A whole number: the eight digits of its 32-bit value (two's complement for a negative number, the low
// 32 bits of a larger one), with leading zeros. A floating-point number with no fraction that lies in
// the 32-bit range (-2^31 to 2^32 - 1): likewise. Any other floating-point number: the sixteen digits of
// its eight IEEE bytes, most significant first. A text: two digits per byte. Any other value: "".
std::string VALUE2HEX(const platform::Usual& value);

// The two digits of one byte ("0A"), the piece of VALUE2HEX the byte-wise writers use.
std::string hexByte(uint8_t byte);
// VALUE2HEX of a 32-bit number in lower case without leading zeros ("0" for 0), as the zip message
// formatter and the registry export's type codes write it.
std::string shortHex(uint32_t value);

}  // namespace mv
