// Date range and date functions of the calendar and the date edits.
#include "controls/edits/calendar_dates.h"

#include <algorithm>

#include "platform/gui/picture.h"

namespace mv {

using platform::Date;
using platform::Usual;

namespace {
// Converts range bounds to dates and does the calendar's month arithmetic. The empty date serves
// as "none" throughout: boundOf falls back to it, contains skips that side, and the first-day and
// last-day functions return it unchanged. sameDayInMonth builds on LASTDAYOFMONTH to find its
// upper limit.
Date boundOf(const Usual& v) {
  if (v.isDate()) return v.asDate();
  if (v.isString()) return platform::gui::dateOfText(QString::fromStdString(v.asString()));
  return Date();
}
}  // namespace

WMDATERANGE::WMDATERANGE(const Usual& min, const Usual& max) : min_(boundOf(min)), max_(boundOf(max)) {}

// Both bounds belong to the range; a minimum later than the maximum admits no date.
bool WMDATERANGE::contains(Date d) const {
  if (!min_.isEmpty() && d < min_) return false;
  if (!max_.isEmpty() && d > max_) return false;
  return true;
}

Date FIRSTDAYOFMONTH(Date d) { return d.isEmpty() ? d : d.addDays(1 - d.day()); }

Date LASTDAYOFMONTH(Date d) {
  if (d.isEmpty()) return d;
  const int year = d.month() == 12 ? d.year() + 1 : d.year();
  const int month = d.month() == 12 ? 1 : d.month() + 1;
  // Stepping back from the next month's first day needs no table of lengths: 1 March 2024 gives 29
  // February.
  return Date::fromYmd(year, month, 1).addDays(-1);
}

Date DATEDEC(Date d, int count) { return d.addDays(-count); }

bool ISLEAPYEAR(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool POINTINSIDE(int left, int top, int right, int bottom, int x, int y) {
  return left <= x && x <= right && top <= y && y <= bottom;
}

int GETMONTH(int command) { return command >= 3001 && command <= 3012 ? command - 3000 : 0; }

Date sameDayInMonth(int year, int month, int day) {
  const Date first = Date::fromYmd(year, month, 1);
  if (first.isEmpty()) return first;
  const Date last = LASTDAYOFMONTH(first);
  // Day 31 in April becomes 30.
  return Date::fromYmd(year, month, std::min(day, last.day()));
}

}  // namespace mv
