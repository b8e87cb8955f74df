// The month calendar: geometry, painting, moves, keyboard, mouse, month menu and year editor.
#include "controls/edits/pecalendar.h"

#include <QAction>
#include <QFontDatabase>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <algorithm>

#include "platform/gui/app.h"
#include "platform/gui/drawing.h"

namespace mv {

namespace gui = platform::gui;

using platform::Date;
using platform::Usual;

namespace {

Q_LOGGING_CATEGORY(lcCalendar, "mv.edits.calendar", QtWarningMsg)

constexpr int kYearMin = 1752;
// yearMin and yearMax fall back to these limits when ODATERANGE is open on that side; they bound
// the year editor, not the day and month moves.
constexpr int kYearMax = 2999;
const QColor kRed(255, 0, 0);
// For days of the month outside ODATERANGE; days of neighbouring months are not drawn at all.
const QColor kOutside(192, 192, 192);
const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);

QFont holidayFont() {
  QFont f(gui::mapFontFace(QStringLiteral("Times New Roman")));
  f.setPointSize(10);
  f.setBold(true);
  return f;
}

QString dayText(int day) { return QStringLiteral("%1").arg(day, 2); }

}  // namespace

// ---- the year editor

PECALENDARSLE::PECALENDARSLE(gui::WINDOW& owner, const gui::ControlResource& resource, PECALENDAR& calendar)
    : RIGHTSLE(owner, resource), calendar_(calendar) {}

// Moving the focus may already commit the year through the calendar's FocusIn; the second call
// then finds no editor and returns.
int PECALENDARSLE::PROCESSENTER() {
  calendar_.SETFOCUS();
  calendar_.HANDLEYEARSLE();
  return 1;
}

// ---- construction

PECALENDAR::PECALENDAR(gui::WINDOW& owner, const gui::ControlResource& resource) : CUSTOMCONTROL(owner, resource) {
  DCURRENT = Date::today();
  // The locale's 0 and 6 become 2 and 1 in the numbering used here, where 1 is Sunday; other
  // locale values leave NFIRSTDAY as declared.
  const int first = gui::userLocale().firstDayOfWeek;
  if (first == 0) NFIRSTDAY = 2;
  if (first == 6) NFIRSTDAY = 1;
  if (QWidget* w = widget()) w->setFocusPolicy(Qt::StrongFocus);
}

PECALENDAR::~PECALENDAR() {
  // The editor holds a reference to this calendar, so it must not outlive it.
  yearEdit_.reset();
  yearSpin_.reset();
  retiredEdit_.reset();
  retiredSpin_.reset();
  if (monthMenu_) monthMenu_->deleteLater();
}

// ---- geometry

int PECALENDAR::firstDay() const { return NFIRSTDAY >= 1 && NFIRSTDAY <= 7 ? NFIRSTDAY : 2; }
// Rounded down to whole columns: a width of 200 gives 196 and cells of 28, and the last 4 pixels
// belong to no day.
int PECALENDAR::gridWidth() const { return widget() ? widget()->width() / 7 * 7 : 0; }
int PECALENDAR::gridHeight() const { return widget() ? std::max(0, widget()->height() - NHEADERHEIGHT) / 6 * 6 : 0; }
int PECALENDAR::cellWidth() const { return std::max(1, gridWidth() / 7); }
// Seven rows share the height: the weekday names (row 0) and six weeks. The minimum of 1 keeps
// ISMOUSEINCALENDAR from dividing by zero in a tiny control.
int PECALENDAR::cellHeight() const { return std::max(1, gridHeight() / 7); }

int PECALENDAR::CASTDATE2COLUMN(Date date) const {
  // Columns run from 1 to 7. With first day 2, dayOfWeek 4 gives column 3, while dayOfWeek 1 gives
  // 0 and wraps to 7.
  int column = date.dayOfWeek() + 1 - firstDay();
  if (column <= 0) column += 7;
  return column;
}

