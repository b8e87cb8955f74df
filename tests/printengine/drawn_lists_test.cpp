// The code-drawn lists over a real table: the free list of 120 records with L, D, N, C and M columns
// (title, caption band, bands behind every second row, cell texts, footer totals, page starts, the
// body limits, a row that does not fit, columns the table lacks), its preview stepped both ways and
// printed from there, its PDF read back; the read-me sheet of 200 lines printed through the print
// dialog; the school-year windows' seam. Leaves a page of each list and the preview as PNG in
// testwork/artefacts.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "core/common/utilities.h"
#include "platform/gui/controls.h"
#include "platform/gui/display_list.h"
#include "platform/gui/printer_preview.h"
#include "platform/gui/testing.h"
#include "platform/runtime/date.h"
#include "platform/table/dbserver.h"
#include "printengine/drawn_lists.h"
#include "printengine/registration.h"
#include "schoolyear/free_list.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"

namespace mv::drawnlists {
namespace {

namespace fs = std::filesystem;
using platform::DBSERVER;
using platform::Date;
using platform::Usual;
using platform::gui::DisplayItem;
using platform::gui::DisplayListPrinter;
using platform::gui::DisplayPage;
using platform::gui::PreviewWindow;
using platform::gui::PUSHBUTTON;

constexpr double kMm = 600 / 25.4;  // dots per millimetre at 600 dpi
constexpr double kLeft = 20 * kMm, kTop = 10 * kMm;  // the lists' margins

QString name(int i) { return QStringLiteral("Eintrag %1").arg(i, 3, 10, QChar('0')); }

// A table of n records: AKTIV L (odd records true), DATUM D (1.1.2024 plus i - 1 days), ZAHL N 6.2
// (i * 1.5), NAME C 20 ("Eintrag 001" ...), NOTIZ M ("  Notiz i  "), ANZAHL I.
class ListTable : public ::testing::Test {
 protected:
  void open(int n) {
    table_.reset();
    path_ = folder_.file("liste.dbf");
    ASSERT_TRUE(DBSERVER::DBCREATE(path_, {{"AKTIV", 'L', 1, 0},
                                          {"DATUM", 'D', 8, 0},
                                          {"ZAHL", 'N', 6, 2},
                                          {"NAME", 'C', 20, 0},
                                          {"NOTIZ", 'M', 10, 0},
                                          {"ANZAHL", 'I', 4, 0}})
                    .isOk());
    table_ = std::make_unique<DBSERVER>(path_, false);
    ASSERT_TRUE(table_->USED());
    const Date first = Date::fromYmd(2024, 1, 1);
    for (int i = 1; i <= n; ++i) {
      ASSERT_TRUE(table_->APPEND().isOk());
      table_->FIELDPUT("AKTIV", Usual(i % 2 == 1));
      table_->FIELDPUT("DATUM", Usual(first.addDays(i - 1)));
      table_->FIELDPUT("ZAHL", Usual(i * 1.5));
      table_->FIELDPUT("NAME", Usual(name(i).toStdString()));
      table_->FIELDPUT("NOTIZ", Usual("  Notiz " + std::to_string(i) + "  "));
      table_->FIELDPUT("ANZAHL", Usual(int64_t{i}));
    }
    ASSERT_TRUE(table_->COMMIT().isOk());
    table_->GOBOTTOM();
  }
  static std::vector<FreeListColumn> columns() {
    return {{"Aktiv", "AKTIV", 60}, {"Datum", "DATUM", 90}, {"Zahl", "ZAHL", 60},
            {"Name", "NAME", 120}, {"Notiz", "NOTIZ", 120}, {"Anzahl", "ANZAHL", 70}};
  }
  // The list's pages on the recording printer.
  std::vector<DisplayPage> record(RPTFREIELISTEN& list, int dpi = 600) {
    RPPRINTER device(nullptr, &list);
    list.prepare(device);
    DisplayListPrinter sink(dpi);
    EXPECT_TRUE(device.printTo(sink).isOk());
    return sink.pages();
  }
  // The texts of the page that stand in the column whose box starts at left (mm) and is width wide,
  // between the rows belowMm and aboveMm (above the footer).
  static QStringList column(const DisplayPage& page, double left, double width, double belowMm, double aboveMm = 265) {
    QStringList out;
    for (const DisplayItem& item : page.items)
      if (item.kind == DisplayItem::Kind::Text && item.textTopLeft().y() > kTop + belowMm * kMm &&
          item.textTopLeft().y() < kTop + aboveMm * kMm &&
          item.origin.x() >= kLeft + left * kMm - 1 && item.origin.x() < kLeft + (left + width) * kMm - 1)
        out << item.text;
    return out;
  }

