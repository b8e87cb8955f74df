// The xBase string and number functions on UTF-8 text. A character is one code point; bytes that are
// not well-formed UTF-8 count as one character each (see utf8CharAt), so no function ever splits a
// character or reads past the end. ASCII bytes take a one-byte step without decoding, which keeps the
// functions that index keys are built from (STR, UPPER, SUBSTR, the trims) cheap.
//
// Every width and count is clamped to kMaxStringChars, so a mistyped SPACE(1e12) in an expression gives
// a long string instead of an allocation failure.
#include "platform/runtime/strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/runtime/codepage.h"

namespace mv::platform {

namespace {

// Byte length of the character at pos (1 for ASCII without decoding).
inline size_t charLen(std::string_view s, size_t pos) {
  return static_cast<unsigned char>(s[pos]) < 0x80 ? 1 : utf8CharAt(s, pos);
}

// Byte offset after skipping count characters from byte from (clamped to the end).
size_t skipChars(std::string_view s, size_t from, int64_t count) {
  size_t pos = from;
  while (count > 0 && pos < s.size()) {
    pos += charLen(s, pos);
    --count;
  }
  return pos;
}

int64_t clampCount(int64_t n) { return std::clamp<int64_t>(n, 0, kMaxStringChars); }

// Walks a text character by character, tracking how many characters lie before pos.
struct CharWalker {
  std::string_view s;
  size_t pos = 0;
  int64_t index = 0;
  void advanceTo(size_t target) {
    while (pos < target && pos < s.size()) {
      pos += charLen(s, pos);
      ++index;
    }
  }
};

// Next occurrence of needle (not empty) at a character boundary at or after w.pos; on success w stands
// on it and the byte offset is returned, else npos.
size_t findAtBoundary(std::string_view needle, CharWalker& w) {
  size_t from = w.pos;
  while (true) {
    const size_t hit = w.s.find(needle, from);
    if (hit == std::string_view::npos) return hit;
    w.advanceTo(hit);
    if (w.pos == hit) return hit;
    from = w.pos;  // the hit began inside a character; look on from the next boundary
  }
}

std::string repeatFill(char fill, int64_t n) { return std::string(static_cast<size_t>(n), fill); }

// Right-aligns body in length characters (body is ASCII), or length asterisks when it does not fit.
std::string alignNumber(const char* body, size_t n, int length) {
  const auto width = static_cast<size_t>(length);
  if (n > width) return std::string(width, '*');
  std::string out(width, ' ');
  std::memcpy(out.data() + (width - n), body, n);
  return out;
}

// Digits of an integer with decimals zeros after a point, into buf (from its end); returns the start.
char* formatInteger(int64_t value, int decimals, char* end) {
  char* p = end;
  for (int i = 0; i < decimals; ++i) *--p = '0';
  if (decimals > 0) *--p = '.';
  uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--p = static_cast<char>('0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  if (value < 0) *--p = '-';
  return p;
}

// The decimal text of a finite float rounded half away from zero to decimals places. Rounding works on
// the shortest text that reads back as the same double, so 2.675 rounds to 2.68 as the user expects,
// not to 2.67 as its binary value would.
std::string formatFloat(double value, int decimals) {
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  std::string digits(buf, res.ptr);
  size_t point = digits.find('.');
  std::string intPart = point == std::string::npos ? digits : digits.substr(0, point);
  std::string frac = point == std::string::npos ? std::string() : digits.substr(point + 1);
  bool roundUp = false;
  if (frac.size() > static_cast<size_t>(decimals)) {
    roundUp = frac[static_cast<size_t>(decimals)] >= '5';
    frac.resize(static_cast<size_t>(decimals));
  } else {
    frac.append(static_cast<size_t>(decimals) - frac.size(), '0');
  }
  std::string all = intPart + frac;
  if (roundUp) {  // carry from the last kept digit; "999" becomes "1000"
    size_t i = all.size();
    while (true) {
      if (i == 0) {
        all.insert(all.begin(), '1');
        break;
      }
      --i;
      if (all[i] != '9') {
        ++all[i];
        break;
      }
      all[i] = '0';
    }
  }
  const size_t intLen = all.size() - static_cast<size_t>(decimals);
  std::string out;
  const bool zero = all.find_first_not_of('0') == std::string::npos;
  if (value < 0 && !zero) out.push_back('-');  // no "-0.00"
  out.append(all, 0, intLen);
  if (decimals > 0) {
    out.push_back('.');
    out.append(all, intLen, std::string::npos);
  }
  return out;
}

// A float whose value is a whole number in this range goes the integer way.
constexpr double kExactInt = 9007199254740992.0;  // 2^53

struct StrForm {
  int length;
  int decimals;
};

StrForm strForm(bool isFloat, int length, int decimals) {
  // A width without decimals means no decimals, as STR(n, len) has always done.
  if (decimals < 0) decimals = (isFloat && length < 0) ? 2 : 0;
  decimals = std::min<int>(decimals, static_cast<int>(kMaxStringChars));
  if (length < 0) length = 10 + (decimals > 0 ? decimals + 1 : 0);
  length = static_cast<int>(std::min<int64_t>(length, kMaxStringChars));
  return {length, decimals};
}

// The number as text without padding, or "" when it is not finite.
std::string numberText(const Usual& number, int decimals) {
  char buf[32];
  char* end = buf + sizeof buf;
  if (number.isInteger() && decimals <= 8) {
    char* p = formatInteger(number.asInteger(), decimals, end);
    return std::string(p, end);
  }
  const double d = number.asFloat();
  if (!std::isfinite(d)) return std::string();
  if (decimals <= 8 && std::fabs(d) < kExactInt && d == std::trunc(d)) {
    char* p = formatInteger(static_cast<int64_t>(d), decimals, end);
    return std::string(p, end);
  }
  return formatFloat(d, decimals);
}

}  // namespace

size_t LEN(std::string_view s) {
  size_t n = 0;
  for (size_t pos = 0; pos < s.size(); pos += charLen(s, pos)) ++n;
  return n;
}

std::string LTRIM(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string RTRIM(std::string_view s) {
  const size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string TRIM(std::string_view s) { return RTRIM(s); }

std::string ALLTRIM(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string();
  const size_t last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

std::string PADR(std::string_view s, int64_t width, char fill) {
  width = clampCount(width);
  const size_t cut = skipChars(s, 0, width);
  const auto have = static_cast<int64_t>(LEN(s.substr(0, cut)));
  std::string out(s.substr(0, cut));
  out.append(static_cast<size_t>(width - have), fill);
  return out;
}

std::string PADL(std::string_view s, int64_t width, char fill) {
  width = clampCount(width);
  const size_t cut = skipChars(s, 0, width);
  const auto have = static_cast<int64_t>(LEN(s.substr(0, cut)));
  std::string out = repeatFill(fill, width - have);
  out.append(s.substr(0, cut));
  return out;
}

std::string PADC(std::string_view s, int64_t width, char fill) {
  width = clampCount(width);
  const size_t cut = skipChars(s, 0, width);
  const auto missing = width - static_cast<int64_t>(LEN(s.substr(0, cut)));
  std::string out = repeatFill(fill, missing / 2);
  out.append(s.substr(0, cut));
  out.append(static_cast<size_t>(missing - missing / 2), fill);
  return out;
}

std::string SUBSTR(std::string_view s, int64_t start, int64_t count) {
  if (count == 0) return std::string();
  size_t from;
  if (start > 0) {
    from = skipChars(s, 0, start - 1);
  } else if (start == 0) {
    from = 0;
  } else {  // counted from the end: -1 is the last character
    const auto len = static_cast<int64_t>(LEN(s));
    from = skipChars(s, 0, std::max<int64_t>(0, len + start));
  }
  if (count < 0) return std::string(s.substr(from));
  const size_t to = skipChars(s, from, count);
  return std::string(s.substr(from, to - from));
}

std::string LEFT(std::string_view s, int64_t count) {
  if (count <= 0) return std::string();
  return std::string(s.substr(0, skipChars(s, 0, count)));
}

std::string RIGHT(std::string_view s, int64_t count) {
  if (count <= 0) return std::string();
  const auto len = static_cast<int64_t>(LEN(s));
  if (count >= len) return std::string(s);
  return std::string(s.substr(skipChars(s, 0, len - count)));
}

int64_t AT(std::string_view needle, std::string_view haystack) {
  if (needle.empty()) return 0;
  CharWalker w{haystack};
  return findAtBoundary(needle, w) == std::string_view::npos ? 0 : w.index + 1;
}

int64_t RAT(std::string_view needle, std::string_view haystack) {
  if (needle.empty()) return 0;
  CharWalker w{haystack};
  int64_t last = 0;
  while (w.pos < haystack.size() && findAtBoundary(needle, w) != std::string_view::npos) {
    last = w.index + 1;
    w.advanceTo(w.pos + 1);
  }
  return last;
}

std::string STRTRAN(std::string_view s, std::string_view search, std::string_view replace) {
  return STRTRAN(s, search, replace, 1, -1);
}

std::string STRTRAN(std::string_view s, std::string_view search, std::string_view replace, int64_t start,
                    int64_t count) {
  if (search.empty() || count == 0) return std::string(s);
  std::string out;
  CharWalker w{s};
  size_t copied = 0;
  int64_t seen = 0, replaced = 0;
  while ((count < 0 || replaced < count) && findAtBoundary(search, w) != std::string_view::npos) {
    const size_t end = w.pos + search.size();
    if (++seen >= start) {
      out.append(s.substr(copied, w.pos - copied));
      out.append(replace);
      copied = end;
      ++replaced;
    }
    w.advanceTo(end);
  }
  out.append(s.substr(copied));
  return out;
}

std::string STUFF(std::string_view s, int64_t start, int64_t remove, std::string_view insert) {
  const size_t from = skipChars(s, 0, std::max<int64_t>(start, 1) - 1);
  const size_t to = skipChars(s, from, std::max<int64_t>(remove, 0));
  std::string out(s.substr(0, from));
  out.append(insert);
  out.append(s.substr(to));
  return out;
}

// Case mapping. Every pair of code page 1252 letters is two bytes in UTF-8, so the mapping changes
// bytes in place and never the length: U+00C0-U+00DE <-> U+00E0-U+00FE (C3 xx, except × and ÷), and
// the pairs below. ß and µ have no partner in the code page and stay as they are.
namespace {

struct CasePair {
  unsigned char lowerLead, lowerTail, upperLead, upperTail;
};
constexpr CasePair kCasePairs[] = {
    {0xC3, 0xBF, 0xC5, 0xB8},  // ÿ Ÿ
    {0xC5, 0xA1, 0xC5, 0xA0},  // š Š
    {0xC5, 0x93, 0xC5, 0x92},  // œ Œ
    {0xC5, 0xBE, 0xC5, 0xBD},  // ž Ž
};

std::string changeCase(std::string_view s, bool toUpper) {
  std::string out(s);
  const char asciiFrom = toUpper ? 'a' : 'A';
  const int asciiDelta = toUpper ? -32 : 32;
  const unsigned char latinFrom = toUpper ? 0xA0 : 0x80;  // second byte after C3
  const int latinDelta = toUpper ? -0x20 : 0x20;
  const size_t n = out.size();
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c < 0x80) {
      if (c >= asciiFrom && c <= asciiFrom + 25) out[i] = static_cast<char>(c + asciiDelta);
      continue;
    }
    if ((c != 0xC3 && c != 0xC5) || i + 1 >= n) continue;
    const auto d = static_cast<unsigned char>(out[i + 1]);
    if ((d & 0xC0) != 0x80) continue;  // a stray lead byte: the next byte is a character of its own
    if (c == 0xC3 && d >= latinFrom && d <= latinFrom + 0x1E && d != latinFrom + 0x17) {
      out[i + 1] = static_cast<char>(d + latinDelta);
    } else {
      for (const CasePair& p : kCasePairs) {
        const unsigned char fromLead = toUpper ? p.lowerLead : p.upperLead;
        const unsigned char fromTail = toUpper ? p.lowerTail : p.upperTail;
        if (c == fromLead && d == fromTail) {
          out[i] = static_cast<char>(toUpper ? p.upperLead : p.lowerLead);
          out[i + 1] = static_cast<char>(toUpper ? p.upperTail : p.lowerTail);
          break;
        }
      }
    }
    ++i;
  }
  return out;
}

}  // namespace

std::string UPPER(std::string_view s) { return changeCase(s, true); }
std::string LOWER(std::string_view s) { return changeCase(s, false); }

namespace {

// The first character of s (s not empty).
std::string_view firstChar(std::string_view s) { return s.substr(0, charLen(s, 0)); }

bool isOwnLower(std::string_view c) { return c == "ß" || c == "µ"; }

}  // namespace

bool ISUPPER(std::string_view s) {
  if (s.empty()) return false;
  const std::string_view c = firstChar(s);
  return LOWER(c) != c;
}

bool ISLOWER(std::string_view s) {
  if (s.empty()) return false;
  const std::string_view c = firstChar(s);
  return UPPER(c) != c || isOwnLower(c);
}

bool ISALPHA(std::string_view s) {
  if (s.empty()) return false;
  const std::string_view c = firstChar(s);
  return ISUPPER(c) || ISLOWER(c) || c == "ª" || c == "º";
}

bool ISDIGIT(std::string_view s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

int64_t ASC(std::string_view s) {
  if (s.empty()) return 0;
  char32_t cp = 0;
  utf8CharAt(s, 0, &cp);
  const int byte = codePointToCp1252(cp);
  return byte >= 0 ? byte : static_cast<int64_t>(cp);
}

std::string CHR(int64_t n) {
  std::string out;
  appendUtf8(out, cp1252ToCodePoint(static_cast<unsigned char>(((n % 256) + 256) % 256)));
  return out;
}

std::string SPACE(int64_t count) { return std::string(static_cast<size_t>(clampCount(count)), ' '); }

std::string REPLICATE(std::string_view s, int64_t count) {
  if (s.empty() || count <= 0) return std::string();
  count = std::min<int64_t>(count, kMaxStringChars / static_cast<int64_t>(s.size()));
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) out.append(s);
  return out;
}

std::string STR(const Usual& number, int length, int decimals) {
  if (!number.isNumber()) return std::string();
  const StrForm f = strForm(number.isFloat(), length, decimals);
  // "0." and the decimals alone would not fit.
  if (f.decimals > 0 && f.decimals + 2 > f.length) return std::string(static_cast<size_t>(f.length), '*');
  const std::string body = numberText(number, f.decimals);
  if (body.empty()) return std::string(static_cast<size_t>(f.length), '*');
  return alignNumber(body.data(), body.size(), f.length);
}

std::string STR(double number, int length, int decimals) { return STR(Usual(number), length, decimals); }

std::string STRZERO(const Usual& number, int length, int decimals) {
  std::string s = STR(number, length, decimals);
  if (s.find('*') != std::string::npos) return s;
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return s;
  const bool negative = s[first] == '-';
  std::fill(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(first), '0');
  if (negative) {
    s[first] = '0';
    s[0] = '-';
  }
  return s;
}

std::string NTRIM(const Usual& number) {
  if (!number.isNumber()) return std::string();
  const StrForm f = strForm(number.isFloat(), -1, -1);
  return numberText(number, f.decimals);
}

Usual ROUND(const Usual& number, int decimals) {
  if (number.isInteger()) {
    const int64_t v = number.asInteger();
    if (decimals >= 0) return number;
    if (decimals < -18) return Usual(int64_t{0});
    int64_t p = 1;
    for (int i = 0; i < -decimals; ++i) p *= 10;
    const int64_t q = v / p, rem = v % p;
    const int64_t half = (rem < 0 ? -rem : rem) * 2 >= p ? (v < 0 ? -1 : 1) : 0;
    const int64_t units = q + half;
    if ((units < 0 ? -units : units) <= INT64_MAX / p) return Usual(units * p);
    return Usual(static_cast<double>(units) * static_cast<double>(p));  // beyond the integer range
  }
  if (!number.isFloat()) return Usual(int64_t{0});
  const double d = number.asFloat();
  if (!std::isfinite(d)) return number;
  if (decimals < -308) return Usual(0.0);  // rounds to a power of ten beyond every double
  decimals = std::min(decimals, 400);      // beyond that the value stays as it is
  if (decimals < 0) {
    const double scale = std::pow(10.0, -decimals);
    return Usual(std::round(d / scale) * scale);
  }
  const std::string text = formatFloat(d, std::min(decimals, 350));
  double r = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), r);
  return Usual(r);
}

Usual VAL(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  const size_t start = i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  const size_t intFrom = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  const size_t intDigits = i - intFrom;
  bool point = false;
  size_t fracDigits = 0;
  if (i < s.size() && s[i] == '.') {
    point = true;
    ++i;
    const size_t fracFrom = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    fracDigits = i - fracFrom;
  }
  if (intDigits + fracDigits == 0) return Usual(int64_t{0});
  const bool negative = s[start] == '-';
  if (!point && intDigits <= 18) {
    int64_t v = 0;
    for (size_t k = intFrom; k < intFrom + intDigits; ++k) v = v * 10 + (s[k] - '0');
    return Usual(negative ? -v : v);
  }
  // from_chars reads neither a leading '+' nor a lone point; it gets the digits and point only.
  std::string text(s.substr(intFrom, i - intFrom));
  if (intDigits == 0) text.insert(text.begin(), '0');
  double d = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return Usual(negative ? -d : d);
}

std::string ASSTRING(const Usual& value) {
  switch (value.type()) {
    case UsualType::Nil: return "NIL";
    case UsualType::String: return value.asString();
    case UsualType::Integer:
    case UsualType::Float: return NTRIM(value);
    case UsualType::Date: return DTOC(value.asDate());
    case UsualType::Logic: return value.asLogic() ? ".T." : ".F.";
    case UsualType::Array: return "{[" + std::to_string(value.arrayLength()) + "]}";
    case UsualType::Symbol: return value.asSymbol().name();
    case UsualType::Object: {
      const ObjectRef o = value.asObject();
      return "{" + (o ? std::string(o->className()) : std::string()) + "}";
    }
  }
  return std::string();
}

}  // namespace mv::platform