Date PECALENDAR::CASTROWCOL2DATE(int row, int column) const {
  const Date first = FIRSTDAYOFMONTH(DCURRENT);
  // Row 1 holds the first of the month. If that is in column 3, row 1 column 3 adds 0 days and row
  // 2 column 1 adds 14 + 1 - 3 - 7 = 5, the 6th. Cells before the first give days of the previous
  // month.
  return first.addDays(row * 7 + column - CASTDATE2COLUMN(first) - 7);
}

int PECALENDAR::CURRENTROWNUMBER() const {
  // With the first in column 3, the 15th gives (15 + 3 - 2) / 7 + 1 = 3, since row 1 holds only
  // days 1 to 5.
  return (DCURRENT.day() + CASTDATE2COLUMN(FIRSTDAYOFMONTH(DCURRENT)) - 2) / 7 + 1;
}

QRect PECALENDAR::dayCell(int row, int column) const {
  // The 2 pixels clear the white and grey grid lines drawn at the cell's top.
  return QRect((column - 1) * cellWidth(), NHEADERHEIGHT + row * cellHeight() + 2, cellWidth(), cellHeight());
}

QString PECALENDAR::weekdayHeader(int column) const {
  const Date base = Date::fromYmd(1996, 10, 20).addDays(firstDay() - 1 + column - 1);  // a Sunday
  return gui::weekdayName(base.dayOfWeek()).left(3);
}

bool PECALENDAR::isWeekendColumn(int column) const {
  const int k = column - 1;
  return firstDay() == 1 ? (k == 0 || k == 6) : (k == 5 || k == 6);
}

// Returns a position counted from 1, or 0 for no holiday, so callers subtract 1 to index
// AHOLIDAYS. The first entry wins when a date is listed twice.
int PECALENDAR::ISINHOLIDAY(Date date) const {
  for (size_t i = 0; i < AHOLIDAYS.size(); ++i) {
    if (AHOLIDAYS[i].date == date) return int(i) + 1;
  }
  return 0;
}

std::vector<QString> PECALENDAR::CREATECOLORARRAY(const QString& text) {
  std::vector<QString> parts;
  if (text.isEmpty()) return parts;
  for (const QString& part : text.split(u',')) parts.push_back(part.trimmed());
  // "255,0,0," splits into four parts; dropping the empty last one leaves the three that
  // holidayColor needs.
  if (!parts.empty() && parts.back().isEmpty()) parts.pop_back();
  return parts;
}

QColor PECALENDAR::holidayColor(int position) const {
  // The answer for a position off the list and for a text that is not three numbers from 0 to 255.
  const QColor grey(160, 160, 160);
  if (position < 1 || position > int(AHOLIDAYS.size())) return grey;
  const std::vector<QString> parts = CREATECOLORARRAY(AHOLIDAYS[position - 1].color);
  if (parts.size() != 3) return grey;
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    rgb[i] = parts[i].toInt(&ok);
    if (!ok || rgb[i] < 0 || rgb[i] > 255) return grey;
  }
  return QColor(rgb[0], rgb[1], rgb[2]);
}

bool PECALENDAR::ISMOUSEINCALENDAR(const gui::MouseEvent& event, int& row, int& column) const {
  const int x = event.POSITION.x, y = event.POSITION.y;
  // Row and column are written even when the point is on no day cell, so use them only after a
  // true result.
  row = (y - NHEADERHEIGHT) / cellHeight();
  column = x / cellWidth() + 1;
  // Bounded to the six week rows and seven columns, so that a point right of or below the grid is
  // no day of the next row.
  return y > NHEADERHEIGHT + cellHeight() && row >= 1 && row <= 6 && column >= 1 && column <= 7 &&
         x < gridWidth();
}

Date PECALENDAR::dateAt(const gui::MouseEvent& event) const {
  int row = 0, column = 0;
  return ISMOUSEINCALENDAR(event, row, column) ? CASTROWCOL2DATE(row, column) : Date();
}

