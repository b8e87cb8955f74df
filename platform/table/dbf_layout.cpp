// Field conversion between record bytes (code page 1252, xBase forms) and Usual values.
#include "platform/table/dbf_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/runtime/codepage.h"
#include "platform/table/failure.h"
#include "platform/table/file_io.h"

namespace mv::platform {
namespace {

int64_t readLe(const char* p, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  if (n < 8 && (v >> (8 * n - 1)) & 1) v |= ~uint64_t{0} << (8 * n);  // sign-extend
  return static_cast<int64_t>(v);
}

void writeLe(char* p, int n, uint64_t v) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string_view trimmed(const char* p, size_t n) {
  size_t b = 0, e = n;
  while (b < e && (p[b] == ' ' || p[b] == '\0')) ++b;
  while (e > b && (p[e - 1] == ' ' || p[e - 1] == '\0')) --e;
  return std::string_view(p + b, e - b);
}

// The number in an N or F field; nil-free: blanks or garbage read as 0.
Usual decodeNumber(const char* p, size_t n, int decimals) {
  std::string_view t = trimmed(p, n);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  bool integral = decimals == 0 && t.find_first_of(".eE") == std::string_view::npos;
  if (integral) {
    int64_t v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec == std::errc() && r.ptr == t.data() + t.size()) return Usual(v);
    if (t.empty()) return Usual(int64_t{0});
  }
  double d = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), d);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(d)) d = 0;
  if (integral && d == 0) return Usual(int64_t{0});
  return Usual(d);
}

constexpr int64_t kJulian2000 = 2451545;  // the Julian day number of 1 January 2000

Date dateFromJdn(int64_t jdn) {
  if (jdn <= 0) return Date();
  static const int64_t offset = Date::fromYmd(2000, 1, 1).julian() - kJulian2000;
  return Date::fromJulian(jdn + offset);
}

int64_t jdnFromDate(Date d) {
  if (d.isEmpty()) return 0;
  static const int64_t offset = Date::fromYmd(2000, 1, 1).julian() - kJulian2000;
  return d.julian() - offset;
}

Status typeError(const DbfField& f) {
  return Status::error("Falscher Datentyp für das Feld " + f.name + ".", 0, kSubDataType);
}

// text right-aligned in length characters, or asterisks when it is longer.
std::string fitRight(const std::string& text, int length, FieldFit* fit) {
  if (static_cast<int>(text.size()) > length) {
    if (fit) *fit = FieldFit::Overflow;
    return std::string(static_cast<size_t>(length), '*');
  }
  if (fit) *fit = FieldFit::Exact;
  std::string out(static_cast<size_t>(length) - text.size(), ' ');
  out.append(text);
  return out;
}

std::string formatInteger(int64_t v, int length, int decimals, FieldFit* fit) {
  std::string digits = std::to_string(v);
  if (decimals > 0) {
    digits.push_back('.');
    digits.append(static_cast<size_t>(decimals), '0');
  }
  return fitRight(digits, length, fit);
}

}  // namespace

std::string formatNumber(double number, int length, int decimals, FieldFit* fit) {
  if (!std::isfinite(number) || std::fabs(number) >= 1e18) {
    if (fit) *fit = FieldFit::Overflow;
    return std::string(static_cast<size_t>(length), '*');
  }
  double scale = std::pow(10.0, decimals);
  double scaled = number * scale;
  // Half away from zero, with a nudge for values such as 2.675 whose binary form lies just below.
  scaled = std::round(scaled + std::copysign(std::fabs(scaled) * 4e-16, scaled));
  if (std::fabs(scaled) >= 9.2e18) {
    if (fit) *fit = FieldFit::Overflow;
    return std::string(static_cast<size_t>(length), '*');
  }
  int64_t units = static_cast<int64_t>(scaled);
  if (decimals == 0) return formatInteger(units, length, 0, fit);
  bool negative = units < 0;
  uint64_t mag = negative ? static_cast<uint64_t>(-(units + 1)) + 1 : static_cast<uint64_t>(units);
  uint64_t div = 1;
  for (int i = 0; i < decimals; ++i) div *= 10;
  std::string frac = std::to_string(mag % div);
  frac.insert(0, static_cast<size_t>(decimals) - frac.size(), '0');
  std::string text = negative ? "-" : "";
  text.append(std::to_string(mag / div));
  text.push_back('.');
  text.append(frac);
  return fitRight(text, length, fit);
}