  mv::testing::TempFolder folder_;
  std::string path_;
  std::unique_ptr<DBSERVER> table_;
};

TEST_F(ListTable, TheFreeListOnTheRecordingPrinter) {
  open(120);
  RPTFREIELISTEN list(*table_, columns(), "", false);
  EXPECT_EQ(table_->RECNO(), 1) << "the list starts at the first record";
  EXPECT_EQ(list.title(), "Freie Liste");
  const std::vector<DisplayPage> pages = record(list);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(list.pageCount(), 3);
  EXPECT_EQ(list.pageStarts(), (std::vector<int64_t>{1, 43, 85}));

  // Title at the print area's origin, 24 pt bold.
  const auto title = pages[0].find("Freie Liste");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_NEAR(title[0]->textTopLeft().x(), kLeft, 1.5);
  EXPECT_NEAR(title[0]->textTopLeft().y(), kTop, 1.5);
  EXPECT_EQ(title[0]->font.pointSizeF(), 24);
  EXPECT_TRUE(title[0]->font.bold());

  // Columns: grid pixels at 96 per inch, in whole millimetres: 16, 24, 16, 32, 32, 19.
  const double lefts[] = {0, 16, 40, 56, 88, 120};
  const char* captions[] = {"Aktiv", "Datum", "Zahl", "Name", "Notiz", "Anzahl"};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(captions[i]);
    const auto caption = pages[0].find(captions[i]);
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_NEAR(caption[0]->textTopLeft().x(), kLeft + lefts[i] * kMm, 1.5);
    EXPECT_TRUE(caption[0]->font.bold());
    EXPECT_EQ(caption[0]->font.pointSizeF(), 10);
  }