// ---- moves

bool PECALENDAR::inRange(Date date) const { return !ODATERANGE || ODATERANGE->contains(date); }

// Sets the date without a range check, which is left to the callers. Without a widget the date
// still changes and only the repainting is skipped.
void PECALENDAR::moveTo(Date date, bool repaintAll) {
  if (date.isEmpty()) return;
  const bool sameMonth = date.year() == DCURRENT.year() && date.month() == DCURRENT.month();
  const Date old = DCURRENT;
  DCURRENT = date;
  QWidget* w = widget();
  if (!w) return;
  if (sameMonth && !repaintAll) {
    // Only the two cells change.
    auto cellOf = [this](Date d) {
      const int row = (d.day() + CASTDATE2COLUMN(FIRSTDAYOFMONTH(d)) - 2) / 7 + 1;
      // The 2 extra pixels take in the highlight, which reaches one pixel past the cell's right
      // edge; without them a strip of the old one would stay.
      return dayCell(row, CASTDATE2COLUMN(d)).adjusted(-2, -2, 2, 2);
    };
    w->update(cellOf(old));
    w->update(cellOf(date));
  } else {
    w->update();
  }
}

void PECALENDAR::CURRENTDATE(Date date) {
  if (date == DCURRENT || date.isEmpty()) return;
  moveTo(date, false);
}

void PECALENDAR::DATERANGE(std::optional<WMDATERANGE> range) {
  ODATERANGE = range;
  // A current date outside the new range goes to MAX, whichever side it was on, and to MIN only
  // when MAX is empty.
  if (ODATERANGE && !ODATERANGE->contains(DCURRENT) && !ODATERANGE->MAX().isEmpty()) {
    CURRENTDATE(ODATERANGE->MAX());
  } else if (ODATERANGE && !ODATERANGE->contains(DCURRENT)) {
    CURRENTDATE(ODATERANGE->MIN());
  }
  if (widget()) widget()->update();
}

void PECALENDAR::MOVEDAYS(int count) {
  const Date next = DCURRENT.addDays(count);
  // A move that would leave the range is dropped, not shortened: three days before the range's
  // end, a step of 7 does nothing.
  if (next.isEmpty() || !inRange(next)) return;
  moveTo(next, false);
}

void PECALENDAR::MOVEMONTHS(int count) {
  int year = DCURRENT.year();
  int month = DCURRENT.month() + count;
  // The wrap lands on December or January whatever the count, so only steps of one month may cross
  // a year end; menuCommand's jumps stay within the year.
  if (month < 1) {
    month = 12;
    --year;
  } else if (month > 12) {
    month = 1;
    ++year;
  }
  const Date next = sameDayInMonth(year, month, DCURRENT.day());
  if (next.isEmpty() || !inRange(next)) return;
  moveTo(next, true);
}

void PECALENDAR::MOVEYEARS(int count) {
  const Date next = sameDayInMonth(DCURRENT.year() + count, DCURRENT.month(), DCURRENT.day());
  if (next.isEmpty() || !inRange(next)) return;
  moveTo(next, true);
}

void PECALENDAR::MOVEFIRSTOFMONTH() {
  Date d = FIRSTDAYOFMONTH(DCURRENT);
  // ODATERANGE is surely set here, since inRange accepts every date without it.
  if (!inRange(d)) d = ODATERANGE->MIN();
  moveTo(d, false);
}

void PECALENDAR::MOVELASTOFMONTH() {
  Date d = LASTDAYOFMONTH(DCURRENT);
  if (!inRange(d)) d = ODATERANGE->MAX();
  moveTo(d, false);
}

// ---- selection

void PECALENDAR::closeOwner() {
  gui::WINDOW* owner = &OWNER();
  // Posted, since this runs inside one of the calendar's own events and closing at once could
  // destroy the calendar under it.
  gui::APP::postAfter([owner] { owner->CLOSE(); }, owner);
}

