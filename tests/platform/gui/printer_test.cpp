// The printer device: a two-page list to PDF read back with pdftotext, the print dialog's road, the
// preview's page navigation, drawing outside a run, fills of rectangles.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "platform/gui/controls.h"
#include "platform/gui/printer_device.h"
#include "platform/gui/printer_preview.h"
#include "platform/gui/testing.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"

namespace mv::platform::gui {
namespace {

namespace fs = std::filesystem;

// A list of numbered lines with a title and a page footer, as the code-drawn lists are built.
class LineList : public PrintReport {
 public:
  explicit LineList(int lines) : lines_(lines) {}
  int PRINTSTART(PrinterDevice& d) override {
    ++starts;
    d.TOPMARGIN(10 / 25.4);
    d.BOTTOMMARGIN(10 / 25.4);
    d.LEFTMARGIN(20 / 25.4);
    d.RIGHTMARGIN(20 / 25.4);
    return -1;
  }
  int perPage(PrinterDevice& d) const {
    const double pitch = lineHeight(d);
    return std::max(1, static_cast<int>((d.LOGPRINTAREALENGTH() - 4 * pitch) / pitch));
  }
  int pages(PrinterDevice& d) const { return (lines_ + perPage(d) - 1) / perPage(d); }
  int PRINTSETPAGE(PrinterDevice& d, int page) override {
    page = std::clamp(page, 1, pages(d));
    next_ = (page - 1) * perPage(d);
    return page;
  }
  int PRINTPAGEHEADER(PrinterDevice& d, bool) override {
    d.setFont(DeviceFont{"Arial", 14, true});
    d.textOut(0, 0, QString::fromUtf8("Schülerliste"));
    d.drawLine(QPoint(0, static_cast<int>(lineHeight(d) * 1.5)),
               QPoint(d.LOGPRINTAREAWIDTH(), static_cast<int>(lineHeight(d) * 1.5)));
    d.setFont(DeviceFont{"Arial", 10});
    return -1;
  }
  int PRINTPAGEBODY(PrinterDevice& d, bool) override {
    const int first = next_;
    for (int i = 0; i < perPage(d) && next_ < lines_; ++i, ++next_) {
      const int y = static_cast<int>((i + 2) * lineHeight(d));
      d.textOut(0, y, QStringLiteral("Zeile %1").arg(next_ + 1));
      d.textOut(d.LOGPRINTAREAWIDTH(), y, QStringLiteral("%1 Punkte").arg((next_ + 1) * 3), 2);
    }
    (void)first;
    return next_ < lines_ ? -1 : -2;
  }
  int PRINTPAGEFOOTER(PrinterDevice& d, bool) override {
    d.textOut(d.LOGPRINTAREAWIDTH(), d.LOGPRINTAREALENGTH() - static_cast<int>(lineHeight(d)),
              QStringLiteral("Seite %1 von %2").arg(d.CURRENTPAGENUMBER()).arg(pages(d)), 2);
    return -1;
  }
  static double lineHeight(PrinterDevice& d) { return d.metrics().lineHeight() * 1.4; }
  int starts = 0;

