// Date and number texts in the program's conventions (German: day.month.year, decimal comma).
#include "core/startup/conventions.h"

#include <charconv>
#include <cmath>
#include <string>

#include <mutex>

#include "core/settings/globals.h"
#include "core/common/utilities.h"
#include "platform/runtime/strings.h"
#include "platform/table/table_settings.h"

namespace mv {

using platform::isPathSeparator;

namespace {

struct DefaultFolder {
  std::mutex mutex;
  std::string folder;
};

DefaultFolder& defaultFolderState() {
  static DefaultFolder* d = new DefaultFolder;
  return *d;
}

}  // namespace

std::string defaultFolder() {
  DefaultFolder& d = defaultFolderState();
  std::lock_guard lock(d.mutex);
  return d.folder;
}

void setDefaultFolder(std::string_view folder) {
  std::string f = platform::ALLTRIM(folder);
  // Drop trailing separators, but keep a lone root ("/" or "C:\").
  while (f.size() > 1 && isPathSeparator(f.back()) && !(f.size() == 3 && f[1] == ':')) f.pop_back();
  platform::setTableDefaultFolder(f);  // bare table names open there
  DefaultFolder& d = defaultFolderState();
  std::lock_guard lock(d.mutex);
  d.folder = std::move(f);
}

void setDataFolder(std::string_view folder) {
  std::string withSep = CHECKPATH(folder);
  SETGLOBAL(key::CDATPFAD, withSep);
  setDefaultFolder(withSep);
}

std::string dateToText(platform::Date d) { return d.isEmpty() ? std::string() : platform::DTOC(d); }

platform::Date textToDate(std::string_view text) {
  std::string t = platform::ALLTRIM(text);
  if (t.empty()) return platform::Date();
  return platform::CTOD(t);
}

std::string numberToText(double value, int decimals, bool thousands) {
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  if (!std::isfinite(value)) return "0";
  // Round half away from zero on the scaled magnitude, then place the comma by hand: the C library's
  // formatting follows the process locale, which the GUI may have changed.
  std::string sign = value < 0 ? "-" : "";
  std::string whole, fraction;
  double scaled = std::round(std::fabs(value) * std::pow(10.0, decimals));
  if (scaled < 9e18) {
    std::string digits = std::to_string(static_cast<unsigned long long>(scaled));
    const size_t d = static_cast<size_t>(decimals);
    if (digits.size() <= d) digits = std::string(d + 1 - digits.size(), '0') + digits;
    whole = digits.substr(0, digits.size() - d);
    fraction = digits.substr(digits.size() - d);
  } else {
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, decimals);
    std::string_view raw(buf, static_cast<size_t>(res.ptr - buf));
    size_t point = raw.find('.');
    whole = std::string(raw.substr(0, point));
    if (point != std::string_view::npos) fraction = std::string(raw.substr(point + 1));
  }
  if (thousands) {
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
      if (i > 0 && (whole.size() - i) % 3 == 0) grouped += '.';
      grouped += whole[i];
    }
    whole = grouped;
  }
  // "-0,0" reads oddly: a value that rounds to zero carries no sign.
  if (whole.find_first_not_of("0.") == std::string::npos &&
      fraction.find_first_not_of('0') == std::string::npos) {
    sign.clear();
  }
  std::string out = sign;
  out.append(whole);
  if (!fraction.empty()) out.append(",").append(fraction);
  return out;
}

double textToNumber(std::string_view text) {
  std::string t = platform::ALLTRIM(text);
  std::string plain;  // the number in the C form "-1234.5", for a locale-independent conversion
  size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    if (t[i] == '-') plain += '-';
    ++i;
  }
  bool digits = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      plain += c;
      digits = true;
    } else if (c != '.') {
      break;
    }
  }
  if (i < t.size() && t[i] == ',') {
    plain += '.';
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      plain += t[i];
      digits = true;
    }
  }
  if (!digits) return 0;
  double v = 0;
  std::from_chars(plain.data(), plain.data() + plain.size(), v);
  return v;
}

}  // namespace mv