void PECALENDAR::select() {
  // Written before the close is posted, so the host has the date by then; Escape goes straight to
  // closeOwner and leaves DSELECTED as it was.
  if (auto* host = dynamic_cast<CalendarHost*>(&OWNER())) host->DSELECTED = DCURRENT;
  closeOwner();
}

// ---- events

bool PECALENDAR::DISPATCH(gui::DispatchEvent& event) {
  switch (event.kind) {
    case gui::DispatchKind::KeyDown:
      switch (event.key.KEYCODE) {
        case gui::VK_RETURN: select(); return true;
        case gui::VK_ESCAPE: return true;  // the release closes
        case gui::VK_LEFT:
        case gui::VK_RIGHT:
        case gui::VK_UP:
        case gui::VK_DOWN:
        case gui::VK_PRIOR:
        case gui::VK_NEXT:
        case gui::VK_HOME:
        case gui::VK_END: KEYDOWN(event.key); return true;
        default: return false;
      }
    case gui::DispatchKind::KeyUp:
      if (event.key.KEYCODE == gui::VK_ESCAPE) {
        closeOwner();
        return true;
      }
      return false;
    case gui::DispatchKind::FocusIn: HANDLEYEARSLE(); return false;
    default: return false;
  }
}

void PECALENDAR::KEYDOWN(gui::KeyEvent& event) {
  switch (event.KEYCODE) {
    case gui::VK_RIGHT: MOVEDAYS(1); break;
    case gui::VK_LEFT: MOVEDAYS(-1); break;
    case gui::VK_UP: MOVEDAYS(-7); break;
    case gui::VK_DOWN: MOVEDAYS(7); break;
    case gui::VK_PRIOR: MOVEMONTHS(-1); break;
    case gui::VK_NEXT: MOVEMONTHS(1); break;
    case gui::VK_HOME: MOVEFIRSTOFMONTH(); break;
    case gui::VK_END: MOVELASTOFMONTH(); break;
    default: break;
  }
}

void PECALENDAR::MOUSEBUTTONUP(gui::MouseEvent& event) {
  SETFOCUS();
  // Commits an open year editor first, so the click below is judged against the month then shown.
  HANDLEYEARSLE();
  const int x = event.POSITION.x, y = event.POSITION.y;
  if (y > NHEADERHEIGHT) {
    const Date d = dateAt(event);
    // Cells before the first and after the last day stand for dates of other months and are drawn
    // blank; a click there does nothing.
    if (!d.isEmpty() && inRange(d) && d.month() == DCURRENT.month() && d.year() == DCURRENT.year()) CURRENTDATE(d);
    return;
  }
  if (x < 20) {
    MOVEMONTHS(-1);
  } else if (x > gridRight() - 20) {
    MOVEMONTHS(1);
  } else if (RCMONTHLABEL.contains(x, y)) {
    EDITMONTH();
  } else if (RCYEARLABEL.contains(x, y)) {
    EDITYEAR();
  }
}

void PECALENDAR::MOUSEBUTTONDOUBLECLICK(gui::MouseEvent& event) {
  const Date d = dateAt(event);
  if (d.isEmpty() || !inRange(d) || d.month() != DCURRENT.month() || d.year() != DCURRENT.year()) return;
  CURRENTDATE(d);
  select();
}

void PECALENDAR::MOUSEBUTTONDOWN(gui::MouseEvent& event) {
  qCDebug(lcCalendar) << "Mouse button pressed:" << event.BUTTON;
  auto* owner = dynamic_cast<CalendarHolidayRightClick*>(&OWNER());
  if (event.BUTTON != gui::BUTTONRIGHT || !owner) return;
  const Date d = dateAt(event);
  if (d.isEmpty() || ISINHOLIDAY(d) == 0) return;
  // Marks the day as already seen, so MOUSEMOVE leaves the tooltip alone until the pointer reaches
  // another day.
  DHOVER = d;
  owner->ONHOLIDAYDATERIGHTCLICK(d);
}