int DbfLayout::fieldPos(std::string_view name) const {
  std::string key = foldName(name);
  while (!key.empty() && key.back() == ' ') key.pop_back();
  auto it = byName_.find(key);
  return it == byName_.end() ? 0 : it->second;
}

void DbfLayout::assign(std::vector<DbfField> fields, uint16_t recordLength, const DbfField* nullFlags) {
  fields_ = std::move(fields);
  recordLength_ = recordLength;
  byName_.clear();
  hasMemo_ = false;
  nullFlagsOffset_ = nullFlags ? static_cast<int>(nullFlags->offset) : -1;
  nullFlagsLength_ = nullFlags ? nullFlags->length : 0;
  int bit = 0;
  for (size_t i = 0; i < fields_.size(); ++i) {
    DbfField& f = fields_[i];
    byName_.emplace(foldName(f.name), static_cast<int>(i + 1));
    if (f.type == 'M') hasMemo_ = true;
    if (nullFlags) {
      if (f.type == 'V' || f.type == 'Q') f.varBit = bit++;
      if (f.flags & 0x02) f.nullBit = bit++;
    }
  }
}

std::string DbfLayout::blankRecord() const {
  std::string image(recordLength_, ' ');
  if (nullFlagsOffset_ >= 0)
    std::memset(image.data() + nullFlagsOffset_, 0, static_cast<size_t>(nullFlagsLength_));
  for (const DbfField& f : fields_) {
    // Binary columns hold zero bytes when empty.
    if (f.type == 'I' || f.type == 'B' || f.type == 'Y' || f.type == 'T' ||
        (f.type == 'M' && f.length == 4))
      std::memset(image.data() + f.offset, 0, f.length);
  }
  return image;
}

bool DbfLayout::isNull(const DbfField& f, const char* image) const {
  if (f.nullBit < 0 || nullFlagsOffset_ < 0 || f.nullBit >= nullFlagsLength_ * 8) return false;
  unsigned char byte = static_cast<unsigned char>(image[nullFlagsOffset_ + f.nullBit / 8]);
  return (byte >> (f.nullBit % 8)) & 1;
}

bool DbfLayout::appendText(int pos1, const char* image, std::string& out) const {
  const DbfField& f = field(pos1);
  if (f.type != 'C' || isNull(f, image)) return false;
  const char* p = image + f.offset;
  out.reserve(out.size() + f.length);
  for (size_t i = 0; i < f.length; ++i) {
    const auto b = static_cast<unsigned char>(p[i]);
    if (b < 0x80) out.push_back(static_cast<char>(b));
    else appendUtf8(out, cp1252ToCodePoint(b));
  }
  return true;
}

Usual DbfLayout::decode(int pos1, const char* image) const {
  const DbfField& f = field(pos1);
  const char* p = image + f.offset;
  const size_t n = f.length;
  if (isNull(f, image)) return Usual();
  switch (f.type) {
    case 'C':
      return Usual(cp1252ToUtf8(std::string_view(p, n)));
    case 'V': {
      size_t len = n;
      if (f.varBit >= 0 && nullFlagsOffset_ >= 0 && f.varBit < nullFlagsLength_ * 8) {
        unsigned char byte = static_cast<unsigned char>(image[nullFlagsOffset_ + f.varBit / 8]);
        if ((byte >> (f.varBit % 8)) & 1) len = std::min<size_t>(static_cast<unsigned char>(p[n - 1]), n - 1);
      }
      std::string_view s(p, len);
      size_t nul = s.find('\0');
      return Usual(cp1252ToUtf8(s.substr(0, nul)));
    }
    case 'N':
    case 'F':
      return decodeNumber(p, n, f.decimals);
    case 'D':
      return Usual(STOD(std::string_view(p, n)));
    case 'L':
      return Usual(p[0] == 'T' || p[0] == 't' || p[0] == 'Y' || p[0] == 'y');
    case 'I':
      return n == 4 ? Usual(readLe(p, 4)) : Usual(int64_t{0});
    case 'B':
      if (n == 8) {
        double d;
        uint64_t bits = static_cast<uint64_t>(readLe(p, 8));
        std::memcpy(&d, &bits, 8);
        return Usual(std::isfinite(d) ? d : 0.0);
      }
      return Usual();
    case 'Y':
      return n == 8 ? Usual(static_cast<double>(readLe(p, 8)) / 10000.0) : Usual(0.0);
    case 'T':
      return n == 8 ? Usual(dateFromJdn(readLe(p, 4))) : Usual(Date());
    default:
      return Usual();
  }
}

