/*
 * Formats a message in one pass from left to right, copying plain characters and replacing escapes
 * and percent conversions. The main loop parses each conversion into a Conversion record, takes
 * the next argument number and hands both to convert, which treats texts and numbers apart.
 * Numbers are first cut to the integer width their letter asks for and kept as prefix and digits
 * until the padding is done. No state outlives a call, apart from a constant empty array that
 * stands in for arguments that are no array.
 */
#include "utility/qorsprintf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/runtime/strings.h"
#include "utility/value2hex.h"

namespace mv {

using platform::Usual;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the leading number of text (blanks in front skipped, one sign among the digits) and
// how many characters it took; {0, blanks} when there is no number.
struct Prefix {
  int64_t value = 0;
  size_t length = 0;
};

// Signs and digits are consumed even when they no longer change the value: "5-3" gives value 5 and
// length 3.
Prefix numberPrefix(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool signSeen = false, negative = false, inDigits = false;
  int64_t value = 0;
  bool valueDone = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-' || c == '+') {
      if (signSeen) break;
      signSeen = true;
      // A sign after the first digits ends the number's value, but still belongs to the prefix.
      if (inDigits) valueDone = true;
      else negative = c == '-';
      continue;
    }
    if (!isDigit(c)) break;
    inDigits = true;
    // The limit keeps the value below 1000000000, so it cannot overflow; further digits are
    // skipped but still count in the length.
    if (!valueDone && value < 100000000) value = value * 10 + (c - '0');
  }
  return {negative ? -value : value, i};
}

// Brings an argument to 64 bits; the cut to 16 or 32 bits follows in numberText. Texts go through
// VAL and then through this function again.
int64_t wholeNumber(const Usual& u) {
  if (u.isInteger()) return u.asInteger();
  if (u.isFloat()) {
    const double d = std::trunc(u.asFloat());
    if (!std::isfinite(d)) return 0;
    // The bounds lie just inside the int64_t range, because casting a double outside that range is
    // undefined. Infinity and NaN were already turned into 0.
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
  }
  if (u.isString()) return wholeNumber(platform::VAL(u.asString()));
  return 0;
}

struct Conversion {
  bool left = false;
  bool alternate = false;
  char pad = ' ';
  int64_t width = 0;
  // Zero also stands for a precision that was not given; the code does not tell the two apart.
  int64_t precision = 0;
  bool longForm = false;
  char letter = 0;
};

// A number as its sign (or "0x") and its digits, so that zeros can go between them.
struct NumberText {
  std::string prefix;
  std::string digits;
};

// The casts go through the unsigned type to keep just the low bits. So 40000 with d gives -25536,
// and with ld it stays 40000; 4294967295 gives -1 with u and stays whole with lu.
NumberText numberText(const Conversion& c, const Usual& argument) {
  const int64_t v = wholeNumber(argument);
  NumberText t;
  int64_t value = 0;
  switch (c.letter) {
    case 'd':
    case 'i':
      value = c.longForm ? int64_t{static_cast<int32_t>(static_cast<uint32_t>(v))}
                         : int64_t{static_cast<int16_t>(static_cast<uint16_t>(v))};
      break;
    case 'u':
      value = c.longForm ? int64_t{static_cast<uint32_t>(v)} : int64_t{static_cast<int32_t>(static_cast<uint32_t>(v))};
      break;
    default: {  // x, X
      t.digits = shortHex(static_cast<uint32_t>(v));
      // Unlike in C, the prefix also goes in front of zero, so "%#x" of 0 gives "0x0".
      if (c.alternate) t.prefix = "0x";
      return t;
    }
  }
  if (value < 0) t.prefix = "-";
  // value has 64 bits, so negating the smallest 32-bit number does not overflow.
  t.digits = std::to_string(value < 0 ? -value : value);
  return t;
}