void PECALENDAR::MOUSEMOVE(gui::MouseEvent& event) {
  if (AHOLIDAYS.empty()) return;
  const Date d = dateAt(event);
  if (d.isEmpty() || d == DHOVER) return;
  const int n = ISINHOLIDAY(d);
  TOOLTIPTEXT(n > 0 ? AHOLIDAYS[n - 1].text : QString());
  DHOVER = d;
}

// ---- month menu and year editor

void PECALENDAR::EDITMONTH() {
  QWidget* w = widget();
  if (!w) return;
  if (monthMenu_) monthMenu_->deleteLater();
  auto* menu = new QMenu(w);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (int m = 1; m <= 12; ++m) {
    QAction* a = menu->addAction(gui::monthName(m));
    // The twelve months get 3001 to 3012. popup() returns at once; the choice arrives later
    // through menuCommand.
    const int command = 3000 + m;
    QObject::connect(a, &QAction::triggered, w, [this, command] { menuCommand(command); });
  }
  monthMenu_ = menu;
  menu->popup(w->mapToGlobal(QPoint(RCMONTHLABEL.left(), RCMONTHLABEL.bottom())));
}

QMenu* PECALENDAR::monthMenu() const { return monthMenu_; }

void PECALENDAR::menuCommand(int command) {
  const int month = GETMONTH(command);
  // From June, choosing March moves by 3 - 6 = -3 months; a GETMONTH result of 0 or less moves
  // nothing.
  if (month > 0) MOVEMONTHS(month - DCURRENT.month());
}

int PECALENDAR::yearMin() const {
  return ODATERANGE && !ODATERANGE->MIN().isEmpty() ? ODATERANGE->MIN().year() : kYearMin;
}
int PECALENDAR::yearMax() const {
  return ODATERANGE && !ODATERANGE->MAX().isEmpty() ? ODATERANGE->MAX().year() : kYearMax;
}

void PECALENDAR::EDITYEAR() {
  QWidget* w = widget();
  if (!w || yearEdit_) return;
  gui::ControlResource r;
  r.id = -1;
  r.kind = gui::ControlKind::SingleLineEdit;
  r.style = gui::WS_TABSTOP;
  yearEdit_ = std::make_unique<PECALENDARSLE>(OWNER(), r, *this);
  yearEdit_->FOCUSSELECT(0);
  yearEdit_->OBEYFOCUS(true);
  yearEdit_->PROCESSENTERKEY(true);
  gui::ControlResource s;
  s.id = -1;
  s.kind = gui::ControlKind::Spinner;
  yearSpin_ = std::make_unique<gui::SPINNER>(OWNER(), s);
  yearSpin_->RANGE(yearMin(), yearMax());
  // Range and position are set before the signal is connected, so they do not run VERTICALSPIN;
  // the edit's text is set below.
  yearSpin_->POSITION(DCURRENT.year());
  QWidget* editor = yearEdit_->widget();
  QSpinBox* spin = yearSpin_->spinBox();
  // Both controls are created on the owner but move into the calendar's widget, because the
  // label's rectangle is in that widget's coordinates.
  editor->setParent(w);
  editor->setGeometry(RCYEARLABEL.left(), RCYEARLABEL.top(), RCYEARLABEL.width() + 1 + 8, RCYEARLABEL.height() + 4);
  spin->setParent(w);
  spin->setGeometry(editor->geometry().right() + 1, editor->y(), 20, editor->height());
  // Hides the spinner's own number, so only its arrows show beside the edit.
  if (QLineEdit* inner = spin->findChild<QLineEdit*>()) inner->setVisible(false);
  QObject::connect(spin, &QSpinBox::valueChanged, yearEdit_->lineEdit(), [this](int v) { VERTICALSPIN(v); });
  yearEdit_->TEXTVALUE(QString::number(DCURRENT.year()));
  editor->show();
  spin->show();
  yearEdit_->SETFOCUS();
}

