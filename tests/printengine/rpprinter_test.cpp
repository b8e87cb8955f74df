// The printer device of the code-drawn lists on a recording printer: the unit conversions at 600 dots
// per inch and at a printer's own 300, margins kept in inches, the font's metrics, text at a point and
// in a box, lines and rectangles, the cursor at every page start, and nothing drawn outside a run.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QFontInfo>
#include <functional>

#include "platform/gui/display_list.h"
#include "platform/gui/testing.h"
#include "printengine/rpprinter.h"

namespace mv::drawnlists {
namespace {

using platform::gui::COLOR;
using platform::gui::DisplayItem;
using platform::gui::DisplayListPrinter;
using platform::gui::DisplayPage;

// A report that runs work on its one page (or, with pages > 1, on each page).
class WorkReport : public DrawnReport {
 public:
  // A hook may stay empty and is then skipped. start runs ahead of the pages; header and body get
  // the page number, which counts from 1.
  std::function<void(RPPRINTER&)> start;
  std::function<void(RPPRINTER&, int page)> header;
  std::function<void(RPPRINTER&, int page)> body;
  int pages = 1;
  // With both margins at 0 the expected positions are plain distances from the sheet's corner.
  // They are set before the start hook, so a hook can still change them.
  int PRINTSTART(RPPRINTER& d) override {
    d.TOPMARGIN(0.0);
    d.LEFTMARGIN(0.0);
    if (start) start(d);
    return -1;
  }
  int PRINTPAGEHEADER(RPPRINTER& d, bool) override {
    if (header) header(d, d.CURRENTPAGENUMBER());
    return -1;
  }
  int PRINTPAGEBODY(RPPRINTER& d, bool) override {
    if (body) body(d, d.CURRENTPAGENUMBER());
    // -1 asks for another page and -2 ends the run: with pages = 3, pages 1 and 2 answer -1 and
    // page 3 answers -2.
    return d.CURRENTPAGENUMBER() < pages ? -1 : -2;
  }
};

// Runs the report on a recording printer of dpi dots per inch and answers its pages.
std::vector<DisplayPage> record(WorkReport& report, int dpi = 600) {
  // A failed run is reported but does not stop the test, so callers check the number of pages with
  // ASSERT before they index into them.
  RPPRINTER device(nullptr, &report);
  DisplayListPrinter sink(dpi);
  EXPECT_TRUE(device.printTo(sink).isOk());
  return sink.pages();
}

// act is carried out on two devices, one outside a run and one inside a run at 300 dpi, and its
// result is compared with the matching column.
struct ConversionCase {
  const char* what;
  int unit;
  std::function<double(RPPRINTER&)> act;
  double at600;
  double at300;
};

TEST(RpPrinter, UnitConversionsAt600AndAtThePrintersResolution) {
  // A position is stored in whole dots, so it reads back slightly off: 10 mm * 600 / 25.4 = 236.2
  // is stored as 236, which reads as 9.9907 mm. A margin is not rounded: 15 mm is kept as 0.590551
  // inch and reads as 15 again. Only in the logical unit does it come out whole, 354.3 as 354. The
  // casts to PrinterDevice reach the base class's margin, which answers in inches whatever the
  // unit.
  const ConversionCase cases[] = {
      {"mm: PROW := 10 stores", UNITMILLIMETRES, [](RPPRINTER& d) { return double(d.PROW(10)); }, 236, 118},
      {"mm: PROW := 10 reads", UNITMILLIMETRES, [](RPPRINTER& d) { d.PROW(10); return d.PROW(); }, 9.9907, 9.9907},
      {"inch: PROW := 1.5 stores", UNITINCHES, [](RPPRINTER& d) { return double(d.PROW(1.5)); }, 900, 450},
      {"cm: PCOL := 2 stores", UNITCENTIMETRES, [](RPPRINTER& d) { return double(d.PCOL(2)); }, 472, 236},
      {"cm: PCOL := 2 reads", UNITCENTIMETRES, [](RPPRINTER& d) { d.PCOL(2); return d.PCOL(); }, 1.9981, 1.9981},
      {"logical: PROW := 123.4 stores", UNITLOGICAL, [](RPPRINTER& d) { return double(d.PROW(123.4)); }, 123, 123},
      {"code 0: PROW := 50 stores", 0, [](RPPRINTER& d) { return double(d.PROW(50)); }, 50, 50},
      {"code 6: PCOL := 50 stores", 6, [](RPPRINTER& d) { return double(d.PCOL(50)); }, 50, 50},
      {"mm: TOPMARGIN := 15 in inches", UNITMILLIMETRES,
       [](RPPRINTER& d) { d.TOPMARGIN(15); return static_cast<platform::gui::PrinterDevice&>(d).TOPMARGIN(); }, 0.590551, 0.590551},
      {"mm: TOPMARGIN := 15 reads", UNITMILLIMETRES, [](RPPRINTER& d) { d.TOPMARGIN(15); return d.TOPMARGIN(); }, 15, 15},
      {"mm then cm: TOPMARGIN reads", UNITMILLIMETRES,
       [](RPPRINTER& d) { d.TOPMARGIN(15); d.UNITOFMEASURE(UNITCENTIMETRES); return d.TOPMARGIN(); }, 1.5, 1.5},
      {"mm then logical: LEFTMARGIN reads whole", UNITMILLIMETRES,
       [](RPPRINTER& d) { d.LEFTMARGIN(15); d.UNITOFMEASURE(UNITLOGICAL); return d.LEFTMARGIN(); }, 354, 177},
      {"code 0: margins are inches", 0, [](RPPRINTER& d) { d.RIGHTMARGIN(0.75); return d.RIGHTMARGIN(); }, 0.75, 0.75},
      {"code 6: margins are inches", 6,
       [](RPPRINTER& d) { d.BOTTOMMARGIN(0.75); return static_cast<platform::gui::PrinterDevice&>(d).BOTTOMMARGIN(); }, 0.75, 0.75},
      {"cells: AVGCHARHEIGHT", UNITCHARACTERS, [](RPPRINTER& d) { return d.AVGCHARHEIGHT(); }, 1, 1},
      {"cells: AVGCHARWIDTH", UNITCHARACTERS, [](RPPRINTER& d) { return d.AVGCHARWIDTH(); }, 1, 1},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.what);
    {
      WorkReport none;
      RPPRINTER device(nullptr, &none);  // outside a run: 600 dots per inch
      device.UNITOFMEASURE(c.unit);
      EXPECT_NEAR(c.act(device), c.at600, 0.001);
    }
    WorkReport report;
    // No case expects -1, so a start hook that was never called shows up as a failure.
    double inRun = -1;
    // The unit is set again here because this is a different device from the one above. The lambda
    // holds references to locals, which is fine as record() finishes before they go.
    report.start = [&](RPPRINTER& d) {
      d.UNITOFMEASURE(c.unit);
      inRun = c.act(d);
    };
    record(report, 300);
    EXPECT_NEAR(inRun, c.at300, 0.001);
  }
}

TEST(RpPrinter, CharacterCellsFollowTheFont) {
  WorkReport none;
  RPPRINTER device(nullptr, &none);
  device.UNITOFMEASURE(UNITCHARACTERS);
  device.SETFONT("Arial", 10);
  // Ten lines of the 10-point font, turned into dots at once. In the 20-point font the same dots
  // make about half as many lines, so the value read must lie below 6.
  device.PROW(10);
  const int stored = device.cursorRow();
  device.SETFONT("Arial", 20);
  EXPECT_EQ(device.cursorRow(), stored) << "the stored row stays";
  EXPECT_LT(device.PROW(), 6.0) << "and reads as fewer lines of the larger font";
}

TEST(RpPrinter, AverageWidthAndLineHeightOfTheFont) {
  struct Case { int average; bool proportional; int expected; };
  // A proportional face adds half its average in whole-number division: 7 + 3 = 10, 8 + 4 = 12, 9
  // + 4 = 13. A fixed-pitch 7 stays 7, and 0 stays 0.
  for (const Case& c : {Case{7, true, 10}, Case{8, true, 12}, Case{9, true, 13}, Case{7, false, 7}, Case{0, true, 0}}) {
    EXPECT_EQ(averageCharWidthOf(c.average, c.proportional), c.expected) << c.average;
  }
  WorkReport none;
  RPPRINTER device(nullptr, &none);
  // A new device: Arial 12 pt, read in inches.
  EXPECT_EQ(device.currentFont().face, "Arial");
  EXPECT_EQ(device.currentFont().points, 12);
  // 12 points with 15 percent leading are 12 * 1.15 / 72 = 0.192 inch. The tolerance allows for
  // faces whose leading differs.
  const double height = device.AVGCHARHEIGHT();
  EXPECT_NEAR(height, 12.0 * 1.15 / 72, 0.02) << "about the point size plus its leading";
  // Measured with Qt on a 600-dpi surface, independently of the device.
  QImage surface(8, 8, QImage::Format_RGB32);
  // 600 dots per inch are 600 / 0.0254 = 23622 dots per metre. The metrics depend on the surface's
  // resolution, so it has to be set before they are taken.
  surface.setDotsPerMeterX(23622);
  surface.setDotsPerMeterY(23622);
  // Uses the platform's own face mapping, so that the test measures the face this system puts in
  // place of Arial.
  QFont arial(platform::gui::mapFontFace("Arial"));
  arial.setPointSizeF(12);
  const QFontMetricsF fm(arial, &surface);
  const int average = static_cast<int>(std::lround(fm.averageCharWidth()));
  EXPECT_EQ(device.averageCharWidthLogical(), average + average / 2) << "a proportional face counts 1.5 times";
  // Height and leading are rounded separately and then added. Rounding their sum can give a
  // different dot: 110.4 and 3.4 make 113 this way, but 114 as one sum.
  EXPECT_EQ(device.lineHeightLogical(), std::lround(fm.height()) + std::lround(fm.leading()));
  device.SETFONT("Courier New", 12);
  QFont courier(platform::gui::mapFontFace("Courier New"));
  courier.setPointSizeF(12);
  // Without a fixed-pitch face on the system the next expectation would not apply, so the test
  // stops here.
  ASSERT_TRUE(QFontInfo(courier).fixedPitch());
  EXPECT_EQ(device.averageCharWidthLogical(), std::lround(QFontMetricsF(courier, &surface).averageCharWidth()))
      << "a fixed-pitch face keeps its average";
}

TEST(RpPrinter, TextAtAPointAlignsMovesTheColumnAndNeitherWrapsNorClips) {
  WorkReport report;
  // The cursor and text length are copied inside the body, because the device no longer exists
  // once record() returns.
  struct After { double row, column, length; };
  std::vector<After> after;
  const QString longText(400, QChar('x'));
  report.body = [&](RPPRINTER& d, int) {
    d.UNITOFMEASURE(UNITMILLIMETRES);
    const double col = 100;
    // The four texts go to 20, 30, 40 and 50 mm, all at column 100 mm, so only the alignment can
    // move them sideways.
    for (int alignment : {0, 1, 2, 3}) {
      d.TEXTOUT(20.0 + alignment * 10, col, QStringLiteral("Ausrichtung %1").arg(alignment), alignment);
      after.push_back({d.PROW(), d.PCOL(), d.GETTEXTLENGTH(QStringLiteral("Ausrichtung %1").arg(alignment))});
    }
    // Omitted coordinates are taken from the cursor, which is set here first: 70 mm down, 10 mm
    // across.
    d.PROW(70);
    d.PCOL(10);
    d.TEXTOUT(std::nullopt, std::nullopt, "Am Cursor");
    d.SETFONT("Arial", 14, true, true, true);
    d.TEXTOUT(80, 0, "Fett");
    d.TEXTOUT(90, 0, longText);
  };
  const std::vector<DisplayPage> pages = record(report);
  ASSERT_EQ(pages.size(), 1u);
  const DisplayPage& page = pages[0];
  const double col = 100 * 600 / 25.4;  // 2362.2 dots
  for (int alignment : {0, 1, 2, 3}) {
    SCOPED_TRACE(alignment);
    const auto items = page.find(QStringLiteral("Ausrichtung %1").arg(alignment));
    ASSERT_EQ(items.size(), 1u);
    const DisplayItem& t = *items[0];
    // The column is the text's middle for 1 and its right end for 2. For 0, and for the unknown 3,
    // it is the left end.
    const double left = alignment == 1 ? col - t.width / 2 : alignment == 2 ? col - t.width : col;
    // The slack of 1.5 dots leaves room for rounding to whole dots.
    EXPECT_NEAR(t.textTopLeft().x(), left, 1.5);
    EXPECT_NEAR(t.textTopLeft().y(), (20.0 + alignment * 10) * 600 / 25.4, 1.5);
    EXPECT_NEAR(after[size_t(alignment)].row, 20.0 + alignment * 10, 0.05) << "the row stays";
    EXPECT_NEAR(after[size_t(alignment)].column, 100 + after[size_t(alignment)].length, 0.05)
        << "the column moves on by the text's width, whatever the alignment";
  }
  const auto atCursor = page.find("Am Cursor");
  ASSERT_EQ(atCursor.size(), 1u);
  EXPECT_NEAR(atCursor[0]->textTopLeft().x(), 10 * 600 / 25.4, 1.5);
  EXPECT_NEAR(atCursor[0]->textTopLeft().y(), 70 * 600 / 25.4, 1.5);
  const auto bold = page.find("Fett");
  ASSERT_EQ(bold.size(), 1u);
  EXPECT_EQ(bold[0]->font.weight(), QFont::Bold);
  EXPECT_EQ(bold[0]->font.weight(), 700);
  EXPECT_TRUE(bold[0]->font.italic());
  EXPECT_TRUE(bold[0]->font.underline());
  EXPECT_EQ(bold[0]->font.pointSizeF(), 14);
  const auto wide = page.find(longText);
  ASSERT_EQ(wide.size(), 1u) << "one line, however long";
  // A sheet 210 mm wide has 4960.6 dots at 600 dpi; the single line of 400 letters must end beyond
  // that.
  EXPECT_GT(wide[0]->textTopLeft().x() + wide[0]->width, (210 - 0) * 600 / 25.4) << "runs on past the sheet's edge";
}

TEST(RpPrinter, TextInABoxWrapsAlignsAndDrawsItsBackgroundFirst) {
  WorkReport report;
  double rowAfter = 0, columnAfter = 0;
  int lineHeight = 0;
  report.body = [&](RPPRINTER& d, int) {
    d.UNITOFMEASURE(UNITMILLIMETRES);
    // Read inside the run with the font that draws the box, since the expected cursor position
    // below is built from it.
    lineHeight = d.lineHeightLogical();
    // Three lines' room for a text of many words in a box 40 mm wide.
    d.DRAWTEXT(10, 10, "eins zwei drei vier fünf sechs sieben acht neun zehn elf zwölf dreizehn vierzehn fünfzehn "
                       "sechzehn siebzehn achtzehn neunzehn zwanzig einundzwanzig",
               d.AVGCHARHEIGHT() * 3, 40);
    // The cursor has to be read here, as the calls that follow move it again.
    rowAfter = d.cursorRow();
    columnAfter = d.cursorColumn();
    // The rows are 60, 70, 80, 90 and 110 mm, clear of the wrapped box above and of the coloured
    // one at 130 mm.
    for (int alignment : {0, 1, 2, 3, 5}) d.DRAWTEXT(60 + alignment * 10, 50, QStringLiteral("Kurz"), std::nullopt, 60, alignment);
    d.DRAWTEXT(130, 50, "Grund", std::nullopt, 30, 0, COLOR(255, 0, 0));
  };
  const std::vector<DisplayPage> pages = record(report);
  ASSERT_EQ(pages.size(), 1u);
  const DisplayPage& page = pages[0];
  // The wrapped box: three lines, each within 40 mm, left-aligned at 10 mm; the rest is left out.
  const double mm = 600 / 25.4;
  // The break points depend on the font, so the lines are picked by position instead of text: the
  // box starts at 10 mm and the next text only at 60 mm.
  std::vector<const DisplayItem*> boxLines;
  for (const DisplayItem& item : page.items)
    if (item.kind == DisplayItem::Kind::Text && item.textTopLeft().y() < 30 * mm) boxLines.push_back(&item);
  ASSERT_EQ(boxLines.size(), 3u);
  EXPECT_TRUE(boxLines[0]->text.startsWith("eins"));
  for (const DisplayItem* line : boxLines) {
    EXPECT_NEAR(line->textTopLeft().x(), 10 * mm, 1.5);
    EXPECT_LE(line->width, 40 * mm + 2);
  }
  EXPECT_LT(boxLines[0]->textTopLeft().y(), boxLines[1]->textTopLeft().y());
  const int top = static_cast<int>(std::lround(10 * mm)), left = static_cast<int>(std::lround(10 * mm));
  // Both sizes are one dot larger than the rounded measure: 40 mm is 945 dots, so the width is
  // 946. The expected row below comes to top + 2 * lineHeight, where the third line starts, and
  // the expected column to 236 + 945 = 1181.
  const int height = static_cast<int>(std::lround(3 * lineHeight)) + 1, width = static_cast<int>(std::lround(40 * mm)) + 1;
  EXPECT_EQ(rowAfter, top + height - lineHeight - 1) << "the cursor stands on the box's last line";
  EXPECT_EQ(columnAfter, left + width - 1);
  // Alignment: 1 centres in the box, 2 ends at its right; 3 and 5 are taken as 0.
  const double boxLeft = 50 * mm, boxRight = boxLeft + std::lround(60 * mm) + 1;
  const auto kurz = page.find("Kurz");
  ASSERT_EQ(kurz.size(), 5u);
  EXPECT_NEAR(kurz[0]->textTopLeft().x(), boxLeft, 1.5);
  EXPECT_NEAR(kurz[1]->textTopLeft().x() + kurz[1]->width / 2, (boxLeft + boxRight) / 2, 2);
  EXPECT_NEAR(kurz[2]->textTopLeft().x() + kurz[2]->width, boxRight, 2);
  EXPECT_NEAR(kurz[3]->textTopLeft().x(), boxLeft, 1.5);
  EXPECT_NEAR(kurz[4]->textTopLeft().x(), boxLeft, 1.5);
  // The background: a red box first, then the text over it.
  size_t redAt = page.items.size(), textAt = page.items.size();
  for (size_t i = 0; i < page.items.size(); ++i) {
    const DisplayItem& item = page.items[i];
    if (item.kind == DisplayItem::Kind::Rect && item.brush.style() == Qt::SolidPattern && item.brush.color() == QColor(255, 0, 0) &&
        redAt == page.items.size())
      redAt = i;
    if (item.kind == DisplayItem::Kind::Text && item.text == "Grund") textAt = i;
  }
  ASSERT_LT(redAt, page.items.size());
  EXPECT_LT(redAt, textAt);
  EXPECT_NEAR(page.items[redAt].rect.left(), 50 * mm, 1);
  EXPECT_NEAR(page.items[redAt].rect.top(), 130 * mm, 1);
}

TEST(RpPrinter, PensAndFills) {
  WorkReport report;
  report.body = [](RPPRINTER& d, int) {
    // In the logical unit the numbers below are dots, so the drawn items can be compared exactly.
    d.UNITOFMEASURE(UNITLOGICAL);
    d.DRAWLINE(100, 0, 100, 500, 1, 2);   // dotted, 1 wide
    d.DRAWLINE(200, 0, 200, 500, 3, 2);   // dotted, 3 wide
    d.DRAWLINE(300, 0, 300, 500, 1, 0);   // solid, 1 wide
    // The row is left out at both ends of the next line, so it is drawn level at 400.
    d.PROW(400);
    d.DRAWLINE(std::nullopt, 0, std::nullopt, 500);  // along the cursor row
    // The number after COLOR() is the fill code: -1 is solid, 4 a hatch, -2 hollow, and 17 names
    // no hatch. The rectangles have different top edges so that fillAt can tell them apart.
    d.DRAWRECTANGLE(10, 10, 20, 20, 1, 0, COLOR(), -1, COLOR(0, 0, 255));
    d.DRAWRECTANGLE(1000, 10, 1100, 110, 1, 0, COLOR(), 4);
    d.DRAWRECTANGLE(1200, 10, 1300, 110, 1, 0, COLOR(), -2, COLOR(0, 255, 0));
    d.DRAWRECTANGLE(1400, 10, 1500, 110, 1, 0, COLOR(), 17, COLOR(0, 255, 0));
    d.DRAWRECTANGLE(1600, 10, 1700, 110);
  };
  const std::vector<DisplayPage> pages = record(report);
  ASSERT_EQ(pages.size(), 1u);
  const auto lines = pages[0].ofKind(DisplayItem::Kind::Line);
  ASSERT_EQ(lines.size(), 4u);
  struct PenCase { double y; int width; Qt::PenStyle style; };
  // Only the dotted pen of width 1 changes, to width 0, which Qt draws one pixel wide at any
  // scale. The dotted pen of 3 and the solid pens keep their width.
  const PenCase pens[] = {{100, 0, Qt::DotLine}, {200, 3, Qt::DotLine}, {300, 1, Qt::SolidLine}, {400, 1, Qt::SolidLine}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The calls give row before column and QLineF takes x before y: (100, 0) to (100, 500) becomes
    // x 0 to 500 at y 100.
    EXPECT_EQ(lines[i]->line, QLineF(0, pens[i].y, 500, pens[i].y));
    EXPECT_EQ(lines[i]->pen.width(), pens[i].width);
    EXPECT_EQ(lines[i]->pen.style(), pens[i].style);
  }
  // Fills, found by their top edge: the solid one covers 10..20 inclusive.
  auto fillAt = [&](double top) -> const DisplayItem* {
    // Rectangles without a brush are passed over, so a null answer means that nothing was filled
    // at that top edge, even if an outline was drawn there.
    for (const DisplayItem* r : pages[0].ofKind(DisplayItem::Kind::Rect))
      if (r->rect.top() == top && r->brush.style() != Qt::NoBrush) return r;
    return nullptr;
  };
  const DisplayItem* solid = fillAt(10);
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(solid->rect, QRectF(10, 10, 11, 11)) << "right and bottom edges at 21";
  EXPECT_EQ(solid->brush.color(), QColor(0, 0, 255));
  const DisplayItem* cross = fillAt(1000);
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->brush.style(), Qt::CrossPattern);
  EXPECT_EQ(cross->brush.color(), QColor(255, 255, 255)) << "basic colour 7 when no fill colour is given";
  EXPECT_EQ(fillAt(1200), nullptr) << "-2: hollow";
  EXPECT_EQ(fillAt(1400), nullptr) << "no such hatch: no fill";
  EXPECT_EQ(fillAt(1600), nullptr) << "no fill code: hollow";
  // 5 still names a pattern and 6 no longer does; an empty result means that there is no fill.
  EXPECT_EQ(_RPCREATEBRUSH(5, COLOR(1, 2, 3))->style(), Qt::DiagCrossPattern);
  EXPECT_FALSE(_RPCREATEBRUSH(6, COLOR(1, 2, 3)).has_value());
  EXPECT_FALSE(_RPCREATEBRUSH(-2, COLOR(1, 2, 3)).has_value());
}