  // Bands: the caption's at row 20 - 1.2, then one behind every second body row of each page.
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p);
    std::vector<double> bandTops;
    for (const DisplayItem* r : pages[p].ofKind(DisplayItem::Kind::Rect))
      if (r->brush.style() == Qt::SolidPattern && r->brush.color() == QColor(212, 212, 212)) bandTops.push_back(r->rect.top());
    ASSERT_FALSE(bandTops.empty());
    EXPECT_NEAR(bandTops[0], kTop + (20 - 1.2) * kMm, 1.5);
    const QStringList names = column(pages[p], 56, 32, 22);
    const size_t bodyBands = bandTops.size() - 1;
    EXPECT_EQ(bodyBands, size_t(names.size() / 2)) << "rows 2, 4, 6 ... have a band";
    // The first band behind a body row sits 1.2 mm above the second row.
    const auto second = pages[p].find(names[1]);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(bandTops[1], second[0]->textTopLeft().y() - 0.2 * kMm, 0.5 * kMm);
  }

  // Every record once, in order, over the three pages, and page two starts with record 43.
  QStringList all;
  for (const DisplayPage& page : pages) all << column(page, 56, 32, 22);
  ASSERT_EQ(all.size(), 120);
  for (int i = 1; i <= 120; ++i) EXPECT_EQ(all[i - 1].trimmed(), name(i));
  EXPECT_EQ(column(pages[1], 56, 32, 22).front().trimmed(), name(43));

  // Body: Arial 10, not bold, one row every 1.4 line heights (Qt's height plus leading at 600 dpi).
  QImage surface(8, 8, QImage::Format_RGB32);
  surface.setDotsPerMeterX(23622);
  surface.setDotsPerMeterY(23622);
  QFont arial(platform::gui::mapFontFace("Arial"));
  arial.setPointSizeF(10);
  const QFontMetricsF fm(arial, &surface);
  const double pitch = 1.4 * double(std::lround(fm.height()) + std::lround(fm.leading()));
  auto cell = [&](const QString& text) -> const DisplayItem* {
    for (const DisplayItem& item : pages[0].items)
      if (item.kind == DisplayItem::Kind::Text && item.text.trimmed() == text) return &item;
    return nullptr;
  };
  const DisplayItem* row1 = cell(name(1));
  const DisplayItem* row2 = cell(name(2));
  ASSERT_NE(row1, nullptr);
  ASSERT_NE(row2, nullptr);
  EXPECT_EQ(row1->font.pointSizeF(), 10);
  EXPECT_FALSE(row1->font.bold());
  EXPECT_NEAR(row2->textTopLeft().y() - row1->textTopLeft().y(), pitch, 1.5);

  // Cells: logic, date, number, memo trimmed, an I field (no type of the list) empty.
  const DisplayPage& first = pages[0];
  EXPECT_EQ(column(first, 0, 16, 22).mid(0, 3), (QStringList{"Ja", "Nein", "Ja"}));
  EXPECT_EQ(column(first, 16, 24, 22).mid(0, 2), (QStringList{"01.01.2024", "02.01.2024"}));
  EXPECT_EQ(column(first, 40, 16, 22).mid(0, 2), (QStringList{"1.50", "3.00"}));
  EXPECT_EQ(column(first, 88, 32, 22).mid(0, 2), (QStringList{"Notiz 1", "Notiz 2"}));
  EXPECT_TRUE(column(first, 120, 19, 22).isEmpty()) << "a field of another type prints nothing";

  // Footer: print date and time at the left, the page of the same total at the right.
  for (size_t p = 0; p < pages.size(); ++p) {
    const QStringList texts = pages[p].texts();
    const QString page = QStringLiteral("Seite %1 von 3").arg(p + 1);
    EXPECT_TRUE(texts.contains(page)) << page.toStdString();
    const QRegularExpression printed("^Gedruckt am " + QString::fromStdString(platform::DTOC(platform::TODAY())) +
                                     " um \\d\\d:\\d\\d:\\d\\d$");
    EXPECT_EQ(texts.filter(printed).size(), 1) << texts.join('|').toStdString();
    const auto total = pages[p].find(page);
    ASSERT_EQ(total.size(), 1u);
    EXPECT_NEAR(total[0]->textTopLeft().x() + total[0]->width, kLeft + 170 * kMm, 0.5 * kMm) << "right-aligned";
  }
}