void PECALENDAR::VERTICALSPIN(int position) {
  if (!yearEdit_ || !yearSpin_) return;
  yearSpin_->POSITION(position);
  // Reads the position back, so the edit shows the year the spinner took rather than the one asked
  // for.
  yearEdit_->TEXTVALUE(QString::number(yearSpin_->POSITION()));
}

void PECALENDAR::HANDLEYEARSLE() {
  if (!yearEdit_) return;
  const QString text = yearEdit_->TEXTVALUE().trimmed();
  bool ok = false;
  // With the default limits, 1600 becomes 1752. MOVEYEARS can still refuse the result: a range
  // ending in March drops a move to June of its last year.
  const int typed = text.toInt(&ok);
  // Only a number moves, and only to a year the spinner offers.
  if (ok) MOVEYEARS(std::clamp(typed, yearMin(), yearMax()) - DCURRENT.year());
  if (QWidget* e = yearEdit_->widget()) e->hide();
  if (yearSpin_ && yearSpin_->widget()) yearSpin_->widget()->hide();
  // Gone after the current event: this may run inside one of the editor's own events.
  retiredEdit_ = std::move(yearEdit_);
  // Both pointers are empty from here on, so a repeated call returns at the top and EDITYEAR can
  // open a new editor.
  retiredSpin_ = std::move(yearSpin_);
  gui::APP::postAfter(
      [this] {
        retiredEdit_.reset();
        retiredSpin_.reset();
      },
      &OWNER());
  if (widget()) widget()->update();
}

// ---- painting

void PECALENDAR::EXPOSE(QPainter& p, const QRect&) {
  QWidget* w = widget();
  if (!w) return;
  const QPalette pal = w->palette();
  p.fillRect(w->rect(), pal.color(QPalette::Button));
  const int right = gridRight(), top = NHEADERHEIGHT, cw = cellWidth(), ch = cellHeight();
  // Header: a raised frame.
  p.setPen(kWhite);
  p.drawLine(0, top - 1, 0, 0);
  p.drawLine(0, 0, right, 0);
  p.setPen(kGrey);
  p.drawLine(right, 0, right, top - 1);
  p.drawLine(right, top - 1, 0, top - 1);
  // Grid lines: white with a grey line beside.
  for (int i = 1; i <= 6; ++i) {
    const int y = top + i * ch, x = i * cw;
    p.setPen(kWhite);
    p.drawLine(0, y, right, y);
    p.drawLine(x, top, x, top + gridHeight());
    p.setPen(kGrey);
    p.drawLine(0, y + 1, right, y + 1);
    p.drawLine(x + 1, top, x + 1, top + gridHeight());
  }
  drawDays(p);
  // The arrows.
  p.setPen(Qt::black);
  p.setBrush(Qt::black);
  // The arrows lie 10 to 14 pixels from the edges, within the 20-pixel strips where MOUSEBUTTONUP
  // moves by a month.
  const QPoint left[3] = {{10, 13}, {14, 9}, {14, 17}};
  const QPoint rightArrow[3] = {{right - 10, 13}, {right - 14, 9}, {right - 14, 17}};
  p.drawPolygon(left, 3, Qt::WindingFill);
  p.drawPolygon(rightArrow, 3, Qt::WindingFill);
  p.setBrush(Qt::NoBrush);
  // Comes last because it paints over the current day's number and draws it again in the
  // highlight's colours.
  drawHighlight(p);
}

