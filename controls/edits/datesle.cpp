// The date edits, their context menu and the calendar dialog.
#include "controls/edits/datesle.h"

#include <QLineEdit>

namespace mv {

namespace gui = platform::gui;

using platform::Date;
using platform::Usual;

namespace {

// Gives date edits their menu, keys and calendar dialog. The edit opens the dialog, whose POSTINIT
// copies the start date, week start, range and holidays from the edit into the calendar. While the
// user moves about, the dialog forwards the calendar's events to its owner window, if that
// implements the matching interface. The menu resource is built once, on first use, and shared by
// the edits' menus.
const gui::MenuResource& dateMenuResource() {
  static const gui::MenuResource resource = editMenuResource(
      "menu PEDateSleContextMenu\n"
      "popup FILE \"&File\" id=22579\n"
      "item 22580 FILE_TODAY \"&Today\" description=\"Today's Date\"\n"
      "item 22581 FILE_CALENDAR \"&Calendar...\" description=\"Open the calendar\"\n"
      "end\n");
  return resource;
}

}  // namespace

gui::FIELDSPEC DATEFS() { return gui::FIELDSPEC(std::string(), 'D', 10, 0, "@D"); }

PEDATESLECONTEXTMENU::PEDATESLECONTEXTMENU(RIGHTSLE&) : MENU(dateMenuResource()) {}

DATESLENOPB::DATESLENOPB(gui::WINDOW& owner, const gui::ControlResource& resource) : RIGHTSLE(owner, resource) {
  FIELDSPEC(DATEFS());
  CONTEXTMENU(std::make_unique<PEDATESLECONTEXTMENU>(*this));
  VALUE(Usual(Date()));
  TEXTVALUE(gui::dateText(Date()));
  const int first = gui::userLocale().firstDayOfWeek;
  // Only 0 and 6 are translated; any other locale value keeps the number RIGHTSLE already has.
  if (first == 0) FIRSTDAYOFTHEWEEK = 2;
  if (first == 6) FIRSTDAYOFTHEWEEK = 1;
}

bool DATESLENOPB::handleMessage(EditMessage& m) {
  // Acts on key-up, so the key-down has already passed through; the date then replaces the whole
  // content, including a typed space. A read-only edit skips both keys.
  if (m.message == WM_KEYUP && !READONLY()) {
    if (m.wParam == gui::VK_SPACE) {
      VALUE(Usual(platform::TODAY()));
      return true;
    }
    if (m.wParam == gui::VK_F4) {
      SHOWCALENDAR();
      return true;
    }
  }
  return RIGHTSLE::handleMessage(m);
}

DATESLE::DATESLE(gui::WINDOW& owner, const gui::ControlResource& resource) : DATESLENOPB(owner, resource) {
  ASSIGNIMAGE(QStringLiteral("rsle_CALUP"));
}

// ---- the calendar dialog

DLGPECALENDAR::DLGPECALENDAR(gui::WINDOW* owner, RIGHTSLE& edit) : _DLGPECALENDAR(owner), ODATESLE(&edit) {
  CAPTION(QStringLiteral("Calendar"));
}

void DLGPECALENDAR::POSTINIT() {
  // ODATESLE is a plain pointer to the edit given at construction, so that edit must outlive the
  // dialog.
  RIGHTSLE& edit = *ODATESLE;
  // Reads the text and not VALUE, so a date just typed counts; when it yields no date, the
  // calendar opens on today.
  Date start = gui::dateOfText(edit.TEXTVALUE());
  if (start.isEmpty()) start = platform::TODAY();
  // Under the edit: its left edge, or its right edge when the calendar is not left-aligned.
  if (QLineEdit* e = edit.lineEdit(); e && widget()) {
    // move takes screen coordinates for a top-level window, hence mapToGlobal.
    const QPoint below = e->mapToGlobal(QPoint(edit.LALIGNCALENDARLEFT ? 0 : e->width(), e->height()));
    widget()->move(below);
  }
  PECALENDAR& calendar = CALENDAR();
  calendar.CURRENTDATE(start);
  calendar.FIRSTDAYOFTHEWEEK(int(edit.FIRSTDAYOFTHEWEEK));
  if (edit.DATERANGE()) calendar.DATERANGE(edit.DATERANGE());
  if (!edit.HOLIDAY().empty()) calendar.HOLIDAY(edit.HOLIDAY());
}

std::optional<HolidayList> DLGPECALENDAR::ONDAYMOVE(Date date) {
  if (auto* owner = dynamic_cast<CalendarDayMove*>(OWNER())) {
    // An empty list from the owner clears the holidays, while no list keeps the current ones. The
    // list is set here, so the calendar gets nullopt back.
    if (std::optional<HolidayList> list = owner->ONDAYMOVE(date)) CALENDAR().HOLIDAY(std::move(*list));
  }
  return std::nullopt;
}

std::optional<HolidayList> DLGPECALENDAR::ONMONTHYEARMOVE(Date date) {
  if (auto* owner = dynamic_cast<CalendarMonthYearMove*>(OWNER())) {
    if (std::optional<HolidayList> list = owner->ONMONTHYEARMOVE(date)) CALENDAR().HOLIDAY(std::move(*list));
  }
  return std::nullopt;
}

Usual DLGPECALENDAR::ONHOLIDAYDATERIGHTCLICK(Date date) {
  if (auto* owner = dynamic_cast<CalendarDialogHolidayRightClick*>(OWNER())) {
    // The owner also receives the dialog, so its handler can work on the open calendar.
    return owner->ONHOLIDAYDATERIGHTCLICK(*this, date);
  }
  return Usual();
}

}  // namespace mv
