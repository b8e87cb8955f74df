// UTF-16 conversions at the engine's edges; see text.h.
#include "spellcheck/engine/text.h"

#include "platform/runtime/codepage.h"

#include <QChar>

namespace mv::spellcheck {

// Converts text between UTF-16 and the byte forms UTF-8 and code page 1252, and maps case and
// numbers. The UTF-8 functions walk whole characters, so they join and split surrogate pairs. The
// code page and case functions take each code unit alone, so unit i of the input always lands at
// place i of the result. toCp1252 and upperSimple only repeat their single-unit functions, and no
// state is kept between calls.
std::u16string fromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = 0;
    pos += platform::utf8CharAt(utf8, pos, &cp);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      // Ten bits go into each half: U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string toUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      // The low half is already in cp; without this step it would be read again as a lone
      // surrogate.
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    platform::appendUtf8(out, cp);
  }
  return out;
}

std::u16string fromCp1252(std::string_view bytes) {
  std::u16string out(bytes.size(), u'\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    out[i] = static_cast<char16_t>(platform::cp1252ToCodePoint(static_cast<unsigned char>(bytes[i])));
  }
  return out;
}

int cp1252Code(char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) return '?';
  const int code = platform::codePointToCp1252(unit);
  return code < 0 ? '?' : code;
}

std::string toCp1252(std::u16string_view text) {
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(cp1252Code(text[i]));
  return out;
}

char16_t upperUnit(char16_t unit) {
  if (unit < 0x80) return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  const char32_t upper = QChar::toUpper(static_cast<char32_t>(unit));
  // A result above U+FFFF would need two units and change the length, so the unit stays as it is.
  return upper > 0xFFFF ? unit : static_cast<char16_t>(upper);
}

char16_t lowerUnit(char16_t unit) {
  if (unit < 0x80) return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  const char32_t lower = QChar::toLower(static_cast<char32_t>(unit));
  return lower > 0xFFFF ? unit : static_cast<char16_t>(lower);
}

std::u16string upperSimple(std::u16string_view text) {
  std::u16string out(text);
  for (auto& unit : out) unit = upperUnit(unit);
  return out;
}

std::u16string decimalText(long long n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace mv::spellcheck