TEST_F(ListTable, BodyLimitsAndARowThatDoesNotFit) {
  open(120);
  // Landscape: the body stops at row 180, so more pages of fewer rows.
  RPTFREIELISTEN landscape(*table_, columns(), "Quer", true);
  const std::vector<DisplayPage> wide = record(landscape);
  EXPECT_EQ(landscape.bodyLimit(), 180);
  ASSERT_EQ(wide.size(), 5u);
  EXPECT_EQ(landscape.pageStarts(), (std::vector<int64_t>{1, 29, 57, 85, 113}));
  EXPECT_TRUE(wide[4].texts().contains("Seite 5 von 5"));

  // A bottom margin so large that rows reach the bottom reserve before the body limit: every row is
  // tested before its first cell and goes whole to the next page.
  class TallMargin : public RPTFREIELISTEN {
   public:
    using RPTFREIELISTEN::RPTFREIELISTEN;
    int PRINTSTART(RPPRINTER& d) override {
      RPTFREIELISTEN::PRINTSTART(d);
      d.BOTTOMMARGIN(100);  // print area 187 mm: rows stop above 177
      COUNTPAGES(d);
      return -1;
    }
  };
  TallMargin tall(*table_, columns(), "Hoch", false);
  const std::vector<DisplayPage> pages = record(tall);
  ASSERT_EQ(pages.size(), 5u);  // 27 rows a page
  EXPECT_EQ(tall.pageCount(), 5);
  QStringList all;
  for (const DisplayPage& page : pages) {
    const QStringList names = column(page, 56, 32, 22, 180);
    const QStringList actives = column(page, 0, 16, 22, 180);
    EXPECT_EQ(names.size(), actives.size()) << "no row is drawn in part";
    all << names;
  }
  ASSERT_EQ(all.size(), 120) << "every row once";
  EXPECT_EQ(all.back().trimmed(), name(120));
}

TEST_F(ListTable, AnEmptyTableAndAColumnTheTableLacks) {
  open(0);
  {
    RPTFREIELISTEN list(*table_, {{"Name", "NAME", 120}, {"Fehlt", "GIBTESNICHT", 80}}, "Leer", false);
    const std::vector<DisplayPage> pages = record(list);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(list.pageCount(), 0);
    EXPECT_TRUE(pages[0].texts().contains("Seite 1 von 1"));
    EXPECT_TRUE(pages[0].texts().contains("Fehlt"));
  }

  open(3);
  RPTFREIELISTEN missing(*table_, {{"Name", "NAME", 120}, {"Fehlt", "GIBTESNICHT", 80}}, "Fehlt", false);
  const std::vector<DisplayPage> three = record(missing);
  ASSERT_EQ(three.size(), 1u);
  EXPECT_EQ(column(three[0], 0, 32, 22).size(), 3);
  EXPECT_TRUE(column(three[0], 32, 21, 22).isEmpty()) << "not the previous cell's text";
}

TEST_F(ListTable, ThePreviewStepsBothWaysAndPrintsEveryPage) {
  open(120);
  platform::gui::testing::BoxScript script;
  const fs::path pdf = folder_.path() / "aus_vorschau.pdf";
  std::vector<std::pair<int, QString>> seen;
  RPTFREIELISTEN list(*table_, columns(), "Fächerkanon Klasse 5a", false);
  script.dialog([&](platform::gui::DIALOGWINDOW& d) {
    auto& preview = dynamic_cast<PreviewWindow&>(d);
    auto click = [&](const char* button) { static_cast<PUSHBUTTON*>(preview.controlByName(button))->CLICK(); };
    auto note = [&] { seen.emplace_back(preview.currentPage(), preview.pageText()); };
    note();
    EXPECT_TRUE(mv::testing::saveScreenshot(d.dialog(), "printengine_freie_liste_vorschau"));
    for (const char* button : {"PSHLAST", "PSHPREVIOUS", "PSHPREVIOUS", "PSHNEXT", "PSHFIRST", "PSHNEXT"}) {
      click(button);
      note();
    }
    script.files({QString::fromStdString(pdf.string())});
    click("PSHPRINT");
    note();
    click("PSHCLOSE");
  });
  list.INIT(nullptr, true);
  const std::vector<std::pair<int, QString>> expected = {{1, "Seite 1"}, {3, "Seite 3"}, {2, "Seite 2"}, {1, "Seite 1"},
                                                         {2, "Seite 2"}, {1, "Seite 1"}, {2, "Seite 2"}, {2, "Seite 2"}};
  EXPECT_EQ(seen, expected);
  // Printed from the preview: all three pages again, from the first record.
  MV_REQUIRE_TOOL(!mv::testing::programOnPath("pdftotext").empty(), "pdftotext");
  const std::string text = mv::testing::pdfText(pdf);
  for (int i = 1; i <= 120; ++i) EXPECT_NE(text.find(name(i).toStdString()), std::string::npos) << i;
  EXPECT_NE(text.find("Seite 3 von 3"), std::string::npos);
}

