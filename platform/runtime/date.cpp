// Date arithmetic on Julian day numbers (proleptic Gregorian calendar) and the xBase text forms.
#include "platform/runtime/date.h"

#include <chrono>
#include <cstdio>

namespace mv::platform {
namespace {

int64_t toJulian(int y, int m, int d) {
  int64_t a = (14 - m) / 12;
  int64_t yy = y + 4800 - a;
  int64_t mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

void fromJulianDay(int64_t j, int& y, int& m, int& d) {
  int64_t a = j + 32044;
  int64_t b = (4 * a + 3) / 146097;
  int64_t c = a - 146097 * b / 4;
  int64_t dd = (4 * c + 3) / 1461;
  int64_t e = c - 1461 * dd / 4;
  int64_t mm = (5 * e + 2) / 153;
  d = static_cast<int>(e - (153 * mm + 2) / 5 + 1);
  m = static_cast<int>(mm + 3 - 12 * (mm / 10));
  y = static_cast<int>(100 * b + dd - 4800 + mm / 10);
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The value of a run of digits; -1 for more than nine digits, which no part of a date has (a longer
// text from outside would overflow an int).
int toInt(std::string_view s) {
  if (s.size() > 9) return -1;
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

Date Date::fromYmd(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return Date();
  return Date(toJulian(year, month, day));
}

Date Date::fromJulian(int64_t julianDay) {
  if (julianDay < toJulian(1, 1, 1) || julianDay > toJulian(9999, 12, 31)) return Date();
  return Date(julianDay);
}

Date Date::today() {
  auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int Date::year() const {
  if (isEmpty()) return 0;
  int y, m, d;
  fromJulianDay(julian_, y, m, d);
  return y;
}

int Date::month() const {
  if (isEmpty()) return 0;
  int y, m, d;
  fromJulianDay(julian_, y, m, d);
  return m;
}

int Date::day() const {
  if (isEmpty()) return 0;
  int y, m, d;
  fromJulianDay(julian_, y, m, d);
  return d;
}

int Date::dayOfWeek() const {
  if (isEmpty()) return 0;
  // JDN 0 was a Monday; DOW counts Sunday as 1.
  return static_cast<int>((julian_ + 1) % 7) + 1;
}

Date Date::addDays(int64_t days) const {
  if (isEmpty()) return *this;
  int64_t moved = 0;
  if (__builtin_add_overflow(julian_, days, &moved)) return Date();
  return fromJulian(moved);
}

std::string DTOS(Date d) {
  if (d.isEmpty()) return std::string(8, ' ');
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
  return buf;
}

Date STOD(std::string_view s) {
  if (s.size() != 8 || !allDigits(s)) return Date();
  return Date::fromYmd(toInt(s.substr(0, 4)), toInt(s.substr(4, 2)), toInt(s.substr(6, 2)));
}

std::string DTOC(Date d) {
  if (d.isEmpty()) return "  .  .    ";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day(), d.month(), d.year());
  return buf;
}

Date CTOD(std::string_view s) {
  // Trim blanks around the text.
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  size_t p1 = s.find('.');
  if (p1 == std::string_view::npos) return Date();
  size_t p2 = s.find('.', p1 + 1);
  if (p2 == std::string_view::npos) return Date();
  std::string_view ds = s.substr(0, p1), ms = s.substr(p1 + 1, p2 - p1 - 1), ys = s.substr(p2 + 1);
  if (!allDigits(ds) || !allDigits(ms) || !allDigits(ys) || ds.size() > 2 || ms.size() > 2) return Date();
  if (ys.size() != 2 && ys.size() != 4) return Date();
  int year = toInt(ys);
  if (ys.size() == 2) year += year < 30 ? 2000 : 1900;
  return Date::fromYmd(year, toInt(ms), toInt(ds));
}

Date TODAY() { return Date::today(); }

int64_t reportDayNumber(Date d) {
  static const int64_t base = Date::fromYmd(1998, 12, 11).julian();
  if (d.isEmpty()) return 0;
  return d.julian() - base + 2451158;
}

}  // namespace mv::platform