void PECALENDAR::drawDays(QPainter& p) {
  // Runs with each painting, not only after a change of month. It comes before the days are drawn,
  // so holidays the owner sets in it already show.
  if (auto* owner = dynamic_cast<CalendarMonthYearMove*>(&OWNER())) owner->ONMONTHYEARMOVE(DCURRENT);
  QWidget* w = widget();
  const QPalette pal = w->palette();
  const QFont plain = w->font();
  // Title: month name and year, centred in the header.
  const QString month = gui::monthName(DCURRENT.month());
  const QString year = QStringLiteral("%1").arg(DCURRENT.year(), 4, 10, QChar(u'0'));
  const QString title = month + u' ' + year;
  p.setFont(plain);
  const QFontMetrics fm(plain);
  const int tw = fm.horizontalAdvance(title), th = fm.height();
  const int tx = (w->width() >> 1) - (tw >> 1), ty = ((NHEADERHEIGHT - 2) >> 1) - (th >> 1);
  p.setPen(pal.color(QPalette::WindowText));
  p.drawText(QRect(tx, ty, tw, th), Qt::AlignLeft | Qt::AlignTop, title);
  const int monthWidth = fm.horizontalAdvance(month + u' ');
  // These rectangles are also the click areas in MOUSEBUTTONUP. The month's includes the space
  // after the name, so the two areas touch.
  RCMONTHLABEL = QRect(tx, ty, monthWidth, NHEADERHEIGHT - 2 - ty);
  RCYEARLABEL = QRect(tx + monthWidth, ty, fm.horizontalAdvance(year), NHEADERHEIGHT - 2 - ty);
  // Weekday names.
  for (int column = 1; column <= 7; ++column) {
    const QRect cell((column - 1) * cellWidth(), NHEADERHEIGHT + 1, cellWidth(), cellHeight());
    p.setPen(isWeekendColumn(column) ? kRed : QColor(0, 0, 0));
    p.drawText(cell, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, weekdayHeader(column));
  }
  // The days of the month.
  const QFont bold = holidayFont();
  const Date first = FIRSTDAYOFMONTH(DCURRENT);
  const int days = LASTDAYOFMONTH(DCURRENT).day();
  int row = 1, column = CASTDATE2COLUMN(first);
  for (int day = 1; day <= days; ++day) {
    const Date d = first.addDays(day - 1);
    const QRect cell = dayCell(row, column);
    const int holiday = ISINHOLIDAY(d);
    if (holiday > 0) {
      p.fillRect(QRect(QPoint(cell.left() + 3, cell.top()), QPoint(cell.right(), cell.bottom() - 2)),
                 CREATEBRUSHFROMHOLIDAY(holiday));
      p.setFont(bold);
      p.setPen(kRed);
    } else {
      p.setFont(plain);
      // Only plain days turn grey outside the range; a holiday keeps its red bold number there
      // too.
      p.setPen(inRange(d) ? QColor(0, 0, 0) : kOutside);
    }
    p.drawText(cell, Qt::AlignCenter, dayText(day));
    if (++column > 7) {
      column = 1;
      ++row;
    }
  }
  p.setFont(plain);
}

void PECALENDAR::drawHighlight(QPainter& p) {
  // Comes before the holiday lookup below, so a list the owner changes here already counts for the
  // current day.
  if (auto* owner = dynamic_cast<CalendarDayMove*>(&OWNER())) owner->ONDAYMOVE(DCURRENT);
  QWidget* w = widget();
  const QPalette pal = w->palette();
  const int row = CURRENTROWNUMBER(), column = CURRENTCOLUMNNUMBER();
  const int left = (column - 1) * cellWidth() + 2, top = NHEADERHEIGHT + row * cellHeight() + 1;
  // With cells 28 wide, column 1 fills x from 3 to 28 while the cell ends at 27; moveTo's repaint
  // margin must cover that extra pixel.
  const QRect fill = QRect(QPoint(left, top), QPoint(left + cellWidth() - 1, top + cellHeight())).adjusted(1, 2, -1, -2);
  p.fillRect(fill, pal.color(QPalette::Highlight));
  const bool holiday = ISINHOLIDAY(DCURRENT) > 0;
  p.setFont(holiday ? holidayFont() : w->font());
  p.setPen(holiday ? kRed : pal.color(QPalette::HighlightedText));
  p.drawText(dayCell(row, column), Qt::AlignCenter, dayText(DCURRENT.day()));
}

}  // namespace mv