// Occurrences of what in text.
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST_F(ListTable, TheFreeListAsPdf) {
  MV_REQUIRE_TOOL(!mv::testing::programOnPath("pdftotext").empty(), "pdftotext");
  MV_REQUIRE_TOOL(!mv::testing::programOnPath("pdfinfo").empty(), "pdfinfo");
  open(120);
  RPTFREIELISTEN list(*table_, columns(), "Freie Liste der Einträge", false);
  RPPRINTER device(nullptr, &list);
  list.prepare(device);
  const fs::path pdf = folder_.path() / "freie_liste.pdf";
  ASSERT_TRUE(device.exportPdf(QString::fromStdString(pdf.string())).isOk());
  EXPECT_EQ(mv::testing::pdfPageCount(pdf), 3);
  const std::string text = mv::testing::pdfText(pdf);
  for (int i = 1; i <= 120; ++i) EXPECT_EQ(count(text, name(i).toStdString()), 1u) << i;
  EXPECT_EQ(count(text, "Nein"), 60u);
  EXPECT_EQ(count(text, "31.01.2024"), 1u);
  EXPECT_EQ(count(text, "29.04.2024"), 1u);  // record 120
  for (const char* page : {"Seite 1 von 3", "Seite 2 von 3", "Seite 3 von 3"}) EXPECT_EQ(count(text, page), 1u) << page;
  EXPECT_EQ(count(text, "Gedruckt am "), 3u);
  EXPECT_EQ(count(text, "Freie Liste der Einträge"), 3u);
  const QImage page = device.renderPage(1, 100);
  EXPECT_TRUE(page.save(QString::fromStdString((mv::testing::artefactFolder() / "printengine_freie_liste.png").string())));
}

QStringList readMeLines(int n) {
  QStringList lines;
  for (int i = 1; i <= n; ++i) lines << QStringLiteral("Zeile %1 der Änderungen").arg(i, 3, 10, QChar('0'));
  return lines;
}

TEST(ReadMeSheet, PagesOnTheRecordingPrinter) {
  RPTBITTELESEN sheet(readMeLines(200), "BitteLesen-Datei");
  RPPRINTER device(nullptr, &sheet);
  DisplayListPrinter sink(600);
  ASSERT_TRUE(device.printTo(sink).isOk());
  const std::vector<DisplayPage>& pages = sink.pages();
  ASSERT_EQ(pages.size(), 4u);
  const double width = 180 * kMm;  // A4 less 20 and 10 mm
  QStringList body;
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p);
    const QStringList texts = pages[p].texts();
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[0], "BitteLesen-Datei Merovista");
    EXPECT_EQ(texts[1], "Ausdruck: " + QString::fromStdString(platform::DTOC(platform::TODAY())));
    EXPECT_EQ(texts[2], QStringLiteral("Seite: %1").arg(p + 1));
    const auto pageNo = pages[p].find(texts[2]);
    EXPECT_NEAR(pageNo[0]->textTopLeft().x(), kLeft + width - 30 * kMm, 1.5);
    EXPECT_NEAR(pageNo[0]->textTopLeft().y(), kTop + 4 * kMm, 1.5);
    // The rule across the page, then the lines from row 15 at column 1.
    const auto rules = pages[p].ofKind(DisplayItem::Kind::Line);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_NEAR(rules[0]->line.x1(), kLeft + 1 * kMm, 1);
    EXPECT_NEAR(rules[0]->line.x2(), kLeft + width, 0.1 * kMm);
    const QStringList lines = texts.mid(3);
    ASSERT_FALSE(lines.isEmpty());
    const auto firstLine = pages[p].find(lines[0]);
    EXPECT_NEAR(firstLine[0]->textTopLeft().y(), kTop + 15 * kMm, 1.5);
    EXPECT_NEAR(firstLine[0]->textTopLeft().x(), kLeft + 1 * kMm, 1.5);
    body << lines;
  }
  EXPECT_EQ(body, readMeLines(200)) << "each line once, in order; a page starts with the line after the last";

  RPTBITTELESEN empty(QStringList(), "Zeugnisformulare-Zuordnung");
  RPPRINTER emptyDevice(nullptr, &empty);
  DisplayListPrinter emptySink(600);
  ASSERT_TRUE(emptyDevice.printTo(emptySink).isOk());
  ASSERT_EQ(emptySink.pages().size(), 1u);
  EXPECT_EQ(emptySink.pages()[0].texts().size(), 3) << "the header only";
}