TEST(RpPrinter, EveryPageStartsAtTheOriginWithTheCurrentFont) {
  WorkReport report;
  report.pages = 3;
  std::vector<std::pair<int, int>> cursorAtHeader;
  report.header = [&](RPPRINTER& d, int) {
    // Read before the header's own text, which would move the column.
    cursorAtHeader.emplace_back(d.cursorRow(), d.cursorColumn());
    d.TEXTOUT(std::nullopt, std::nullopt, "Kopf");
  };
  report.body = [](RPPRINTER& d, int page) {
    d.UNITOFMEASURE(UNITMILLIMETRES);
    // Pages 1, 2 and 3 end with 12, 16 and 20 points, so the headers of pages 2 and 3 are expected
    // in 12 and 16.
    d.SETFONT("Arial", 8 + page * 4);
    // Leaves the cursor far down the page. A header at 0, 0 on the next page then shows that the
    // position was reset while the font was kept.
    d.PROW(200);
    d.TEXTOUT(std::nullopt, 50, "Rumpf");
  };
  const std::vector<DisplayPage> pages = record(report);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(cursorAtHeader, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {0, 0}}));
  // Starts with the second page, as the first has no page before it to take a font from.
  for (size_t i = 1; i < 3; ++i) {
    const auto head = pages[i].find("Kopf");
    ASSERT_EQ(head.size(), 1u);
    EXPECT_NEAR(head[0]->textTopLeft().x(), 0, 0.5);
    EXPECT_NEAR(head[0]->textTopLeft().y(), 0, 0.5);
    EXPECT_EQ(head[0]->font.pointSizeF(), 8 + double(i) * 4) << "the font the previous page ended with";
  }
}

