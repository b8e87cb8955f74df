// VALUE2HEX (see value2hex.h).
#include "utility/value2hex.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>

namespace mv {

namespace {

constexpr const char* kDigits = "0123456789ABCDEF";

std::string digits(uint64_t value, int count) {
  std::string out(static_cast<size_t>(count), '0');
  for (int i = count - 1; i >= 0; --i) {
    out[static_cast<size_t>(i)] = kDigits[value & 15];
    value >>= 4;
  }
  return out;
}

}  // namespace

std::string hexByte(uint8_t byte) { return digits(byte, 2); }

std::string shortHex(uint32_t value) {
  std::string s = VALUE2HEX(platform::Usual(static_cast<int64_t>(value)));
  s.erase(0, std::min(s.find_first_not_of('0'), s.size() - 1));
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string VALUE2HEX(const platform::Usual& value) {
  switch (value.type()) {
    case platform::UsualType::Integer:
      return digits(static_cast<uint32_t>(value.asInteger()), 8);
    case platform::UsualType::Float: {
      const double d = value.asFloat();
      if (std::isfinite(d) && d == std::trunc(d) && d >= -2147483648.0 && d <= 4294967295.0) {
        return digits(static_cast<uint32_t>(static_cast<int64_t>(d)), 8);
      }
      return digits(std::bit_cast<uint64_t>(d), 16);
    }
    case platform::UsualType::String: {
      std::string out;
      for (unsigned char c : value.asString()) out += hexByte(c);
      return out;
    }
    default:
      return {};
  }
}

}  // namespace mv