TEST(ReadMeSheet, IsPrintedThroughThePrintDialog) {
  MV_REQUIRE_TOOL(!mv::testing::programOnPath("pdftotext").empty(), "pdftotext");
  MV_REQUIRE_TOOL(!mv::testing::programOnPath("pdfinfo").empty(), "pdfinfo");
  const mv::testing::TempFolder folder;
  const fs::path pdf = folder.path() / "bitte_lesen.pdf";
  platform::gui::testing::BoxScript script;
  script.files({QString::fromStdString(pdf.string())});
  RPTBITTELESEN sheet(readMeLines(200), "BitteLesen-Datei");
  sheet.INIT(nullptr, true);  // the flag is not taken: no preview
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].kind, platform::gui::ShownKind::Print);
  EXPECT_EQ(mv::testing::pdfPageCount(pdf), 4);
  const std::string text = mv::testing::pdfText(pdf);
  for (const QString& line : readMeLines(200)) EXPECT_EQ(count(text, line.toStdString()), 1u) << line.toStdString();
  for (const char* page : {"Seite: 1", "Seite: 2", "Seite: 3", "Seite: 4"}) EXPECT_EQ(count(text, page), 1u) << page;
  EXPECT_EQ(count(text, "BitteLesen-Datei Merovista"), 4u);
  RPPRINTER device(nullptr, &sheet);
  const QImage page = device.renderPage(1, 100);
  EXPECT_TRUE(page.save(QString::fromStdString((mv::testing::artefactFolder() / "printengine_bitte_lesen.png").string())));
}

// A device that cannot make output: no preview, no print, no message.
class Unusable : public RPPRINTER {
 public:
  using RPPRINTER::RPPRINTER;

 protected:
  platform::gui::DeviceFontMetrics readMetrics() const override { return {}; }
};

TEST_F(ListTable, TheSchoolYearSeamShowsTheListAndAnUnusableDeviceNothing) {
  open(5);
  registerPrintEngineCommands();
  platform::gui::testing::BoxScript script;
  QString caption;
  script.dialog([&](platform::gui::DIALOGWINDOW& d) {
    auto& preview = dynamic_cast<PreviewWindow&>(d);
    caption = d.CAPTION();
    EXPECT_TRUE(preview.onLastPage());
    static_cast<PUSHBUTTON*>(preview.controlByName("PSHCLOSE"))->CLICK();
  });
  FreeListRequest request;
  request.server = table_.get();
  request.columns = {{"Name", "NAME", 120}};
  request.title = "Fächerkanon Klasse 5a";
  ::mv::RPTFREIELISTEN(request);
  EXPECT_EQ(caption, "Report");
  EXPECT_EQ(script.shown().size(), 1u);
  provideRPTFREIELISTEN({});

  RPTFREIELISTEN list(*table_, columns(), "Nichts", false);
  Unusable device(nullptr, &list);
  list.prepare(device);
  EXPECT_FALSE(device.ISVALID());
  list.show(device, true);  // BoxScript fails the test on any dialog or box
  list.show(device, false);
}

}  // namespace
}  // namespace mv::drawnlists