// A device whose font yields no metrics.
class NoMetrics : public RPPRINTER {
 public:
  using RPPRINTER::RPPRINTER;

 protected:
  // Empty metrics give a line height of 0, the divisor when a row is read in character cells.
  platform::gui::DeviceFontMetrics readMetrics() const override { return {}; }
};

TEST(RpPrinter, OutsideARunNothingMovesAndWithoutMetricsNothingDivides) {
  WorkReport none;
  RPPRINTER device(nullptr, &none);
  EXPECT_TRUE(device.ISVALID()) << "preview and PDF need no installed printer";
  device.UNITOFMEASURE(UNITMILLIMETRES);
  // Setting the cursor works outside a run too. The drawing calls below name other positions, 50
  // and 60 or 1 and 2, so a cursor that followed them would be noticed.
  device.PROW(30);
  device.PCOL(40);
  const int row = device.cursorRow(), column = device.cursorColumn();
  device.TEXTOUT(50, 60, "nirgends");
  device.DRAWTEXT(50, 60, "nirgends");
  device.DRAWLINE(1, 1, 2, 2);
  device.DRAWRECTANGLE(1, 1, 2, 2, 1, 0, COLOR(), -1);
  EXPECT_EQ(device.cursorRow(), row);
  EXPECT_EQ(device.cursorColumn(), column);
  // Measuring text needs a run as well; outside one the length is 0.
  EXPECT_EQ(device.GETTEXTLENGTH("nirgends"), 0);

  NoMetrics empty(nullptr, &none);
  EXPECT_FALSE(empty.ISVALID());
  // Character cells are the unit that depends on the metrics: a row is read by dividing its dots
  // by the line height.
  empty.UNITOFMEASURE(UNITCHARACTERS);
  EXPECT_EQ(empty.AVGCHARHEIGHT(), 0);
  EXPECT_EQ(empty.PROW(), 0);
  // Five lines of height 0 store 0 dots, and reading them back would be 0 / 0. The margin read in
  // cells below meets the same zero height.
  empty.PROW(5);
  EXPECT_EQ(empty.PROW(), 0) << "0 instead of a division by 0";
  EXPECT_EQ(empty.TOPMARGIN(), 0);
}

}  // namespace
}  // namespace mv::drawnlists
