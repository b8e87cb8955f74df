// The month calendar: moves with day clamping, ranges, the year editor with its clamp, the month menu,
// the grid, weekday headers and weekends, holidays (fill colour, tooltip) and the selection keys.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSpinBox>

#include "controls/edits/datesle.h"
#include "controls/edits/pecalendar.h"
#include "tests/controls/edits/edit_testing.h"

namespace mv::test {
namespace {

using platform::Date;

// The calendar dialog's layout with a host for the picked date, shown modeless.
class CalendarWindow : public _DLGPECALENDAR, public CalendarHost {
 public:
  // Created with false for modeless, so the constructor returns and the test can drive the
  // calendar itself.
  CalendarWindow() : _DLGPECALENDAR(nullptr, false) {
    SHOW();
    // A fixed size gives every test the same cell geometry for its mouse points and pixel checks.
    widget()->resize(420, 300);
    pump();
  }
  bool QUERYCLOSE() override {
    // Counts the close requests, so a test can tell that one came and that it came only once.
    ++closes;
    return true;
  }
  QWidget* calendarWidget() const { return CALENDAR().widget(); }
  int closes = 0;
};

// A mouse event at a point of the calendar, as the window library hands it on.
gui::MouseEvent at(QPoint p, int button = gui::BUTTONLEFT) {
  gui::MouseEvent e;
  e.BUTTON = button;
  e.POSITION = {p.x(), p.y()};
  return e;
}

class Calendar : public EditTest {};

TEST_F(Calendar, DateFunctions) {
  EXPECT_EQ(FIRSTDAYOFMONTH(d(17, 2, 2024)), d(1, 2, 2024));
  EXPECT_EQ(LASTDAYOFMONTH(d(17, 2, 2024)), d(29, 2, 2024));
  EXPECT_EQ(LASTDAYOFMONTH(d(5, 12, 2023)), d(31, 12, 2023)) << "December rolls into January";
  EXPECT_EQ(DATEDEC(d(1, 3, 2023), 1), d(28, 2, 2023));
  struct Year { int year; bool leap; };
  // 1900 is divisible by 100 but not by 400 and has no leap day; 2000 is divisible by 400 and has
  // one.
  for (const Year y : {Year{2024, true}, Year{1900, false}, Year{2000, true}, Year{2023, false}}) {
    EXPECT_EQ(ISLEAPYEAR(y.year), y.leap) << y.year;
  }
  // The edges count as inside: x = 10 lies on the border of the area from 0 to 10, while x = 11 is
  // outside.
  EXPECT_TRUE(POINTINSIDE(0, 0, 10, 10, 10, 0));
  EXPECT_FALSE(POINTINSIDE(0, 0, 10, 10, 11, 5));
  // Menu numbers 3001 to 3012 stand for the months 1 to 12; a number beyond them gives 0.
  EXPECT_EQ(GETMONTH(3001), 1);
  EXPECT_EQ(GETMONTH(3012), 12);
  EXPECT_EQ(GETMONTH(3013), 0);
  // A bound may be given as text. One that cannot be read as a date stays empty and leaves that
  // side open, so the year 2999 is still contained.
  const WMDATERANGE range(platform::Usual("10.03.2024"), platform::Usual(42));
  EXPECT_EQ(range.MIN(), d(10, 3, 2024));
  EXPECT_TRUE(range.MAX().isEmpty()) << "a number is no bound";
  EXPECT_TRUE(range.contains(d(1, 1, 2999)));
  EXPECT_FALSE(range.contains(d(9, 3, 2024)));
}

TEST_F(Calendar, MovesKeepToRealDates) {
  struct Case { Date start; int qtKey; Date want; };
  // A month move keeps the day where it can and otherwise takes the last one: 31 March goes to 30
  // April, 31 January to 28 or 29 February. Up and Down move seven days and may cross into another
  // month, as 28 March to 4 April.
  const Case cases[] = {
      {d(31, 3, 2024), Qt::Key_PageDown, d(30, 4, 2024)},  {d(31, 1, 2023), Qt::Key_PageDown, d(28, 2, 2023)},
      {d(31, 1, 2024), Qt::Key_PageDown, d(29, 2, 2024)},  {d(15, 1, 2024), Qt::Key_PageUp, d(15, 12, 2023)},
      {d(15, 12, 2024), Qt::Key_PageDown, d(15, 1, 2025)}, {d(15, 3, 2024), Qt::Key_Right, d(16, 3, 2024)},
      {d(1, 3, 2024), Qt::Key_Left, d(29, 2, 2024)},       {d(15, 3, 2024), Qt::Key_Up, d(8, 3, 2024)},
      {d(28, 3, 2024), Qt::Key_Down, d(4, 4, 2024)},       {d(15, 3, 2024), Qt::Key_Home, d(1, 3, 2024)},
      {d(15, 2, 2024), Qt::Key_End, d(29, 2, 2024)},
  };
  for (const Case& c : cases) {
    CalendarWindow w;
    w.CALENDAR().CURRENTDATE(c.start);
    key(w.calendarWidget(), c.qtKey);
    EXPECT_EQ(w.CALENDAR().CURRENTDATE(), c.want) << platform::DTOC(c.start) << " key " << c.qtKey;
  }
}

TEST_F(Calendar, RangeBlocksMovesAndClampsFirstAndLast) {
  CalendarWindow w;
  PECALENDAR& cal = w.CALENDAR();
  cal.CURRENTDATE(d(15, 3, 2024));
  // One bound is a date and the other text; both forms work in the same range.
  cal.DATERANGE(WMDATERANGE(platform::Usual(d(10, 3, 2024)), platform::Usual("20.03.2024")));
  key(w.calendarWidget(), Qt::Key_Home);
  EXPECT_EQ(cal.CURRENTDATE(), d(10, 3, 2024)) << "first of the month, clamped to the range";
  key(w.calendarWidget(), Qt::Key_Left);
  EXPECT_EQ(cal.CURRENTDATE(), d(10, 3, 2024)) << "no move out of the range";
  // A month back would be 10 February, outside the range. Page and arrow keys then do nothing,
  // while Home and End stop at the nearest bound.
  key(w.calendarWidget(), Qt::Key_PageUp);
  EXPECT_EQ(cal.CURRENTDATE(), d(10, 3, 2024));
  key(w.calendarWidget(), Qt::Key_End);
  EXPECT_EQ(cal.CURRENTDATE(), d(20, 3, 2024));
  // A day outside the range cannot be picked with the mouse.
  const QRect five = cal.dayCell(1, cal.CASTDATE2COLUMN(d(5, 3, 2024)));
  gui::MouseEvent e = at(five.center());
  cal.MOUSEBUTTONUP(e);
  cal.MOUSEBUTTONDOUBLECLICK(e);
  pump();
  EXPECT_EQ(cal.CURRENTDATE(), d(20, 3, 2024));
  EXPECT_TRUE(w.DSELECTED.isEmpty());
  EXPECT_EQ(w.closes, 0);
  // A range that excludes the current date moves it to the upper bound.
  cal.DATERANGE(WMDATERANGE(platform::Usual(d(1, 6, 2024)), platform::Usual(d(30, 6, 2024))));
  EXPECT_EQ(cal.CURRENTDATE(), d(30, 6, 2024));
}

TEST_F(Calendar, YearEditorMovesByTheTypedYearWithinItsRange) {
  struct Case { Date start; const char* typed; Date want; };
  // Only the year is replaced and the day clamped: 29 February 2024 becomes 28 February 2025. For
  // "0" the lowest year 1752 is taken, itself a leap year, so the 29th remains.
  const Case cases[] = {
      {d(29, 2, 2024), "2025", d(28, 2, 2025)},
      {d(29, 2, 2024), "abc", d(29, 2, 2024)},   // no number: no move
      {d(29, 2, 2024), "0", d(29, 2, 1752)},     // never year 0: the spinner's lowest year
      {d(15, 3, 2024), "99999", d(15, 3, 2999)},
  };
  for (const Case& c : cases) {
    CalendarWindow w;
    PECALENDAR& cal = w.CALENDAR();
    cal.CURRENTDATE(c.start);
    cal.EDITYEAR();
    // The editor exists only while it is open, so its pointer must be checked before use and is
    // null again after Enter.
    ASSERT_NE(cal.OYEARSLE(), nullptr);
    EXPECT_EQ(cal.OYEARSLE()->TEXTVALUE(), QString::number(c.start.year()));
    EXPECT_EQ(cal.OYEARVS()->spinBox()->minimum(), 1752);
    EXPECT_EQ(cal.OYEARVS()->spinBox()->maximum(), 2999);
    cal.OYEARSLE()->TEXTVALUE(QString::fromUtf8(c.typed));
    key(cal.OYEARSLE()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(cal.CURRENTDATE(), c.want) << c.typed;
    EXPECT_EQ(cal.OYEARSLE(), nullptr) << "the editor closes";
    pump();
  }
  CalendarWindow w;
  PECALENDAR& cal = w.CALENDAR();
  cal.CURRENTDATE(d(15, 3, 2024));
  cal.DATERANGE(WMDATERANGE(platform::Usual(d(1, 1, 2020)), platform::Usual(d(31, 12, 2026))));
  cal.EDITYEAR();
  // The spinner takes its limits from the years of the date range; without a range they are 1752
  // and 2999, as checked above.
  EXPECT_EQ(cal.OYEARVS()->spinBox()->minimum(), 2020);
  EXPECT_EQ(cal.OYEARVS()->spinBox()->maximum(), 2026);
  cal.VERTICALSPIN(2022);
  EXPECT_EQ(cal.OYEARSLE()->TEXTVALUE(), "2022") << "the spinner writes into the editor";
  // Spinning changes only the editor's text. The calendar moves when the editor is evaluated, here
  // by a direct call instead of Enter.
  cal.HANDLEYEARSLE();
  EXPECT_EQ(cal.CURRENTDATE(), d(15, 3, 2022));
  pump();
}

TEST_F(Calendar, MonthMenuAndHeaderArrows) {
  CalendarWindow w;
  PECALENDAR& cal = w.CALENDAR();
  cal.CURRENTDATE(d(31, 1, 2024));
  w.calendarWidget()->repaint();
  cal.EDITMONTH();
  ASSERT_NE(cal.monthMenu(), nullptr);
  const QList<QAction*> months = cal.monthMenu()->actions();
  ASSERT_EQ(months.size(), 12);
  // The list counts from 0, so index 2 is March and index 5, triggered next, is June.
  EXPECT_EQ(months[2]->text(), QString::fromUtf8("März"));
  months[5]->trigger();
  EXPECT_EQ(cal.CURRENTDATE(), d(30, 6, 2024)) << "June has no 31st";
  // The arrows sit in the header at both ends: 12 pixels from the left, and 12 pixels before the
  // right edge of the seventh column.
  gui::MouseEvent leftArrow = at({12, 12});
  cal.MOUSEBUTTONUP(leftArrow);
  // The day stays at 30. The original 31st is not remembered, although May has one.
  EXPECT_EQ(cal.CURRENTDATE(), d(30, 5, 2024));
  gui::MouseEvent rightArrow = at({cal.cellWidth() * 7 - 12, 12});
  cal.MOUSEBUTTONUP(rightArrow);
  EXPECT_EQ(cal.CURRENTDATE(), d(30, 6, 2024));
  w.calendarWidget()->repaint();
  // The click point is taken from the label after a repaint of the month now shown, not from a
  // fixed position.
  gui::MouseEvent year = at(cal.yearLabel().center());
  cal.MOUSEBUTTONUP(year);
  EXPECT_NE(cal.OYEARSLE(), nullptr) << "the year label opens the editor";
  // Closes the editor again before the window goes; its year is unchanged.
  cal.HANDLEYEARSLE();
  pump();
}

TEST_F(Calendar, GridAndWeekdays) {
  CalendarWindow w;
  PECALENDAR& cal = w.CALENDAR();
  // Weekdays are numbered from Sunday = 1, so 2 starts the week on Monday.
  cal.FIRSTDAYOFTHEWEEK(2);
  cal.CURRENTDATE(d(31, 12, 2024));  // 1 December 2024 is a Sunday: the last column
  // Row 1 holds only the 1st, rows 2 to 5 hold the 2nd to the 29th, and row 6 the 30th and 31st.
  // That puts 31 December in row 6, column 2.
  EXPECT_EQ(cal.CURRENTROWNUMBER(), 6) << "a 31-day month starting in the last column needs six rows";
  EXPECT_EQ(cal.CASTROWCOL2DATE(1, 7), d(1, 12, 2024));
  EXPECT_EQ(cal.CASTROWCOL2DATE(6, 2), d(31, 12, 2024));
  // Cells before the first of the month continue backwards: six days before 1 December is 25
  // November.
  EXPECT_EQ(cal.CASTROWCOL2DATE(1, 1), d(25, 11, 2024));
  struct Case { int first; const char* names[7]; bool weekend[7]; };
  const Case cases[] = {
      {2, {"Mon", "Die", "Mit", "Don", "Fre", "Sam", "Son"}, {false, false, false, false, false, true, true}},
      {1, {"Son", "Mon", "Die", "Mit", "Don", "Fre", "Sam"}, {true, false, false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    cal.FIRSTDAYOFTHEWEEK(c.first);
    // Taken anew for each first weekday, because the colours belong to the columns as they are now
    // arranged.
    const QImage shot = w.calendarWidget()->grab().toImage();
    for (int col = 1; col <= 7; ++col) {
      EXPECT_EQ(cal.weekdayHeader(col), QString::fromUtf8(c.names[col - 1])) << c.first << " " << col;
      EXPECT_EQ(cal.isWeekendColumn(col), c.weekend[col - 1]) << c.first << " " << col;
      // The weekend names are drawn red, the others black.
      bool red = false;
      // The weekday row starts 26 pixels down, directly below the header.
      const QRect cell((col - 1) * cal.cellWidth(), 26, cal.cellWidth(), cal.cellHeight());
      for (int y = cell.top(); y < cell.bottom(); ++y) {
        for (int x = cell.left() + 2; x < cell.right() - 1; ++x) {
          const QColor px = shot.pixelColor(x, y);
          // One clearly red pixel is enough. The thresholds allow for the softened edges of drawn
          // letters, which do not have the pure colour.
          red = red || (px.red() > 180 && px.green() < 90 && px.blue() < 90);
        }
      }
      EXPECT_EQ(red, c.weekend[col - 1]) << "first day " << c.first << " column " << col;
    }
  }
  // The loop ended with Sunday first; the cell positions used below need Monday first again.
  cal.FIRSTDAYOFTHEWEEK(2);
  gui::MouseEvent weekdayRow = at({cal.cellWidth() / 2, 26 + cal.cellHeight() / 2});
  cal.MOUSEBUTTONUP(weekdayRow);
  EXPECT_EQ(cal.CURRENTDATE(), d(31, 12, 2024)) << "the weekday row picks nothing";
  // With Monday first, row 1, column 1 of December 2024 is 25 November, as checked above.
  gui::MouseEvent otherMonth = at(cal.dayCell(1, 1).center());
  cal.MOUSEBUTTONUP(otherMonth);
  EXPECT_EQ(cal.CURRENTDATE(), d(31, 12, 2024)) << "a day of November in December's grid picks nothing";
}

TEST_F(Calendar, HolidaysAreFilledAndShowTheirText) {
  CalendarWindow w;
  PECALENDAR& cal = w.CALENDAR();
  cal.FIRSTDAYOFTHEWEEK(2);
  // The current date is none of the days whose fill is examined, so its own marking cannot disturb
  // the colours.
  cal.CURRENTDATE(d(20, 3, 2024));
  // Three forms of colour text: three numbers with stray blanks, a word, and none. Only the first
  // gives its own colour; the others fall back to grey.
  cal.HOLIDAY({{d(15, 3, 2024), QStringLiteral("Projekttag"), QStringLiteral(" 0, 128 ,255 ")},
               {d(18, 3, 2024), QStringLiteral("Ferien"), QStringLiteral("rot")},
               {d(19, 3, 2024), QStringLiteral("Ferien"), QString()}});
  EXPECT_EQ(cal.holidayColor(1), QColor(0, 128, 255));
  EXPECT_EQ(cal.holidayColor(2), QColor(160, 160, 160)) << "a word instead of three numbers";
  EXPECT_EQ(cal.holidayColor(3), QColor(160, 160, 160)) << "no colour";
  // The result is the position in the list counted from 1, so that 0 can mean no holiday.
  EXPECT_EQ(cal.ISINHOLIDAY(d(18, 3, 2024)), 2);
  EXPECT_EQ(cal.ISINHOLIDAY(d(17, 3, 2024)), 0);
  // Blanks are trimmed, and the comma at the end adds no empty fourth entry.
  EXPECT_EQ(PECALENDAR::CREATECOLORARRAY("1, 2,3,"), (std::vector<QString>{"1", "2", "3"}));
  const QImage shot = w.calendarWidget()->grab().toImage();
  auto fillOf = [&](Date day) {
    // Row of a day from the column of the 1st. 1 March 2024 is a Friday, column 5, so the 15th
    // gives (15 + 5 - 2) / 7 + 1 = 3 and the 18th gives 21 / 7 + 1 = 4.
    const int row = (day.day() + cal.CASTDATE2COLUMN(d(1, 3, 2024)) - 2) / 7 + 1;
    const QRect cell = cal.dayCell(row, cal.CASTDATE2COLUMN(day));
    // Samples close to the cell's corner, so that the drawn day number is not mistaken for the
    // fill.
    return shot.pixelColor(cell.left() + 4, cell.top() + 1);
  };
  EXPECT_EQ(fillOf(d(15, 3, 2024)), QColor(0, 128, 255));
  EXPECT_EQ(fillOf(d(18, 3, 2024)), QColor(160, 160, 160));
  EXPECT_NE(fillOf(d(14, 3, 2024)), QColor(160, 160, 160)) << "an ordinary day is not filled";
  const QRect holiday = cal.dayCell(3, cal.CASTDATE2COLUMN(d(15, 3, 2024)));
  gui::MouseEvent over = at(holiday.center());
  cal.MOUSEMOVE(over);
  EXPECT_EQ(cal.TOOLTIPTEXT(), "Projekttag");
  // The 14th is an ordinary day beside the holiday; moving there has to clear the text, not keep
  // the last one.
  gui::MouseEvent off = at(cal.dayCell(3, cal.CASTDATE2COLUMN(d(14, 3, 2024))).center());
  cal.MOUSEMOVE(off);
  EXPECT_EQ(cal.TOOLTIPTEXT(), "");
}

TEST_F(Calendar, EnterAndDoubleClickPickEscapeDoesNot) {
  {
    CalendarWindow w;
    w.CALENDAR().CURRENTDATE(d(15, 3, 2024));
    key(w.calendarWidget(), Qt::Key_Escape);
    // The close request arrives only when pending events are handled, so the count is read after
    // this.
    pump();
    EXPECT_EQ(w.closes, 1) << "Escape closes";
    EXPECT_TRUE(w.DSELECTED.isEmpty());
  }
  {
    CalendarWindow w;
    w.CALENDAR().CURRENTDATE(d(15, 3, 2024));
    key(w.calendarWidget(), Qt::Key_Right);
    key(w.calendarWidget(), Qt::Key_Return);
    // The picked date is set at once, before the close, so the host can read it while the window
    // still stands.
    EXPECT_EQ(w.DSELECTED, d(16, 3, 2024));
    EXPECT_EQ(w.closes, 0) << "the close is posted";
    pump();
    EXPECT_EQ(w.closes, 1);
  }
  {
    CalendarWindow w;
    PECALENDAR& cal = w.CALENDAR();
    cal.FIRSTDAYOFTHEWEEK(2);
    cal.CURRENTDATE(d(15, 3, 2024));
    // The 21st lies in row 4: (21 + 5 - 2) / 7 + 1 = 4. The double-click is sent to the widget, so
    // it passes through the real mouse handling and must lead to a single close.
    doubleClick(w.calendarWidget(), cal.dayCell(4, cal.CASTDATE2COLUMN(d(21, 3, 2024))).center());
    pump();
    EXPECT_EQ(w.DSELECTED, d(21, 3, 2024));
    EXPECT_EQ(w.closes, 1);
  }
}

}  // namespace
}  // namespace mv::test
