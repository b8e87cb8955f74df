// The date edits: the road of one event (button, calendar under the field, Enter writes the date,
// Escape and the close box leave the text), the date format restored on every path, Space and F4,
// the context menu, double-click as today, the settings handed to the calendar, the owner's callbacks
// and the grid whose date cell the edit fills.
#include <QAction>
#include <QGuiApplication>
#include <QScreen>

#include "controls/edits/datesle.h"
#include "platform/gui/testing.h"
#include "platform/table/dbserver.h"
#include "tests/controls/edits/edit_testing.h"
#include "tests/support/temp_folder.h"

namespace mv::test {
namespace {

using platform::Date;
using platform::Usual;
using Script = gui::testing::BoxScript;

// The cast to a reference throws std::bad_cast when a dialog of another class has opened, so a
// wrong window fails the test instead of being read as a calendar.
DLGPECALENDAR& calendarOf(gui::DIALOGWINDOW& dialog) { return dynamic_cast<DLGPECALENDAR&>(dialog); }
QWidget* calendarWidget(gui::DIALOGWINDOW& dialog) { return calendarOf(dialog).CALENDAR().widget(); }

// The user's key on the open calendar, and the posted close that follows it.
void pressOnCalendar(gui::DIALOGWINDOW& dialog, int qtKey) {
  // The key goes to the calendar widget itself, not to the dialog around it. Without the pump
  // after it, the close would still be waiting in the queue when the script's step returns.
  key(calendarWidget(dialog), qtKey);
  pump();
}

// The tests below change the global date format while a calendar is open. Where they compare it
// afterwards, they check that the edit put it back itself; the fixture's guard acts only when the
// test ends and keeps a failure from reaching the next test.
class DateEdits : public EditTest {};

TEST_F(DateEdits, RoadOfOneEvent) {
  EditDialog dlg;
  DATESLE& date = dlg.DATUM();
  date.TEXTVALUE("15.03.2024");
  // The step must be queued before the calendar opens, because it runs while the dialog is up and
  // is what ends it.
  Script script;
  script.dialog([&](gui::DIALOGWINDOW& dialog) {
    EXPECT_EQ(dialog.resource().name, "_dlgPECalendar");
    EXPECT_EQ(dialog.CAPTION(), "Calendar");
    PECALENDAR& cal = calendarOf(dialog).CALENDAR();
    EXPECT_EQ(cal.CURRENTDATE(), d(15, 3, 2024)) << "the month of the field's date";
    EXPECT_EQ(cal.FIRSTDAYOFWEEK(), 2) << "Monday first";
    QLineEdit* line = date.lineEdit();
    // A top-level widget's position is in screen coordinates, so the field's rectangle is mapped
    // to the screen before the two are compared.
    const QRect field(line->mapToGlobal(QPoint(0, 0)), line->size());
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(dialog.widget()->pos(), popupOrigin(field, dialog.widget()->size(), work));
    // This check does not go through popupOrigin, so it also fails if the helper and the edit
    // share the same mistake.
    EXPECT_GT(dialog.widget()->y(), field.bottom()) << "under the field";
    // If the edit wrote its text before restoring the format, the field would not read 16.03.2024
    // but something like 2024-03-16.
    gui::setDateFormat("YYYY-MM-DD");  // whatever the calendar does to the runtime's format
    // Right moves one day on, from the 15th to the 16th. The picture is taken before Return,
    // because Return closes the dialog.
    key(calendarWidget(dialog), Qt::Key_Right);
    screenshot(dialog.widget(), "calendar-dialog.png");
    pressOnCalendar(dialog, Qt::Key_Return);
  });
  click(date.PB()->widget());
  pump();
  // The expectations inside the script's step run only if a dialog opens. This count proves that
  // they ran.
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(date.TEXTVALUE(), "16.03.2024");
  EXPECT_EQ(date.VALUE().asDate(), d(16, 3, 2024));
  EXPECT_TRUE(date.MODIFIED());
  EXPECT_FALSE(date.LSENDFROMBUTTON) << "taken by the calendar";
  EXPECT_EQ(gui::dateFormat(), "DD.MM.YYYY") << "the date format is back";
}

TEST_F(DateEdits, LeavingTheCalendarKeepsTheText) {
  using Leave = std::function<void(gui::DIALOGWINDOW&)>;
  struct Case { const char* text; Leave leave; };
  // The first two rows leave a valid date by Escape and by the close box. The third is the blank
  // date picture, and the fourth a day that does not exist, which must stay as typed although it
  // gives no date.
  const Case cases[] = {
      {"15.03.2024", [](gui::DIALOGWINDOW& dlg) { pressOnCalendar(dlg, Qt::Key_Escape); }},
      {"15.03.2024", [](gui::DIALOGWINDOW& dlg) { dlg.CLOSE(); }},
      {"  .  .    ", [](gui::DIALOGWINDOW& dlg) { pressOnCalendar(dlg, Qt::Key_Escape); }},
      {"31.02.2024", [](gui::DIALOGWINDOW& dlg) { dlg.CLOSE(); }},
  };
  for (const Case& c : cases) {
    EditDialog dlg;
    DATESLE& date = dlg.DATUM();
    date.TEXTVALUE(QString::fromUtf8(c.text));
    Script script;
    script.dialog([&](gui::DIALOGWINDOW& dialog) {
      // CTOD reads the text in the global date format, so this must come before the format is
      // changed below. Under MM/DD/YYYY, 15.03.2024 would ask for a fifteenth month and count as
      // no date.
      if (platform::CTOD(c.text).isEmpty()) {
        EXPECT_EQ(calendarOf(dialog).CALENDAR().CURRENTDATE(), Date::today()) << "no date: the calendar opens on today";
      }
      // Another format is left behind just before leaving, so the last check of the loop covers
      // the paths on which no date is picked.
      gui::setDateFormat("MM/DD/YYYY");
      c.leave(dialog);
    });
    date.SHOWCALENDAR();
    EXPECT_EQ(date.TEXTVALUE(), QString::fromUtf8(c.text));
    EXPECT_EQ(gui::dateFormat(), "DD.MM.YYYY");
  }
}

TEST_F(DateEdits, DoubleClickOnADayPicksIt) {
  EditDialog dlg;
  DATESLE& date = dlg.DATUM();
  date.TEXTVALUE("15.03.2024");
  Script script;
  script.dialog([&](gui::DIALOGWINDOW& dialog) {
    PECALENDAR& cal = calendarOf(dialog).CALENDAR();
    // The 1st always lies in the first row. Its column depends on the day the week starts with, so
    // the calendar is asked for it: 1 March 2024 is a Friday.
    doubleClick(cal.widget(), cal.dayCell(1, cal.CASTDATE2COLUMN(d(1, 3, 2024))).center());
    pump();
  });
  // DOUBLEASTODAY is not set here, so a double-click in the text opens the calendar, where the
  // second double-click picks the day.
  doubleClick(date.lineEdit());
  pump();
  EXPECT_EQ(date.TEXTVALUE(), "01.03.2024");
}

TEST_F(DateEdits, SpaceAndF4) {
  EditDialog dlg;
  DATESLE& date = dlg.DATUM();
  EXPECT_EQ(date.TEXTVALUE(), "  .  .    ") << "empty at first";
  // Only the release of the key is sent, with no press before it, so the edit has to act on the
  // release. The same holds for F4 below.
  keyUp(date.lineEdit(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  EXPECT_EQ(date.VALUE().asDate(), Date::today());
  EXPECT_EQ(date.TEXTVALUE(), gui::dateText(Date::today()));
  // The field is emptied again, so that F4 starts without a date and the calendar has to fall back
  // to today.
  date.TEXTVALUE("  .  .    ");
  Script script;
  script.dialog([&](gui::DIALOGWINDOW& dialog) {
    EXPECT_EQ(calendarOf(dialog).CALENDAR().CURRENTDATE(), Date::today());
    pressOnCalendar(dialog, Qt::Key_Escape);
  });
  keyUp(date.lineEdit(), Qt::Key_F4);
  EXPECT_EQ(script.shown().size(), 1u) << "F4 opened the calendar";
}

TEST_F(DateEdits, ContextMenuOffersTodayAndTheCalendar) {
  EditDialog dlg;
  DATESLE& date = dlg.DATUM();
  gui::MENU* menu = date.CONTEXTMENU();
  ASSERT_NE(menu, nullptr);
  // The ids are compared as a whole list, so an added, missing or reordered item fails too.
  EXPECT_EQ(menu->itemIds(22579), (std::vector<int>{IDM_TODAY, IDM_CALENDAR}));
  EXPECT_EQ(menu->action(IDM_TODAY)->text(), "&Today");
  EXPECT_EQ(menu->action(IDM_CALENDAR)->text(), "&Calendar...");
  EXPECT_EQ(menu->action(IDM_TODAY)->statusTip(), "Today's Date");
  EXPECT_EQ(menu->action(IDM_CALENDAR)->statusTip(), "Open the calendar");
  // trigger() runs the command as a choice from the menu would, without a popup on the screen. The
  // value is checked without a pump, so it must be set by the time trigger() returns.
  menu->action(IDM_TODAY)->trigger();
  EXPECT_EQ(date.VALUE().asDate(), Date::today());
  date.DOUBLEASTODAY(true);
  date.TEXTVALUE("01.09.2024");
  Script script;
  // Return without moving picks the date the calendar opened on, so the text stays 01.09.2024. Had
  // the command set today instead, the text would have changed and no dialog would have been
  // recorded.
  script.dialog([&](gui::DIALOGWINDOW& dialog) { pressOnCalendar(dialog, Qt::Key_Return); });
  menu->action(IDM_CALENDAR)->trigger();
  EXPECT_EQ(script.shown().size(), 1u) << "the calendar command opens the calendar even with DOUBLEASTODAY";
  EXPECT_EQ(date.TEXTVALUE(), "01.09.2024");
}

TEST_F(DateEdits, DoubleAsTodaySetsTodayButTheButtonOpensTheCalendar) {
  EditDialog dlg;
  DATESLE& date = dlg.DATUM();
  date.DOUBLEASTODAY(true);
  date.TEXTVALUE("01.09.2024");
  // No step is queued yet, so the double-click has no calendar to answer. The step for the button
  // is added only after the check that nothing was shown.
  Script script;
  doubleClick(date.lineEdit());
  pump();
  EXPECT_EQ(date.TEXTVALUE(), gui::dateText(Date::today())) << "a double-click in the text: today, no calendar";
  EXPECT_TRUE(script.shown().empty());
  script.dialog([&](gui::DIALOGWINDOW& dialog) { pressOnCalendar(dialog, Qt::Key_Escape); });
  click(date.PB()->widget());
  pump();
  EXPECT_EQ(script.shown().size(), 1u) << "the button opens the calendar";
}

TEST_F(DateEdits, WeekStartFollowsTheLocale) {
  struct Case { int localeFirst; unsigned edit; int calendar; };
  // The locale counts from 0 for Monday to 6 for Sunday, while the edit and the calendar use 1 for
  // Sunday and 2 for Monday. Friday, 4 in the locale, becomes 99 in the edit, and the calendar
  // then starts with Monday.
  const Case cases[] = {{0, 2, 2}, {6, 1, 1}, {4, 99, 2}};  // Monday, Sunday, a Friday-first locale
  for (const Case& c : cases) {
    // The locale is set before the dialog is built, because the edit's week start is checked
    // straight after construction. TearDown takes the setting away again.
    gui::setUserLocaleForTesting(gui::UserLocale{QStringLiteral("€"), 3, c.localeFirst});
    EditDialog dlg;
    DATESLE& date = dlg.DATUM();
    EXPECT_EQ(date.FIRSTDAYOFTHEWEEK, c.edit) << c.localeFirst;
    date.TEXTVALUE("15.03.2024");
    Script script;
    script.dialog([&](gui::DIALOGWINDOW& dialog) {
      PECALENDAR& cal = calendarOf(dialog).CALENDAR();
      EXPECT_EQ(cal.weekdayHeader(1), c.calendar == 1 ? "Son" : "Mon") << c.localeFirst;
      pressOnCalendar(dialog, Qt::Key_Escape);
    });
    date.SHOWCALENDAR();
  }
}

// A window that offers the calendar its holidays for the month shown.
class HolidayDialog : public EditDialog, public CalendarMonthYearMove {
 public:
  std::optional<HolidayList> ONMONTHYEARMOVE(Date date) override {
    // The dates are kept in the order of the calls. The test reads the last one, so it does not
    // depend on how often a repaint asks.
    months.push_back(date);
    return HolidayList{{d(6, 3, 2024), QStringLiteral("Ausflug"), QStringLiteral("255,200,200")}};
  }
  std::vector<Date> months;
};

TEST_F(DateEdits, RangeHolidaysAndTheOwnersCallbacksReachTheCalendar) {
  // The test registers no callback: deriving the owner window from CalendarMonthYearMove is enough
  // for the calendar's question to reach it.
  HolidayDialog dlg;
  DATESLE& date = dlg.DATUM();
  date.TEXTVALUE("15.03.2024");
  date.DATERANGE(WMDATERANGE(Usual(d(1, 3, 2024)), Usual(d(31, 3, 2024))));
  date.HOLIDAY({{d(8, 3, 2024), QStringLiteral("Frauentag"), QString()}});
  Script script;
  script.dialog([&](gui::DIALOGWINDOW& dialog) {
    PECALENDAR& cal = calendarOf(dialog).CALENDAR();
    ASSERT_TRUE(cal.DATERANGE().has_value());
    EXPECT_EQ(cal.DATERANGE()->MAX(), d(31, 3, 2024));
    ASSERT_EQ(cal.HOLIDAY().size(), 1u);
    EXPECT_EQ(cal.HOLIDAY()[0].text, "Frauentag");
    // grab() paints the widget at once, and painting asks the owner for its holidays. The edit's
    // own list has to be checked before this, because the answer replaces it. Both lists hold one
    // entry, so the text tells them apart.
    cal.widget()->grab();
    ASSERT_FALSE(dlg.months.empty()) << "the month repaint reached the owner";
    EXPECT_EQ(dlg.months.back(), d(15, 3, 2024));
    ASSERT_EQ(cal.HOLIDAY().size(), 1u);
    EXPECT_EQ(cal.HOLIDAY()[0].text, "Ausflug") << "the owner's list became the holidays";
    // One month on from 15 March would be 15 April, past the range's end on 31 March, so the key
    // must leave the date where it is.
    key(cal.widget(), Qt::Key_PageDown);
    EXPECT_EQ(cal.CURRENTDATE(), d(15, 3, 2024)) << "April lies outside the range";
    pressOnCalendar(dialog, Qt::Key_Escape);
  });
  date.SHOWCALENDAR();
}

// A grid over a table with a date column, and a date edit that fills its current cell.
const gui::DialogResource& gridResource() {
  // The resource is built on first use and lives until the program ends, so it outlasts the
  // dialogs made from it. The ids 30 and 31 are the ones the test looks the controls up by.
  static const gui::DialogResource d = [] {
    gui::DialogResource r;
    r.name = "dlgGrid";
    r.controls.push_back(entryOf<gui::BBROWSER>(30, "GRID", gui::ControlKind::CustomControl));
    r.controls.push_back(entryOf<DATESLE>(31, "DATUM"));
    return r;
  }();
  return d;
}

TEST_F(DateEdits, TheGridsDateCellTakesThePickedDate) {
  const auto folder = mv::testing::freshTestFolder("datesle");
  const std::string file = (folder / "termine.dbf").string();
  ASSERT_TRUE(platform::DBSERVER::DBCREATE(file, {{"NAME", 'C', 10, 0}, {"TERMIN", 'D', 8, 0}}).isOk());
  {
    // The inner block destroys the dialog first and the server after it, so both are gone before
    // the folder is removed.
    platform::DBSERVER server(file, true);
    ASSERT_TRUE(server.USED());
    ASSERT_TRUE(server.APPEND().isOk());
    server.FIELDPUT("NAME", Usual("Konferenz"));
    server.COMMIT();
    server.UNLOCK();
    // The table has one record, and the grid needs it as its current row for the picked date to
    // have a cell to go to.
    server.GOTOP();
    gui::DIALOGWINDOW dlg(nullptr, gridResource(), false);
    dlg.SHOW();
    auto& grid = *dlg.controlAs<gui::BBROWSER>(30);
    auto& date = *dlg.controlAs<DATESLE>(31);
    ASSERT_TRUE(grid.USE(&server, {"NAME", "TERMIN"}));
    // Columns count from 1 in the order given to USE, so 2 is TERMIN.
    grid.CURRENTCOLUMN(2);
    date.GRIDOWNER(&grid);
    date.TEXTVALUE("02.05.2024");
    Script script;
    script.dialog([&](gui::DIALOGWINDOW& dialog) {
      // Down moves one week, from 2 May to 9 May. Return then writes that date to the field and,
      // through the grid, to the record.
      key(calendarWidget(dialog), Qt::Key_Down);
      pressOnCalendar(dialog, Qt::Key_Return);
    });
    date.SHOWCALENDAR();
    EXPECT_EQ(date.TEXTVALUE(), "09.05.2024");
    EXPECT_EQ(server.FIELDGET("TERMIN").asDate(), d(9, 5, 2024)) << "written through the grid";
    EXPECT_EQ(grid.EDITCONTROL(), nullptr) << "the grid's edit is closed";
    // The grid lets go of the server while both still exist.
    grid.USE(nullptr);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace mv::test
