// The lists drawn by the program itself on the printer device RPPRINTER, without a report project:
//  - RPTFREIELISTEN (on RPTSTANDARD): the records of an open table in the columns of a grid, with a
//    title, a bold caption row on a grey band, a grey band behind every second row and a footer
//    "Gedruckt am <date> um <time>" / "Seite n von m"; always shown in the preview, from which it can
//    be printed;
//  - RPTBITTELESEN: text lines under a page header ("<title> Merovista", "Ausdruck: <date>",
//    "Seite: n"), sent to the printer through the print dialog.
// Positions are millimetres from the print area's top-left corner (the reports set the device's unit).
//
// Rules they keep:
//  - A run counts and lists the whole table from its first record: a print started from the preview
//    lists every page again, with the same page starts.
//  - A row is tested for fit once, before its first cell, so it is never drawn in part on one page and
//    again on the next. Counting and drawing lay the pages out alike.
//  - A column whose field the table lacks, or whose field is of another type than C, N, D, L and M,
//    prints an empty cell.
//  - Grid widths are screen pixels (96 per inch); the columns take on paper the width they had on
//    screen.
//  - The footer's total is the same on every page; a list over an empty table is one page, "Seite 1 von
//    1".
//  - A device that cannot make output (ISVALID false) shows and prints nothing, without a message.
// All calls belong to the GUI thread.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/drawing.h"
#include "printengine/rpprinter.h"
#include "schoolyear/free_list.h"

namespace mv::platform {
class DBSERVER;
}

namespace mv::drawnlists {

// A font of a list: face, size in points, bold, italic (italic is not passed on to the device).
struct RPTFONT {
  QString face = QStringLiteral("Arial");
  double size = 10;
  bool bold = false;
  bool italic = false;
};

class RPTSTANDARD : public DrawnReport {
 public:
  static constexpr double kPortraitBodyLimit = 260;
  static constexpr double kLandscapeBodyLimit = 180;
  static constexpr int kScreenPixelsPerInch = 96;

  // Shows the wait cursor, makes the device with owner and this report, and shows the preview when the
  // device can make output (preview false: prints through the print dialog instead). The column list
  // is dropped afterwards.
  void INIT(platform::gui::WINDOW* owner, bool preview = true);
  // INIT's work on a device made by the caller: the fields set anew, the device's orientation and the
  // body limit; then the run is the caller's (printTo, exportPdf, PRINTPREVIEW).
  void prepare(RPPRINTER& device);
  // Shows the preview of device (or prints through the print dialog); nothing when the device cannot
  // make output.
  void show(RPPRINTER& device, bool preview);

  platform::DBSERVER* SERVER() const { return server_; }
  void SERVER(platform::DBSERVER* server) { server_ = server; }
  bool LANDSCAPE() const { return landscape_; }
  void LANDSCAPE(bool on) { landscape_ = on; }
  void GREENBAR(bool on) { greenBar_ = on; }
  double AVGLINEHEIGHT() const { return avgLineHeight_; }
  const QString& title() const { return title_; }
  int pageCount() const { return pageCount_; }
  const std::vector<int64_t>& pageStarts() const { return pageStarts_; }
  double bodyLimit() const { return bodyLimit_; }

  RPTSTANDARD& COUNTPAGES(RPPRINTER& device);
  RPTSTANDARD& PRINTGREENBAR(RPPRINTER& device);

  int PRINTSTART(RPPRINTER& device) override;
  int PRINTSETPAGE(RPPRINTER& device, int page) override;
  int PRINTPAGEFOOTER(RPPRINTER& device, bool draw) override;

 protected:
  void setFont(RPPRINTER& device, const RPTFONT& font, bool bold) const;

  platform::DBSERVER* server_ = nullptr;
  QString title_;
  std::vector<FreeListColumn> columns_;
  int pageIndex_ = 1;
  int pageCount_ = 0;
  std::vector<int64_t> pageStarts_;
  platform::gui::COLOR colorGreenBar_{212, 212, 212};
  bool greenBar_ = false;
  double greenBarOffset_ = 1.2;
  double avgLineHeight_ = 1.4;
  double bodyLimit_ = kPortraitBodyLimit;
  RPTFONT bodyFont_{QStringLiteral("Arial"), 10, false};
  RPTFONT titleFont_{QStringLiteral("Arial"), 24, true};
  RPTFONT footerFont_{QStringLiteral("Arial"), 10, false};
  bool landscape_ = false;
};

class RPTFREIELISTEN : public RPTSTANDARD {
 public:
  // The list of server's records in columns under title ("Freie Liste" when empty); server moves to
  // its first record. The run is INIT's (or prepare's caller's).
  RPTFREIELISTEN(platform::DBSERVER& server, std::vector<FreeListColumn> columns, const QString& title, bool landscape);

  int PRINTSTART(RPPRINTER& device) override;
  int PRINTPAGEHEADER(RPPRINTER& device, bool draw) override;
  int PRINTPAGEBODY(RPPRINTER& device, bool draw) override;

  // The left edges and widths of the columns in millimetres.
  std::vector<std::pair<double, double>> columnBoxes(const RPPRINTER& device) const;

 private:
  struct Cell {
    int position = 0;  // 0: the table has no such field
    char type = 0;
    int length = 0;
    int decimals = 0;
  };
  QString cellText(const Cell& cell) const;
  std::vector<Cell> cells_;
};

// Prints request through RPTFREIELISTEN: what the windows of the school-year setup are given.
void printFreeList(const FreeListRequest& request);

class RPTBITTELESEN : public DrawnReport {
 public:
  RPTBITTELESEN(QStringList lines, QString title);

  // Shows the wait cursor, makes the device and prints through the print dialog when the device can
  // make output; preview is not taken (the sheet is always printed).
  void INIT(platform::gui::WINDOW* owner, bool preview = false);

  int PRINTSTART(RPPRINTER& device) override;
  int PRINTPAGEHEADER(RPPRINTER& device, bool draw) override;
  int PRINTPAGEBODY(RPPRINTER& device, bool draw) override;

 private:
  QStringList lines_;
  double lineHeightFactor_ = 1.0;
  QString title_;
  int nextLine_ = 1;
};

}  // namespace mv::drawnlists
