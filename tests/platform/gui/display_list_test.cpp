// The recording printer: a two-page report printed on it gives the texts, the line and the fill of each
// page at their places in the printer's dots, margins included, at the resolution chosen.
#include <gtest/gtest.h>

#include "platform/gui/display_list.h"
#include "platform/gui/printer_device.h"

namespace mv::platform::gui {
namespace {

class TwoPages : public PrintReport {
 public:
  int PRINTSTART(PrinterDevice& d) override {
    d.TOPMARGIN(0.5);
    d.LEFTMARGIN(1.0);
    return -1;
  }
  int PRINTPAGEBODY(PrinterDevice& d, bool) override {
    d.setFont(DeviceFont{"Arial", 10, d.CURRENTPAGENUMBER() == 2});
    d.textOut(100, 200, QStringLiteral("Seite %1").arg(d.CURRENTPAGENUMBER()));
    d.drawLine({0, 300}, {600, 300}, DevicePen{2, 0, Qt::red});
    d.drawRectangle({10, 400}, {19, 409}, DevicePen{1, 5}, FILLSOLID, Qt::blue);
    return d.CURRENTPAGENUMBER() < 2 ? -1 : -2;
  }
};

TEST(DisplayListPrinterTest, RecordsTextsLinesAndFillsPerPage) {
  for (int dpi : {600, 300}) {
    SCOPED_TRACE(dpi);
    TwoPages report;
    PrinterDevice device(nullptr, &report);
    DisplayListPrinter sink(dpi);
    ASSERT_TRUE(device.printTo(sink).isOk());
    EXPECT_EQ(sink.dotsPerInch(), dpi);
    ASSERT_EQ(sink.pages().size(), 2u);
    for (int p = 0; p < 2; ++p) {
      const DisplayPage& page = sink.pages()[size_t(p)];
      const QString label = QStringLiteral("Seite %1").arg(p + 1);
      EXPECT_EQ(page.texts(), QStringList{label});
      const auto text = page.find(label);
      ASSERT_EQ(text.size(), 1u);
      EXPECT_NEAR(text[0]->textTopLeft().x(), dpi + 100, 0.5);        // left margin 1 inch
      EXPECT_NEAR(text[0]->textTopLeft().y(), dpi * 0.5 + 200, 1.0);  // top margin half an inch
      EXPECT_GT(text[0]->width, 0);
      EXPECT_EQ(text[0]->font.bold(), p == 1);
      EXPECT_NEAR(text[0]->font.pointSizeF(), 10, 0.01);
      const auto lines = page.ofKind(DisplayItem::Kind::Line);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0]->line, QLineF(dpi, dpi * 0.5 + 300, dpi + 600, dpi * 0.5 + 300));
      EXPECT_EQ(lines[0]->pen.color(), QColor(Qt::red));
      EXPECT_EQ(lines[0]->pen.width(), 2);
      const auto rects = page.ofKind(DisplayItem::Kind::Rect);
      ASSERT_EQ(rects.size(), 1u) << "the fill only: pen style 5 draws no frame";
      EXPECT_EQ(rects[0]->rect, QRectF(dpi + 10, dpi * 0.5 + 400, 10, 10));
      EXPECT_EQ(rects[0]->brush.color(), QColor(Qt::blue));
    }
  }
}

}  // namespace
}  // namespace mv::platform::gui