std::string convert(const Conversion& c, const Usual& argument) {
  if (c.letter == 'c' || c.letter == 's') {
    std::string text = platform::ASSTRING(argument);
    if (c.letter == 'c') text = platform::LEFT(text, 1);
    if (c.precision > 0) text = platform::LEFT(text, c.precision);
    // LEN counts characters where size() would count bytes, so a text with umlauts is padded to
    // the same visible width as one without.
    const int64_t length = static_cast<int64_t>(platform::LEN(text));
    if (c.width <= length) return text;
    const std::string fill(static_cast<size_t>(std::min(c.width, platform::kMaxStringChars) - length),
                           c.left ? ' ' : c.pad);
    return c.left ? text + fill : fill + text;
  }
  NumberText t = numberText(c, argument);
  const int64_t precision = std::min(c.precision, platform::kMaxStringChars);
  // Precision zeros join the digits before the width is looked at: "%6.3d" of 7 becomes "007" and
  // then three blanks and "007". The prefix does not count, so "%.3d" of -7 gives "-007".
  if (precision > static_cast<int64_t>(t.digits.size())) {
    t.digits.insert(0, static_cast<size_t>(precision) - t.digits.size(), '0');
  }
  std::string text = t.prefix + t.digits;
  const int64_t width = std::min(c.width, platform::kMaxStringChars);
  if (width > static_cast<int64_t>(text.size())) {
    const size_t fill = static_cast<size_t>(width) - text.size();
    // Left alignment is tested first and therefore wins over zero padding; zeros behind the digits
    // would change the number.
    if (c.left) text.append(fill, ' ');
    else if (c.pad == '0') text = t.prefix + std::string(fill, '0') + t.digits;
    else text.insert(0, fill, ' ');
  }
  // Runs over the finished text, so the prefix changes too: "%#X" of 255 gives "0XFF".
  if (c.letter == 'X') text = platform::UPPER(text);
  return text;
}

// Must agree with the switch in numberText: a number letter added here without a case there would
// be printed as hexadecimal.
bool readsArgument(char letter) {
  switch (letter) {
    case 'c': case 's': case 'd': case 'i': case 'u': case 'x': case 'X': return true;
    default: return false;
  }
}

// The text of a conversion that reads no argument (o, b, any other letter): empty, padded to the width.
std::string emptyConversion(const Conversion& c) {
  return std::string(static_cast<size_t>(std::clamp<int64_t>(c.width, 0, platform::kMaxStringChars)),
                     c.left ? ' ' : c.pad);
}

void appendEscape(std::string& out, char e) {
  switch (e) {
    case 'a': break;
    case 'b': out += '\b'; break;
    case 'f': out += '\f'; break;
    case 'n': out += "\r\n"; break;
    case 'r': out += '\r'; break;
    case 't': out += '\t'; break;
    case 'v': out += '\v'; break;
    case '\\': case '\'': case '"': case '?': out += e; break;
    default:
      out += '\\';
      out += e;
  }
}

}  // namespace

std::string QORSPRINTF(std::string_view format, const platform::UsualArray& arguments) {
  if (arguments.empty()) return std::string(format);
  std::string out;
  // Counts each conversion, including those that read nothing: "%o%s" with the arguments a and b
  // gives "b".
  size_t used = 0;  // argument numbers used up
  size_t i = 0;
  const size_t n = format.size();
  while (i < n) {
    const char ch = format[i];
    if (ch == '\\') {
      if (i + 1 >= n) {
        out += '\\';
        break;
      }
      appendEscape(out, format[i + 1]);
      i += 2;
      continue;
    }
    if (ch != '%') {
      out += ch;
      ++i;
      continue;
    }
    if (i + 1 < n && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    const size_t start = i;
    size_t j = i + 1;
    Conversion c;
    if (j < n && format[j] == '-') { c.left = true; ++j; }
    if (j < n && format[j] == '#') { c.alternate = true; ++j; }
    // The zero is not skipped here. It is read again as the first digit of the width, which does
    // no harm: "05" is still 5.
    if (j < n && format[j] == '0') c.pad = '0';
    if (j < n && isDigit(format[j])) {
      // Just the value is used. The prefix could run on over a sign, as in "%5-d", so the loop
      // below moves j over the digits alone.
      const Prefix p = numberPrefix(format.substr(j));
      c.width = p.value;
      while (j < n && isDigit(format[j])) ++j;
    }
    if (j < n && format[j] == '.') {
      const Prefix p = numberPrefix(format.substr(j + 1));
      c.precision = p.value;
      // Here the whole prefix is skipped, with its blanks and sign. A point without a number gives
      // precision 0, and a negative precision has no effect in convert.
      j += 1 + p.length;
    }
    if (j < n && format[j] == 'l') { c.longForm = true; ++j; }
    if (j >= n) {
      out.append(format.substr(start));
      break;
    }
    c.letter = format[j];
    ++used;
    if (readsArgument(c.letter)) {
      // The rest is appended from the percent sign on, with its escapes untouched: "%s %s" with
      // the one argument a gives "a %s".
      if (used > arguments.size()) {
        out.append(format.substr(start));
        break;
      }
      out += convert(c, arguments[used - 1]);
    } else {
      out += emptyConversion(c);
    }
    i = j + 1;
  }
  return out;
}

std::string QORSPRINTF(std::string_view format, const Usual& arguments) {
  static const platform::UsualArray kNone;
  // A value that is no array leads to the empty array, and so to the unchanged format.
  const platform::ArrayRef array = arguments.isArray() ? arguments.asArray() : nullptr;
  return QORSPRINTF(format, array ? *array : kNone);
}

}  // namespace mv