 private:
  int lines_;
  int next_ = 0;
};

TEST(PrinterDeviceTest, ATwoPageListToPdfReadsBack) {
  const mv::testing::TempFolder folder;
  const fs::path& dir = folder.path();
  LineList list(80);
  PrinterDevice device(nullptr, &list);
  const fs::path pdf = dir / "liste.pdf";
  ASSERT_TRUE(device.exportPdf(QString::fromStdString(pdf.string())).isOk());
  const std::string text = mv::testing::pdfText(pdf);
  ASSERT_FALSE(text.empty()) << "pdftotext is missing or read nothing";
  ASSERT_EQ(list.pages(device), 2);  // with the margins the run has set
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << text;  // one form feed per page
  for (const char* wanted : {"Schülerliste", "Zeile 1 ", "Zeile 80", "240 Punkte", "Seite 1 von 2", "Seite 2 von 2"}) {
    EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
  }
  const size_t pageBreak = text.find('\f');
  EXPECT_LT(text.find("Seite 1 von 2"), pageBreak);
  EXPECT_GT(text.find("Zeile 80"), pageBreak);
  EXPECT_EQ(list.starts, 1);
  EXPECT_EQ(device.CURRENTPAGENUMBER(), 0);  // the run is over

  // A folder that does not exist is a clear failure.
  EXPECT_FALSE(device.exportPdf(QString::fromStdString((dir / "fehlt" / "x.pdf").string())).isOk());
}

TEST(PrinterDeviceTest, PrintGoesThroughThePrintDialog) {
  const mv::testing::TempFolder folder;
  const fs::path& dir = folder.path();
  LineList list(10);
  PrinterDevice device(nullptr, &list);
  testing::BoxScript script;
  const fs::path out = dir / "gedruckt.pdf";
  script.files({QString::fromStdString(out.string())}).cancel();
  EXPECT_TRUE(device.PRINT());
  EXPECT_NE(mv::testing::pdfText(out).find("Zeile 10"), std::string::npos);
  EXPECT_FALSE(device.PRINT());  // cancelled
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[0].kind, ShownKind::Print);
}

TEST(PrinterDeviceTest, ThePreviewNavigatesThePages) {
  LineList list(80);
  PrinterDevice device(nullptr, &list);
  testing::BoxScript script;
  std::vector<std::pair<int, std::string>> seen;
  script.dialog([&seen](DIALOGWINDOW& d) {
    auto& preview = dynamic_cast<PreviewWindow&>(d);
    auto click = [&preview](const char* name) { static_cast<PUSHBUTTON*>(preview.controlByName(name))->CLICK(); };
    auto note = [&] { seen.emplace_back(preview.currentPage(), preview.pageText().toStdString()); };
    note();
    click("PSHPREVIOUS");  // disabled on the first page
    note();
    click("PSHNEXT");
    note();
    click("PSHNEXT");  // disabled on the last page
    note();
    click("PSHFIRST");
    note();
    click("PSHLAST");
    note();
    EXPECT_TRUE(preview.onLastPage());
    EXPECT_FALSE(preview.pageImage().isNull());
    click("PSHCLOSE");
  });
  device.PRINTPREVIEW();
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "Seite 1"}, {1, "Seite 1"}, {2, "Seite 2"}, {2, "Seite 2"}, {1, "Seite 1"}, {2, "Seite 2"}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(list.starts, 1);  // one run for the whole preview
}

// Draws shapes at fixed places, for checking pixels of a rendered page.
class Shapes : public PrintReport {
 public:
  int PRINTSTART(PrinterDevice& d) override {
    d.TOPMARGIN(0.0);
    d.LEFTMARGIN(0.0);
    return -1;
  }
  int PRINTPAGEBODY(PrinterDevice& d, bool) override {
    d.drawRectangle({600, 600}, {1199, 1199}, DevicePen{1, 5}, FILLSOLID, QColor(255, 0, 0));   // solid, no frame
    d.drawRectangle({1800, 600}, {2399, 1199}, DevicePen{30, 0, Qt::blue}, FILLHOLLOW);       // frame only
    d.drawRectangle({600, 1800}, {1199, 2399}, DevicePen{1, 5}, 17, QColor(0, 255, 0));       // no such hatch
    widthInRun = d.textWidth("Zeile");
    return -2;
  }
  double widthInRun = 0;
};

TEST(PrinterDeviceTest, RectanglesFillsAndDrawingOutsideARun) {
  Shapes shapes;
  PrinterDevice device(nullptr, &shapes);
  // Outside a run: nothing is drawn or measured, metrics come from the 600-dpi surface.
  EXPECT_EQ(device.textWidth("Zeile"), 0);
  device.textOut(0, 0, "nirgends");
  device.drawRectangle({0, 0}, {10, 10});
  EXPECT_EQ(device.horizontalResolution(), 600);
  device.setFont(DeviceFont{"Courier New", 10});
  EXPECT_TRUE(device.metrics().fixedPitch);
  device.setFont(DeviceFont{"Arial", 12});
  const DeviceFontMetrics m = device.metrics();
  EXPECT_FALSE(m.fixedPitch);
  EXPECT_NEAR(m.height, 12.0 / 72 * 600, 30);  // about the point size at 600 dots per inch
  EXPECT_GT(m.averageCharWidth, 0);

  // 60 dots per inch: one pixel is 10 logical units.
  const QImage page = device.renderPage(1, 60);
  EXPECT_GT(shapes.widthInRun, 0);
  struct Probe { int x, y; QColor expected; };
  const Probe probes[] = {
      {90, 90, QColor(255, 0, 0)},    // inside the solid fill
      {60, 60, QColor(255, 0, 0)},    // its top-left corner is included
      {125, 90, Qt::white},           // beside it
      {210, 90, Qt::white},           // inside the frame: hollow
      {180, 90, Qt::blue},            // the frame's left edge
      {90, 210, Qt::white},           // an unknown hatch fills nothing
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(page.pixelColor(p.x, p.y), p.expected);
  }
}

}  // namespace
}  // namespace mv::platform::gui
