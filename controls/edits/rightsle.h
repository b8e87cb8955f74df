// RIGHTSLE: the base of the specialised single-line edits (date, calculator, folder, search, file,
// timer edits and the calendar's year editor). A SINGLELINEEDIT that adds
//  - an optional button embedded at its right end (ASSIGNIMAGE), kept in step with the edit (shown,
//    hidden, enabled with it; disabled while the edit is read-only); a click on it reaches the edit,
//    after the current event, as its double-click request with LSENDFROMBUTTON set;
//  - calculator-style entry of numbers under a numeric picture (PROCESSNUM, in rightsle_numeric.cpp):
//    the number stays right-aligned, the decimal separator fixed, every key re-formats the text;
//  - date keys under a date picture: numpad plus and minus move the date by a day, "T" sets today, a
//    double-click (or the button) opens the calendar pop-up;
//  - Ctrl+X, Ctrl+C, Ctrl+V and Ctrl+Z that respect the picture; a paste into a number takes at most
//    LENGTH digits;
//  - Enter (and on request Up and Down) moving the focus to the next or previous control;
//  - caret placement on focus, and the pop-ups (calendar, calculator) placed next to the edit inside
//    the screen's work area.
//
// Messages. The Qt events reach handleMessage as the messages of the platform the program was written
// for (WM_KEYDOWN, WM_CHAR, WM_LBUTTONDBLCLK, WM_COMMAND ...); a key press that types a character is
// both a WM_KEYDOWN and a WM_CHAR. Subclasses override handleMessage to take their own messages first
// and pass the rest on; what no one handles goes on to the platform edit (its picture processing, then
// Qt). postMessage runs a message after the current event; it is dropped when the edit is gone by then.
//
// Methods by name: the edit sends the method named by SYMMETHOD (default SHOWCALENDAR) on a double-
// click in a date edit, and SYMCALCMETHOD (default SHOWCALC) in the calculator edits, only when the edit
// has a method of that name (registerMethod). The pop-ups are made from the class symbols SYMCALANDARCLASS
// (default DLGPECALENDAR) and SYMCALCCLASS (default POPUPCALC), looked up in a registry of pop-up classes.
//
// The runtime's date format is saved before the calendar runs and restored afterwards on every path;
// the runtime's number settings are never changed here. All calls belong to the GUI thread.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "controls/edits/calendar_dates.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/controls.h"
#include "platform/gui/menu.h"
#include "platform/gui/picture.h"
#include "platform/gui/window_kinds.h"

class QObject;

namespace mv {

// Messages of the edits, numbered as on the platform the program was written for.
enum EditMessageId : int {
  WM_GETDLGCODE = 0x0087,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_COMMAND = 0x0111,
  WM_TIMER = 0x0113,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
};

// Context-menu commands of the date edits.
enum DateEditCommand : int { IDM_TODAY = 22580, IDM_CALENDAR = 22581 };

struct EditMessage {
  int message = 0;
  int wParam = 0;  // virtual key (WM_KEYDOWN, WM_KEYUP, WM_GETDLGCODE), character code (WM_CHAR), command
  platform::gui::Modifiers modifiers;  // for key messages; released for all others
  QChar character() const { return QChar(char16_t(wParam)); }
};

class RIGHTSLE;
class SLEBUTTON;

// A pop-up of the edits: a modal dialog window the edit places with SETORIGIN and shows.
class CalendarPopup {
 public:
  virtual ~CalendarPopup() = default;
  virtual platform::gui::DIALOGWINDOW& popupWindow() = 0;
  // The picked date; the empty date when the user picked none.
  virtual platform::Date selectedDate() const = 0;
};
class CalculatorPopup {
 public:
  virtual ~CalculatorPopup() = default;
  virtual platform::gui::DIALOGWINDOW& popupWindow() = 0;
  // The display text handed back; empty when the user left without a result.
  virtual QString resultText() const = 0;
};
using CalendarClass = std::function<std::unique_ptr<CalendarPopup>(platform::gui::WINDOW* owner, RIGHTSLE& edit)>;
using CalculatorClass = std::function<std::unique_ptr<CalculatorPopup>(platform::gui::WINDOW* owner, const QString& value)>;
// The pop-up classes by symbol; DLGPECALENDAR and POPUPCALC are there from the start. A later
// registration of a name replaces the earlier one.
void registerCalendarClass(platform::Symbol name, CalendarClass make);
void registerCalculatorClass(platform::Symbol name, CalculatorClass make);
// A new pop-up of the class of that name; null for a name nobody registered.
std::unique_ptr<CalendarPopup> makeCalendarPopup(platform::Symbol name, platform::gui::WINDOW* owner, RIGHTSLE& edit);
std::unique_ptr<CalculatorPopup> makeCalculatorPopup(platform::Symbol name, platform::gui::WINDOW* owner, const QString& value);

// The menu resource of a context-menu text (platform/gui/menu.h format); an empty menu when the text
// is faulty, which only a programming error makes.
platform::gui::MenuResource editMenuResource(std::string_view text);

// Where a pop-up of size `popup` goes for an edit at `edit` (screen pixels) inside `work`: below the
// edit, above it when it does not fit below, at the work area's lower edge when it fits neither; left
// edges aligned, right edges aligned when it would pass the work area's right edge.
QPoint popupOrigin(const QRect& edit, const QSize& popup, const QRect& work);

// The picture-template object of a RIGHTSLE: deleting a selection in the integer part of a number
// keeps the number right-aligned and never removes the decimal separator; the empty text of a "$"
// picture shows the locale's currency symbol at the locale's place.
class RIGHTSLEFORMATTEDSTRING : public platform::gui::__FORMATTEDSTRING {
 public:
  RIGHTSLEFORMATTEDSTRING(RIGHTSLE& edit, const QString& picture, char type, int overwrite,
                          const QString& defaultTemplate, int scrollMode);
  int DELETESELECTION(int first, int end) override;
  QString EMPTYVALUE() override;

