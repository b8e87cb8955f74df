// Date: a calendar date or the empty date, as xBase keeps it. Stored as a Julian day number (0 = empty),
// so dates compare and subtract as numbers. Text forms: "DD.MM.YYYY" (the program's date format with
// century) and "YYYYMMDD" (DTOS, the form stored in tables and index keys).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mv::platform {

class Date {
 public:
  Date() = default;  // the empty date
  // Returns the empty date when day, month and year do not form a valid date (year 1..9999).
  static Date fromYmd(int year, int month, int day);
  static Date fromJulian(int64_t julianDay);
  static Date today();

  bool isEmpty() const { return julian_ == 0; }
  int64_t julian() const { return julian_; }
  int year() const;
  int month() const;
  int day() const;
  int dayOfWeek() const;  // 1 = Sunday ... 7 = Saturday, as DOW(); 0 for the empty date

  // The empty date stays empty; a result outside 1.1.0001-31.12.9999 is the empty date (no overflow).
  Date addDays(int64_t days) const;

  friend bool operator==(Date a, Date b) { return a.julian_ == b.julian_; }
  friend auto operator<=>(Date a, Date b) { return a.julian_ <=> b.julian_; }

 private:
  explicit Date(int64_t j) : julian_(j) {}
  int64_t julian_ = 0;
};

// "YYYYMMDD"; eight blanks for the empty date.
std::string DTOS(Date d);
// Reads "YYYYMMDD"; blanks or an invalid date give the empty date.
Date STOD(std::string_view s);
// "DD.MM.YYYY"; "  .  .    " for the empty date.
std::string DTOC(Date d);
// Reads "DD.MM.YYYY" (also "D.M.YYYY" and two-digit years, taken as 19xx/20xx with the epoch 1930);
// anything else (a year outside 1-9999 included, however many digits it has) gives the empty date.
Date CTOD(std::string_view s);
Date TODAY();

// The day number the report engine expects: the date minus 11.12.1998 plus 2451158.
int64_t reportDayNumber(Date d);

}  // namespace mv::platform
