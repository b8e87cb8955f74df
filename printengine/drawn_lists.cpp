// The free list and the read-me sheet on RPPRINTER (see drawn_lists.h).
#include "printengine/drawn_lists.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/common/utilities.h"
#include "platform/gui/app.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv::drawnlists {

using platform::gui::APP;
using platform::gui::COLOR;

namespace {

// Rows are millimetres down from the top of the print area: the title at 0, the captions at 20.
constexpr double kTitleRow = 0;
constexpr double kCaptionRow = 20;
// The footer sits 3 mm above the lower end of the print area, inside the strip that kBottomReserve
// keeps clear of rows.
constexpr double kFooterLift = 3.0;
// No row begins in the last 10 mm. On a print area 277 mm long, a row at 267 still fits and one at
// 267.1 goes to the next page.
constexpr double kBottomReserve = 10;

// The wait cursor for as long as the object lives.
class WaitCursor {
 public:
  WaitCursor() { APP::waitCursor(true); }
  ~WaitCursor() { APP::waitCursor(false); }
  // A copy would switch the wait cursor off a second time when it is destroyed, so copying is
  // ruled out.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

QString today() { return QString::fromStdString(platform::DTOC(platform::TODAY())); }

// White on white paper, so a band shows its grey fill without a visible outline.
const COLOR kBandPen{platform::gui::COLORWHITE};

}  // namespace

// ---- RPTSTANDARD ----

void RPTSTANDARD::setFont(RPPRINTER& device, const RPTFONT& font, bool bold) const {
  // Weight is passed apart from the font, so the caption row can use bodyFont_ in bold while the
  // rows below use it plain.
  device.SETFONT(font.face, font.size, bold);
}

// Puts the layout fields back to their starting values, so a GREENBAR set before this call is
// lost. Server, columns, title and landscape_ are kept; landscape_ must be set beforehand because
// the device's orientation and the body limit are taken from it here.
void RPTSTANDARD::prepare(RPPRINTER& device) {
  pageIndex_ = 1;
  pageCount_ = 0;
  pageStarts_.clear();
  colorGreenBar_ = COLOR(212, 212, 212);
  greenBar_ = false;
  greenBarOffset_ = 1.2;
  avgLineHeight_ = 1.4;
  bodyFont_ = RPTFONT{QStringLiteral("Arial"), 10, false};
  footerFont_ = RPTFONT{QStringLiteral("Arial"), 10, false};
  titleFont_ = RPTFONT{QStringLiteral("Arial"), 24, true};
  device.LANDSCAPE(landscape_);
  bodyLimit_ = landscape_ ? kLandscapeBodyLimit : kPortraitBodyLimit;
}

void RPTSTANDARD::show(RPPRINTER& device, bool preview) {
  if (!device.ISVALID()) return;
  if (preview) {
    device.PRINTPREVIEW(QStringLiteral("Report"));
  } else {
    device.PRINT();
  }
}

void RPTSTANDARD::INIT(platform::gui::WINDOW* owner, bool preview) {
  // Held in an optional so that the wait cursor can end before show, where the user works with the
  // preview or the print dialog.
  std::optional<WaitCursor> wait;
  wait.emplace();
  RPPRINTER device(owner, this);
  prepare(device);
  wait.reset();
  show(device, preview);
  // Dropped only after show, since the pages are drawn from these columns. The object therefore
  // serves one INIT: a second one would have no columns to list.
  columns_.clear();
}

// Unit and margins come before COUNTPAGES, because the count compares rows with the length of the
// print area in that unit.
int RPTSTANDARD::PRINTSTART(RPPRINTER& device) {
  device.UNITOFMEASURE(UNITMILLIMETRES);
  device.TOPMARGIN(10);
  device.BOTTOMMARGIN(10);
  device.LEFTMARGIN(20);
  device.RIGHTMARGIN(20);
  COUNTPAGES(device);
  return -1;
}

// Lays out the whole table without drawing: the header records where each page starts and the body
// moves the table on by a page. Without a table nothing is counted.
RPTSTANDARD& RPTSTANDARD::COUNTPAGES(RPPRINTER& device) {
  if (!server_) return *this;
  const WaitCursor wait;
  // Every run lists the whole table: the count starts afresh from the first record.
  pageIndex_ = 1;
  pageCount_ = 0;
  pageStarts_.clear();
  const int64_t recno = server_->RECNO();
  server_->GOTOP();
  while (!server_->EOF()) {
    // Moved on before the header, so that the header finds fewer starts than pageIndex_ and
    // records one. After three pages pageIndex_ is 4 with three starts recorded; PRINTSETPAGE sets
    // it to the page to be drawn.
    ++pageIndex_;
    ++pageCount_;
    PRINTPAGEHEADER(device, false);
    if (PRINTPAGEBODY(device, false) != -1) break;
  }
  // The count has run to the end of the table, so the record found at the beginning is restored
  // for the drawing.
  server_->GOTO(recno);
  return *this;
}

// Moves the table to the first record of the wanted page, using the starts from COUNTPAGES. With
// starts 1, 40 and 79, a request for page 2 while page 1 is current sets pageIndex_ to 2 and goes
// to record 40. Going back is limited to pages before pageIndex_; the test for pageIndex_ above 1
// keeps the upper limit of the clamp at 1 or more.
int RPTSTANDARD::PRINTSETPAGE(RPPRINTER& device, int page) {
  if (pageStarts_.empty() || !server_) return pageIndex_;
  const int entries = static_cast<int>(pageStarts_.size());
  const int current = device.CURRENTPAGENUMBER();
  auto goTo = [&](int index) {
    pageIndex_ = index;
    server_->GOTO(pageStarts_[static_cast<size_t>(index - 1)]);
  };
  if (page == 1) {
    goTo(1);
  } else if (page == platform::gui::PrinterDevice::kLastPage) {
    goTo(entries);
  } else if (page < current) {
    // Back to a recorded page (one step back from the page shown, or further after a print run).
    if (pageIndex_ > 1) goTo(std::clamp(page, 1, std::min(pageIndex_ - 1, entries)));
  } else if (page > current) {
    if (current == entries) {
      ++pageIndex_;  // past the counted pages: the table already stands on the next page's first record
    } else if (page <= entries) {
      // A page beyond the count is ignored here: with three pages and page 1 current, a request
      // for 5 leaves table and index where they are.
      goTo(page);
    }
  }
  return pageIndex_;
}

// Draws the band on every second call and flips the switch each time. With a row at 50 and
// characters 4 mm high, the band runs from 48.8 to 54.4. It must be called before the row's text,
// which would otherwise be covered.
RPTSTANDARD& RPTSTANDARD::PRINTGREENBAR(RPPRINTER& device) {
  const double r = device.PROW();
  if (greenBar_) {
    const double top = r - greenBarOffset_;
    device.DRAWRECTANGLE(top, 0, top + device.AVGCHARHEIGHT() * avgLineHeight_, device.PRINTAREAWIDTH(), 1, 0, kBandPen,
                         platform::gui::FILLSOLID, colorGreenBar_);
    // The row is set back so that the text goes where the caller stood, wherever the rectangle
    // left the position.
    device.PROW(r);
  }
  greenBar_ = !greenBar_;
  return *this;
}

int RPTSTANDARD::PRINTPAGEFOOTER(RPPRINTER& device, bool draw) {
  // The footer stands at a fixed row and takes no part in the page layout, so counting can leave
  // it out.
  if (!draw) return -1;
  setFont(device, footerFont_, footerFont_.bold);
  const double row = device.PRINTAREALENGTH() - kFooterLift;
  device.TEXTOUT(row, 0, "Gedruckt am " + today() + " um " + QString::fromStdString(timeOfDay()));
  // The total is the count's; a list over an empty table still shows its one page.
  const int page = device.CURRENTPAGENUMBER();
  const int total = std::max(pageCount_, page);
  device.TEXTOUT(row, device.PRINTAREAWIDTH(), QStringLiteral("Seite %1 von %2").arg(page).arg(total), 2);
  // Row heights come from the current font, so the body font is put back after the footer.
  setFont(device, bodyFont_, bodyFont_.bold);
  return -1;
}

// ---- RPTFREIELISTEN ----

RPTFREIELISTEN::RPTFREIELISTEN(platform::DBSERVER& server, std::vector<FreeListColumn> columns, const QString& title,
                               bool landscape) {
  // The table is kept by pointer and must outlive the report. GOTOP matters beyond the count:
  // COUNTPAGES returns to the record it found, which is thus the first one.
  server_ = &server;
  server_->GOTOP();
  columns_ = std::move(columns);
  title_ = title.isEmpty() ? QStringLiteral("Freie Liste") : title;
  landscape_ = landscape;
}

// Fills cells_ with one entry for each column, in the same order, so that one index serves both
// lists.
int RPTFREIELISTEN::PRINTSTART(RPPRINTER& device) {
  // Where each column's field is and of what type, read once for the run.
  cells_.clear();
  const platform::DbStruct structure = server_ ? server_->DBSTRUCT() : platform::DbStruct();
  for (const FreeListColumn& column : columns_) {
    Cell cell;
    cell.position = server_ ? server_->FIELDPOS(column.field) : 0;
    if (cell.position > 0 && cell.position <= static_cast<int>(structure.size())) {
      const platform::FieldStruct& f = structure[static_cast<size_t>(cell.position - 1)];
      cell.type = f.type;
      cell.length = f.length;
      cell.decimals = f.decimals;
    } else {
      // A position outside the structure is treated like a missing field; cellText turns 0 into
      // empty text.
      cell.position = 0;
    }
    cells_.push_back(cell);
  }
  return RPTSTANDARD::PRINTSTART(device);
}

std::vector<std::pair<double, double>> RPTFREIELISTEN::columnBoxes(const RPPRINTER& device) const {
  std::vector<std::pair<double, double>> boxes;
  double x = 0;
  for (const FreeListColumn& column : columns_) {
    // Screen pixels to the device's dots, then to the unit, as a whole number.
    const double logical = static_cast<double>(column.width) * device.horizontalResolution() / kScreenPixelsPerInch;
    const double w = std::round(device._XLATEHLOGICAL2UNITOFMEASURE(logical));
    boxes.emplace_back(x, w);
    x += w;
  }
  return boxes;
}

// Reads from the record the table stands on, so it must be called before SKIP.
QString RPTFREIELISTEN::cellText(const Cell& cell) const {
  if (cell.position == 0 || !server_) return QString();
  const platform::Usual value = server_->FIELDGET(cell.position);
  switch (cell.type) {
    case 'D': return QString::fromStdString(platform::DTOC(value.asDate()));
    // STR pads to the field length, and the trim removes that: 2.5 in a field of length 6 with 2
    // decimals prints as "2.50".
    case 'N': return QString::fromStdString(platform::ALLTRIM(platform::STR(value, cell.length, cell.decimals)));
    case 'C': return QString::fromStdString(value.asString());
    case 'L': return value.asLogic() ? QStringLiteral("Ja") : QStringLiteral("Nein");
    case 'M': return QString::fromStdString(platform::ALLTRIM(value.asString()));
    default: return QString();
  }
}

int RPTFREIELISTEN::PRINTPAGEHEADER(RPPRINTER& device, bool draw) {
  // The start is recorded the first time a page is laid out. When the page is drawn later the
  // entry exists already, so nothing is added twice.
  if (static_cast<int>(pageStarts_.size()) < pageIndex_ && server_) pageStarts_.push_back(server_->RECNO());
  setFont(device, titleFont_, titleFont_.bold);
  if (draw) device.TEXTOUT(kTitleRow, 0, title_);
  device.PROW(kCaptionRow);
  setFont(device, bodyFont_, true);
  if (draw) {
    const double top = kCaptionRow - greenBarOffset_;
    device.DRAWRECTANGLE(top, 0, top + device.AVGCHARHEIGHT() * avgLineHeight_, device.PRINTAREAWIDTH(), 1, 0, kBandPen,
                         platform::gui::FILLSOLID, colorGreenBar_);
    device.PROW(kCaptionRow);
    const std::vector<std::pair<double, double>> boxes = columnBoxes(device);
    for (size_t i = 0; i < columns_.size(); ++i)
      device.DRAWTEXT(std::nullopt, boxes[i].first, columns_[i].caption, std::nullopt, boxes[i].second);
  }
  // Done in counting too, so rows begin at the same height in both passes: with characters 4 mm
  // high, at 20 + 4 * 1.4 = 25.6.
  device.PROW(device.PROW() + device.AVGCHARHEIGHT() * avgLineHeight_);
  setFont(device, bodyFont_, bodyFont_.bold);
  // Each page starts its alternation afresh: first row plain, second grey.
  greenBar_ = false;
  return -1;
}

// Returns -1 when rows are left for another page and -2 when the table is finished; COUNTPAGES
// ends on the latter. The page is full at whichever comes first, the body limit or the reserve at
// the bottom.
int RPTFREIELISTEN::PRINTPAGEBODY(RPPRINTER& device, bool draw) {
  if (!server_) return -2;
  const std::vector<std::pair<double, double>> boxes = columnBoxes(device);
  while (!server_->EOF() && device.PROW() < bodyLimit_) {
    // The row is tested once, before its first cell, in counting as in drawing.
    if (device.PROW() > device.PRINTAREALENGTH() - kBottomReserve) return -1;
    if (draw) {
      PRINTGREENBAR(device);
      for (size_t i = 0; i < columns_.size(); ++i) {
        const QString text = i < cells_.size() ? cellText(cells_[i]) : QString();
        device.DRAWTEXT(device.PROW() - 1.0, boxes[i].first, text, device.AVGCHARHEIGHT() + 1.0, boxes[i].second);
      }
    }
    // The step down and the SKIP are the same with and without drawing; a change to one pass alone
    // would make the recorded page starts wrong.
    device.PROW(device.PROW() + device.AVGCHARHEIGHT() * avgLineHeight_);
    server_->SKIP();
  }
  // If the last record just fills the page, the table is at EOF and the run ends without an empty
  // page after it.
  return server_->EOF() ? -2 : -1;
}

void printFreeList(const FreeListRequest& request) {
  if (!request.server) return;
  // The report lives on the stack and refers to the caller's table, so the run has to be over when
  // INIT returns.
  RPTFREIELISTEN list(*request.server, request.columns, QString::fromStdString(request.title), request.landscape);
  list.INIT(request.owner, request.preview);
}

// ---- RPTBITTELESEN ----

RPTBITTELESEN::RPTBITTELESEN(QStringList lines, QString title) : lines_(std::move(lines)), title_(std::move(title)) {}

void RPTBITTELESEN::INIT(platform::gui::WINDOW* owner, bool) {
  std::optional<WaitCursor> wait;
  wait.emplace();
  RPPRINTER device(owner, this);
  wait.reset();
  if (device.ISVALID()) device.PRINT();
}

int RPTBITTELESEN::PRINTSTART(RPPRINTER& device) {
  device.UNITOFMEASURE(UNITMILLIMETRES);
  device.TOPMARGIN(10);
  device.BOTTOMMARGIN(10);
  device.LEFTMARGIN(20);
  device.RIGHTMARGIN(10);
  nextLine_ = 1;  // every run prints the sheet from its first line
  return -1;
}

int RPTBITTELESEN::PRINTPAGEHEADER(RPPRINTER& device, bool) {
  device.SETFONT(QStringLiteral("Arial"), 24, true);
  device.TEXTOUT(0, 0, title_ + " Merovista");
  device.SETFONT(QStringLiteral("Arial"), 10, false);
  device.TEXTOUT(0, device.PRINTAREAWIDTH() - 30, "Ausdruck: " + today());
  device.TEXTOUT(4, device.PRINTAREAWIDTH() - 30, QStringLiteral("Seite: %1").arg(device.CURRENTPAGENUMBER()));
  device.PROW(device.PROW() + device.AVGCHARHEIGHT() * 1.0);
  device.PROW(device.PROW() + device.AVGCHARHEIGHT() * 1.0);
  device.DRAWLINE(std::nullopt, 1, std::nullopt, device.PRINTAREAWIDTH());
  device.SETFONT(QStringLiteral("Arial"), 10, false);
  // The text starts at a fixed 15 mm, whatever the height of the heading lines above.
  device.PROW(15);
  return -1;
}

// nextLine_ counts from 1 and lives on between pages. When the page is full it still names the
// line not yet printed, so the next page begins with it. No lines at all gives -2 at once, leaving
// a sheet with the header alone.
int RPTBITTELESEN::PRINTPAGEBODY(RPPRINTER& device, bool) {
  while (nextLine_ <= lines_.size()) {
    if (device.PROW() > device.PRINTAREALENGTH() - kBottomReserve) return -1;
    device.TEXTOUT(device.PROW(), 1, lines_[nextLine_ - 1]);
    device.PROW(device.PROW() + device.AVGCHARHEIGHT() * lineHeightFactor_);
    ++nextLine_;
  }
  return -2;
}

}  // namespace mv::drawnlists