 private:
  RIGHTSLE& edit_;
};

class RIGHTSLE : public platform::gui::SINGLELINEEDIT {
 public:
  RIGHTSLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
  ~RIGHTSLE() override;

  // ---- exported fields
  bool LALIGNCALENDARLEFT = true;   // read by the calendar dialog
  unsigned FIRSTDAYOFTHEWEEK = 99;  // 1 Sunday, 2 Monday, 99 not yet known
  int NDIRECTION = 1;               // Enter: 1 next control, 2 previous, else left to the dialog
  platform::Symbol SYMMETHOD;                 // sent on a double-click in a date edit (SHOWCALENDAR)
  platform::Symbol SYMCALCMETHOD;             // sent by the calculator edits (SHOWCALC)
  bool LSENDFROMBUTTON = false;     // set by the embedded button before it reports a click
  bool LREMEMBERPOSITION = false;   // on focus, the caret goes back where it was
  platform::Symbol SYMCALCCLASS;              // POPUPCALC
  platform::Symbol SYMCALANDARCLASS;          // DLGPECALENDAR

  // ---- platform hooks
  bool DISPATCH(platform::gui::DispatchEvent& event) override;
  void FOCUSCHANGE(platform::gui::FocusChangeEvent& event) override;
  void CREATEFORMATTEDSTRING(const QString& picture, char type, const QString& defaultTemplate) override;
  // The picture: replaces the field spec's picture too; with LFORCENUMERIC a picture with "9" (or "."
  // without "@R") makes the formatted string numeric. An empty text shows the template's empty text.
  void PICTURE(const QString& picture);
  const QString& PICTURE() const { return SINGLELINEEDIT::PICTURE(); }
  // A new field spec; its picture (if any) becomes the edit's.
  void FIELDSPEC(const platform::gui::FIELDSPEC& spec);
  const std::optional<platform::gui::FIELDSPEC>& FIELDSPEC() const { return SINGLELINEEDIT::FIELDSPEC(); }
  // Replaces the field spec and keeps the text.
  void UPDATEFIELDSPEC(const platform::gui::FIELDSPEC& spec);
  void TYPE(char type);
  // Read-only also disables the button; writable enables it again (when the edit is enabled).
  void READONLY(bool on);
  bool READONLY() const { return SINGLELINEEDIT::READONLY(); }
  void SHOW();
  void HIDE();
  void ENABLE();
  void DISABLE();
  // Destroys the button; the edit itself goes with its owner.
  void DESTROY();
  void ORIGIN(platform::gui::Point point);
  platform::gui::Point ORIGIN() const { return SINGLELINEEDIT::ORIGIN(); }
  // The owner-alignment type is kept; Qt layouts keep edit and button in place.
  void OWNERALIGNMENT(int type) { NOWNERALIGNMENT = type; }

  // The number of characters a value may take: the field spec's length, else the template's.
  int LENGTH() const;

  // ---- messages
  // The edit's message handling; true when handled (see the file comment).
  virtual bool handleMessage(EditMessage& message);
  // Runs the message after the current event, unless the edit is gone by then.
  void postMessage(int message, int wParam = 0);
  // A command of the edit's context menu, as the menu sends it.
  void menuCommand(int id);
  // The edit's context menu: the items of its first pop-up show on a right click, and a chosen item
  // reaches the edit as WM_COMMAND with its id.
  void CONTEXTMENU(std::unique_ptr<platform::gui::MENU> menu);
  platform::gui::MENU* CONTEXTMENU() const { return contextMenu_.get(); }

