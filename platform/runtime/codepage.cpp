// Code page 1252 <-> UTF-8. Bytes 0x00-0x7F and 0xA0-0xFF are the code points of the same value; the
// range 0x80-0x9F holds 27 typographic characters (€, „, Š ...) and five undefined bytes that map to the
// C1 control of the same value, so the mapping is a bijection on all 256 byte values. Text that is pure
// ASCII is copied without per-character work.
#include "platform/runtime/codepage.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace mv::platform {

namespace {

// Code points of the bytes 0x80-0x9F.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

inline bool isCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// Position of the first byte >= 0x80, or size() when the text is ASCII; eight bytes at a time while
// they are all ASCII (memo texts run to thousands of bytes).
size_t firstNonAscii(std::string_view s) {
  size_t i = 0;
  for (uint64_t word = 0; i + 8 <= s.size(); i += 8) {
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) break;
  return i;
}

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char32_t cp1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

int codePointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

size_t utf8CharAt(std::string_view s, size_t pos, char32_t* cp) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
  const size_t left = s.size() - pos;
  const unsigned char c = p[0];
  char32_t value = c;
  size_t len = 1;
  if (c < 0x80) {
    // ASCII
  } else if (c >= 0xC2 && c <= 0xDF) {
    if (left >= 2 && isCont(p[1])) {
      value = (char32_t(c & 0x1F) << 6) | (p[1] & 0x3F);
      len = 2;
    }
  } else if (c >= 0xE0 && c <= 0xEF) {
    // E0 needs A0-BF next (no overlong form), ED needs 80-9F (no surrogates).
    const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    if (left >= 3 && p[1] >= lo && p[1] <= hi && isCont(p[2])) {
      value = (char32_t(c & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
      len = 3;
    }
  } else if (c >= 0xF0 && c <= 0xF4) {
    const unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    if (left >= 4 && p[1] >= lo && p[1] <= hi && isCont(p[2]) && isCont(p[3])) {
      value = (char32_t(c & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) |
              (p[3] & 0x3F);
      len = 4;
    }
  }
  if (cp) *cp = len == 1 ? cp1252ToCodePoint(c) : value;
  return len;
}

std::string cp1252ToUtf8(std::string_view bytes) {
  const size_t head = firstNonAscii(bytes);
  if (head == bytes.size()) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + (bytes.size() - head) * 2);
  out.append(bytes.substr(0, head));
  for (size_t i = head; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) out.push_back(static_cast<char>(b));
    else appendUtf8(out, cp1252ToCodePoint(b));
  }
  return out;
}

std::string utf8ToCp1252(std::string_view text, bool* lossy) {
  if (lossy) *lossy = false;
  const size_t head = firstNonAscii(text);
  if (head == text.size()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  out.append(text.substr(0, head));
  for (size_t i = head; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    char32_t cp = 0;
    const size_t len = utf8CharAt(text, i, &cp);
    if (len == 1) {
      out.push_back(static_cast<char>(b));  // not UTF-8: the byte is taken as it stands
    } else {
      const int mapped = codePointToCp1252(cp);
      if (mapped >= 0) {
        out.push_back(static_cast<char>(mapped));
      } else {
        out.push_back('?');
        if (lossy) *lossy = true;
      }
    }
    i += len;
  }
  return out;
}

}  // namespace mv::platform