Status DbfLayout::encode(int pos1, const Usual& value, char* image, FieldFit* fit) const {
  const DbfField& f = field(pos1);
  char* p = image + f.offset;
  const size_t n = f.length;
  if (fit) *fit = FieldFit::Exact;
  if (value.isNil()) {
    std::string blank = blankRecord();
    std::memcpy(p, blank.data() + f.offset, n);
    return Status::ok();
  }
  switch (f.type) {
    case 'C': {
      if (!value.isString()) return typeError(f);
      const std::string& text = value.asString();
      if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // ASCII is the same in code page 1252: the text goes in as it is, without a converted copy
        const size_t m = std::min(text.size(), n);
        if (fit && text.size() > n && text.find_first_not_of(' ', n) != std::string::npos) *fit = FieldFit::Cut;
        std::memcpy(p, text.data(), m);
        std::memset(p + m, ' ', n - m);
        return Status::ok();
      }
      std::string bytes = utf8ToCp1252(text);
      if (bytes.size() > n) {
        if (fit && bytes.find_first_not_of(' ', n) != std::string::npos) *fit = FieldFit::Cut;
        bytes.resize(n);
      }
      std::memcpy(p, bytes.data(), bytes.size());
      std::memset(p + bytes.size(), ' ', n - bytes.size());
      return Status::ok();
    }
    case 'N':
    case 'F': {
      if (!value.isNumber()) return typeError(f);
      std::string text = value.isInteger() ? formatInteger(value.asInteger(), static_cast<int>(n), f.decimals, fit)
                                           : formatNumber(value.asFloat(), static_cast<int>(n), f.decimals, fit);
      std::memcpy(p, text.data(), n);
      return Status::ok();
    }
    case 'D': {
      if (!value.isDate()) return typeError(f);
      std::string text = DTOS(value.asDate());
      text.resize(n, ' ');
      std::memcpy(p, text.data(), n);
      return Status::ok();
    }
    case 'L':
      if (!value.isLogic()) return typeError(f);
      p[0] = value.asLogic() ? 'T' : 'F';
      return Status::ok();
    case 'I': {
      if (!value.isNumber() || n != 4) return typeError(f);
      double d = value.isInteger() ? static_cast<double>(value.asInteger()) : std::round(value.asFloat());
      if (d < -2147483648.0 || d > 2147483647.0)
        return Status::error("Der Wert passt nicht in das Feld " + f.name + ".", 0, kSubDataWidth);
      writeLe(p, 4, static_cast<uint64_t>(static_cast<int64_t>(d)));
      return Status::ok();
    }
    case 'B': {
      if (!value.isNumber() || n != 8) return typeError(f);
      double d = value.asFloat();
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      writeLe(p, 8, bits);
      return Status::ok();
    }
    case 'Y': {
      if (!value.isNumber() || n != 8) return typeError(f);
      double units = std::round(value.asFloat() * 10000.0);
      if (!(std::fabs(units) < 9.2e18))
        return Status::error("Der Wert passt nicht in das Feld " + f.name + ".", 0, kSubDataWidth);
      writeLe(p, 8, static_cast<uint64_t>(static_cast<int64_t>(units)));
      return Status::ok();
    }
    case 'T': {
      if (!value.isDate() || n != 8) return typeError(f);
      writeLe(p, 4, static_cast<uint64_t>(jdnFromDate(value.asDate())));
      writeLe(p + 4, 4, 0);
      return Status::ok();
    }
    default:
      return typeError(f);
  }
}

uint32_t DbfLayout::memoBlock(int pos1, const char* image) const {
  const DbfField& f = field(pos1);
  const char* p = image + f.offset;
  if (f.length == 4) return static_cast<uint32_t>(readLe(p, 4));
  std::string_view t = trimmed(p, f.length);
  uint32_t v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return (r.ec == std::errc() && r.ptr == t.data() + t.size()) ? v : 0;
}

void DbfLayout::setMemoBlock(int pos1, char* image, uint32_t block) const {
  const DbfField& f = field(pos1);
  char* p = image + f.offset;
  if (f.length == 4) {
    writeLe(p, 4, block);
    return;
  }
  std::string text = block == 0 ? std::string() : std::to_string(block);
  if (text.size() > f.length) text.clear();
  std::memset(p, ' ', f.length);
  std::memcpy(p + f.length - text.size(), text.data(), text.size());
}

}  // namespace mv::platform
