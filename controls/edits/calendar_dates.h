// The date values the date edits and the calendar share: the date range WMDATERANGE, the holiday
// list entries, and the small date functions of the calendar (first and last day of a month, leap
// years, the month of a month-menu command). Dates are the runtime's (platform/runtime/date.h); the
// empty date means "no date".
#pragma once

#include <QString>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/usual.h"

namespace mv {

// A range of dates; an empty bound leaves that side open.
class WMDATERANGE {
 public:
  WMDATERANGE() = default;
  // Each bound: a date as it is, a text read in the runtime's date format, anything else (and an
  // empty value) the empty date.
  WMDATERANGE(const platform::Usual& min, const platform::Usual& max);
  platform::Date MIN() const { return min_; }
  platform::Date MAX() const { return max_; }
  void MIN(platform::Date d) { min_ = d; }
  void MAX(platform::Date d) { max_ = d; }
  // Whether a date lies inside (an open side admits everything).
  bool contains(platform::Date d) const;

 private:
  platform::Date min_;
  platform::Date max_;
};

// One holiday of the calendar: its date, the tooltip text and the fill colour as "r,g,b" (a missing
// or unreadable colour fills grey 160,160,160).
struct Holiday {
  platform::Date date;
  QString text;
  QString color;
};
using HolidayList = std::vector<Holiday>;

platform::Date FIRSTDAYOFMONTH(platform::Date d);
// The day before the first of the next month (December rolls into January of the next year).
platform::Date LASTDAYOFMONTH(platform::Date d);
platform::Date DATEDEC(platform::Date d, int count);
bool ISLEAPYEAR(int year);
// left <= x <= right and top <= y <= bottom.
bool POINTINSIDE(int left, int top, int right, int bottom, int x, int y);
// The month (1..12) of a month-menu command 3001..3012; 0 for any other number.
int GETMONTH(int command);
// The same day in another month; a day the month lacks becomes its last day.
platform::Date sameDayInMonth(int year, int month, int day);

}  // namespace mv
