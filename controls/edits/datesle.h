// The date edits and their calendar dialog.
//  - DATESLENOPB: a RIGHTSLE holding a date under the date picture ("DD.MM.YYYY" by the runtime's
//    date format), empty at first. Numpad plus and minus move the date by a day, "T" sets today, a
//    double-click opens the calendar (RIGHTSLE); releasing Space sets today, releasing F4 opens the
//    calendar; the context menu offers "&Today" (22580) and "&Calendar..." (22581).
//  - DATESLE: the same with the calendar button at its right end ("RSLE_CALUP").
//  - DLGPECALENDAR: the modal calendar pop-up (resource "_dlgPECalendar", layout class _DLGPECALENDAR)
//    that the edit opens under itself. It starts on the edit's date (today when the text is no date),
//    takes the edit's first day of the week, date range and holidays, and hands the picked date back
//    in DSELECTED (empty when the user left with Escape or the close box). It forwards the calendar's
//    day and month moves and holiday right-clicks to its own owner when that offers them.
// The runtime's date format is restored after the dialog on every path (RIGHTSLE::SHOWCALENDAR).
#pragma once

#include "controls/edits/dlgpecalendar_vo.h"
#include "controls/edits/pecalendar.h"
#include "controls/edits/rightsle.h"

namespace mv {

// The platform's date field spec: type "D", ten characters, picture "@D".
platform::gui::FIELDSPEC DATEFS();

// The context menu "PEDateSleContextMenu": "&File" (22579) with "&Today" and "&Calendar...".
class PEDATESLECONTEXTMENU : public platform::gui::MENU {
 public:
  explicit PEDATESLECONTEXTMENU(RIGHTSLE& edit);
};

class DATESLENOPB : public RIGHTSLE {
 public:
  DATESLENOPB(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
  bool handleMessage(EditMessage& message) override;
};

class DATESLE : public DATESLENOPB {
 public:
  DATESLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
};

class DLGPECALENDAR;
// What the owner of a date edit's dialog may offer the calendar dialog.
class CalendarDialogHolidayRightClick {
 public:
  virtual ~CalendarDialogHolidayRightClick() = default;
  virtual platform::Usual ONHOLIDAYDATERIGHTCLICK(DLGPECALENDAR& dialog, platform::Date date) = 0;
};

class DLGPECALENDAR : public _DLGPECALENDAR,
                      public CalendarHost,
                      public CalendarDayMove,
                      public CalendarMonthYearMove,
                      public CalendarHolidayRightClick,
                      public CalendarPopup {
 public:
  DLGPECALENDAR(platform::gui::WINDOW* owner, RIGHTSLE& edit);
  void POSTINIT() override;

  RIGHTSLE* ODATESLE = nullptr;

  // Forwarded to the dialog's owner when it offers the method; a list it returns becomes the
  // calendar's holidays.
  std::optional<HolidayList> ONDAYMOVE(platform::Date date) override;
  std::optional<HolidayList> ONMONTHYEARMOVE(platform::Date date) override;
  platform::Usual ONHOLIDAYDATERIGHTCLICK(platform::Date date) override;

  platform::gui::DIALOGWINDOW& popupWindow() override { return *this; }
  platform::Date selectedDate() const override { return DSELECTED; }
};

}  // namespace mv
