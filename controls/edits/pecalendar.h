// PECALENDAR: the month calendar of the date edits' calendar dialog, a control that paints itself.
// It shows one month: a header with the month name, the year and two arrows, a row of weekday names
// (weekend names in red) and six week rows. The current date is highlighted; the keyboard (arrows,
// Page Up/Down, Home, End) and the mouse move it; the arrows, a month menu (month label) and a year
// editor with a spinner (year label) change month and year. Holidays are filled in their colour and
// show their text as tooltip; an optional date range greys out the days outside it and blocks every
// move out of it (first and last of the month are clamped to it instead).
// Enter or a double-click on a day writes the current date into the owner's DSELECTED and closes the
// owner (posted); Escape closes it without touching DSELECTED.
// The owner is told of every day move and month repaint and of a right click on a holiday, when it
// offers the method (CalendarDayMove, CalendarMonthYearMove, CalendarHolidayRightClick); the owner is
// asked at each call, since a dialog builds its controls before it is fully made.
// Moves keep to real dates: a day the target month lacks becomes its last day, 29 February in a year
// without it 28 February; a typed year is clamped to 1752..2999 (or the range's years).
#pragma once

#include <QPointer>
#include <QRect>
#include <memory>
#include <optional>
#include <vector>

#include "controls/edits/calendar_dates.h"
#include "controls/edits/rightsle.h"
#include "platform/gui/controls.h"

class QMenu;

namespace mv {

class PECALENDAR;

// The owner of a calendar: the picked date goes into its DSELECTED.
class CalendarHost {
 public:
  virtual ~CalendarHost() = default;
  platform::Date DSELECTED;
};
// Optional methods of a calendar's owner; a list returned by the moves becomes the holidays (the
// calendar dialog uses it, the calendar itself ignores it).
class CalendarDayMove {
 public:
  virtual ~CalendarDayMove() = default;
  virtual std::optional<HolidayList> ONDAYMOVE(platform::Date date) = 0;
};
class CalendarMonthYearMove {
 public:
  virtual ~CalendarMonthYearMove() = default;
  virtual std::optional<HolidayList> ONMONTHYEARMOVE(platform::Date date) = 0;
};
class CalendarHolidayRightClick {
 public:
  virtual ~CalendarHolidayRightClick() = default;
  virtual platform::Usual ONHOLIDAYDATERIGHTCLICK(platform::Date date) = 0;
};

// The year editor that opens over the year label; Enter gives the focus back to the calendar.
class PECALENDARSLE : public RIGHTSLE {
 public:
  PECALENDARSLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource, PECALENDAR& calendar);
  int PROCESSENTER() override;

 private:
  PECALENDAR& calendar_;
};

class PECALENDAR : public platform::gui::CUSTOMCONTROL {
 public:
  PECALENDAR(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
  ~PECALENDAR() override;

  platform::Date CURRENTDATE() const { return DCURRENT; }
  // Moves the highlight (no range test); nothing for the current date.
  void CURRENTDATE(platform::Date date);
  const std::optional<WMDATERANGE>& DATERANGE() const { return ODATERANGE; }
  // A range that excludes the current date moves it to the range's upper bound.
  void DATERANGE(std::optional<WMDATERANGE> range);
  // 1 Sunday, 2 Monday; no repaint.
  void FIRSTDAYOFTHEWEEK(int day) { NFIRSTDAY = day; }
  int FIRSTDAYOFWEEK() const { return NFIRSTDAY; }
  void HOLIDAY(HolidayList holidays) { AHOLIDAYS = std::move(holidays); }
  const HolidayList& HOLIDAY() const { return AHOLIDAYS; }

  int CURRENTROWNUMBER() const;
  int CURRENTCOLUMNNUMBER() const { return CASTDATE2COLUMN(DCURRENT); }
  int CASTDATE2COLUMN(platform::Date date) const;
  platform::Date CASTROWCOL2DATE(int row, int column) const;
  // Position (from 1) of the first holiday on the date; 0 when none.
  int ISINHOLIDAY(platform::Date date) const;
  // The fill colour of holiday entry n; grey 160,160,160 when its colour is missing or unreadable.
  QColor holidayColor(int position) const;
  QBrush CREATEBRUSHFROMHOLIDAY(int position) const { return QBrush(holidayColor(position)); }
  static std::vector<QString> CREATECOLORARRAY(const QString& text);
  // Row and column under a mouse position; true when it lies in the week rows.
  bool ISMOUSEINCALENDAR(const platform::gui::MouseEvent& event, int& row, int& column) const;

  void MOVEDAYS(int count);
  void MOVEMONTHS(int count);
  void MOVEYEARS(int count);
  void MOVEFIRSTOFMONTH();
  void MOVELASTOFMONTH();
  // The month menu (commands 3001..3012) at the month label; the chosen month arrives as menuCommand.
  void EDITMONTH();
  void menuCommand(int command);
  QMenu* monthMenu() const;
  // The year editor and its spinner over the year label.
  void EDITYEAR();
  void HANDLEYEARSLE();
  PECALENDARSLE* OYEARSLE() const { return yearEdit_.get(); }
  platform::gui::SPINNER* OYEARVS() const { return yearSpin_.get(); }
  void VERTICALSPIN(int position);

  // Geometry (client pixels, y downwards).
  int cellWidth() const;
  int cellHeight() const;
  QRect dayCell(int row, int column) const;  // as the day numbers are drawn
  QRect monthLabel() const { return RCMONTHLABEL; }
  QRect yearLabel() const { return RCYEARLABEL; }
  // The weekday names of the columns 1..7 and whether a column is a weekend column.
  QString weekdayHeader(int column) const;
  bool isWeekendColumn(int column) const;

  void EXPOSE(QPainter& painter, const QRect& area) override;
  bool DISPATCH(platform::gui::DispatchEvent& event) override;
  void KEYDOWN(platform::gui::KeyEvent& event) override;
  void MOUSEBUTTONDOWN(platform::gui::MouseEvent& event) override;
  void MOUSEBUTTONUP(platform::gui::MouseEvent& event) override;
  void MOUSEBUTTONDOUBLECLICK(platform::gui::MouseEvent& event) override;
  void MOUSEMOVE(platform::gui::MouseEvent& event) override;

 private:
  static constexpr int NHEADERHEIGHT = 25;
  int firstDay() const;
  int gridWidth() const;
  int gridHeight() const;
  int gridRight() const { return gridWidth(); }
  bool inRange(platform::Date date) const;
  void moveTo(platform::Date date, bool repaintAll);
  void select();
  void closeOwner();
  platform::Date dateAt(const platform::gui::MouseEvent& event) const;
  void drawDays(QPainter& p);
  void drawHighlight(QPainter& p);
  int yearMin() const;
  int yearMax() const;

  platform::Date DCURRENT;
  platform::Date DHOVER;
  std::optional<WMDATERANGE> ODATERANGE;
  int NFIRSTDAY = 0;
  HolidayList AHOLIDAYS;
  QRect RCMONTHLABEL;
  QRect RCYEARLABEL;
  QPointer<QMenu> monthMenu_;
  std::unique_ptr<PECALENDARSLE> yearEdit_;
  std::unique_ptr<platform::gui::SPINNER> yearSpin_;
  std::unique_ptr<PECALENDARSLE> retiredEdit_;  // closed, deleted after the current event
  std::unique_ptr<platform::gui::SPINNER> retiredSpin_;
};

}  // namespace mv