  // ---- methods by name
  void registerMethod(platform::Symbol name, std::function<void()> method);
  bool hasMethod(platform::Symbol name) const;
  // Calls the method of that name; false when there is none.
  bool send(platform::Symbol name);

  // ---- the embedded button
  // Builds the button with the named picture and makes room for it at the edit's right end.
  void ASSIGNIMAGE(const QString& imageName);
  platform::gui::PUSHBUTTON* PB() const;
  void SHOWPB();

  // ---- members of the method table (subclasses may replace them)
  virtual int CALKEYDOWN(const EditMessage& message);
  virtual QString CURRENCYSYMBOL();
  virtual bool INVALIDACTION();
  virtual int PROCESSARROW(int key);
  virtual int PROCESSENTER();
  virtual void PROCESSNUM(const EditMessage& message);
  virtual bool RSLEPASTE();
  virtual QString SETFIELD(const QString& text, int sign);
  virtual bool SETORIGIN(platform::gui::WINDOW& popup);
  virtual void SHOWCALC();
  virtual void SHOWCALENDAR();

  const std::optional<WMDATERANGE>& DATERANGE() const { return ODATERANGE; }
  void DATERANGE(std::optional<WMDATERANGE> range) { ODATERANGE = range; }
  const HolidayList& HOLIDAY() const { return AHOLIDAYS; }
  void HOLIDAY(HolidayList holidays) { AHOLIDAYS = std::move(holidays); }
  QString TRIMVALUE() const;
  QString ZEROPAD() const;
  int CURRENCYPOSITION() const { return NCURRENCYPOSITION; }
  // True sets the flag; false leaves it as it is.
  void OBEYFOCUS(bool on) { if (on) LOBEYFOCUS = true; }
  void DOUBLEASTODAY(bool on) { if (on) LDOUBLEASTODAY = true; }
  void PROCESSARROWKEYS(bool on) { if (on) LSKIPARROWS = false; }
  void PROCESSENTERKEY(bool on) { if (on) LSKIPENTER = false; }

  // The value: with a field spec its conversion of the text; with a numeric or date picture the
  // number or date the text shows; otherwise the text.
  platform::Usual VALUE() const override;
  void VALUE(const platform::Usual& value) override { SINGLELINEEDIT::VALUE(value); }
  // Sets the field spec's picture in place (the formatted string's rewrite of "$" pictures).
  void fieldSpecPicture(const QString& picture);

  // The grid this edit serves as date picker for: a date taken from the calendar goes into the grid's
  // current cell (EDIT, EDITCONTROL's VALUE, EDITCLOSE) and the focus stays with the grid.
  void GRIDOWNER(platform::gui::BBROWSER* grid) { grid_ = grid; }

 protected:
  // Writes a text as the edit's own change: MODIFIED and VALUECHANGED true, caret at caret.
  void writeText(const QString& text, int caret);
  // The type letter of the formatted string, 0 without a picture.
  char pictureType() const;
  // Lays the embedded button out at the edit's right end.
  void layoutButton();
  // Sets the selection after the current event (when the platform has placed its own caret).
  void placeCaretLater(platform::gui::Selection selection);
  friend class EditLife;

  std::unique_ptr<platform::gui::PUSHBUTTON> OBUTTON;
  bool LMINUSPENDING = false;
  bool LREPLACEALL = false;
  bool LOBEYFOCUS = false;
  bool LSKIPENTER = false;
  bool LSKIPARROWS = true;
  bool LCLIPBOARDKEYS = true;
  bool LCARETATDECIMAL = false;
  QString CNONDIGITS;
  bool LCURRENCYINLENGTH = true;
  bool LDOUBLEASTODAY = false;
  int NLASTCARETPOS = -1;
  bool LBUTTONFROMRESOURCE = true;
  platform::Symbol SYMIMAGETYPE;
  bool LOLDSTYLEBUTTON = false;
  QString CCURRENCYSYMBOL;
  int NCURRENCYPOSITION = 0;
  std::optional<WMDATERANGE> ODATERANGE;
  int NOWNERALIGNMENT = 0;
  bool LFORCENUMERIC = false;
  HolidayList AHOLIDAYS;

 private:
  bool numericPicture() const;
  std::unique_ptr<platform::gui::MENU> contextMenu_;
  std::unique_ptr<QObject> life_;  // receives posted work; posted work dies with it
  std::unordered_map<platform::Symbol, std::function<void()>> methods_;
  platform::gui::BBROWSER* grid_ = nullptr;
  int buttonWidth_ = 0;
};

}  // namespace mv
