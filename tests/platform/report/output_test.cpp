// Output of recorded runs and the job's guards: page range and copies on the printer, a row taller than
// a page, a grid of four labels per sheet, a start during a run, calls from another thread.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <new>
#include <stdexcept>
#include <thread>

#include "platform/report/engine_job.h"
#include "platform/report/recording_output.h"
#include "report_fixture.h"

namespace mv::platform::report {
namespace {

using testing::TempFolder;

PageRecording pages(int n) {
  PageRecording r;
  for (int i = 1; i <= n; ++i) {
    r.newPage(QSizeF(210, 297));
    r.addText(QRectF(20, 20, 170, 5), QStringLiteral("Blatt %1 von %2").arg(i).arg(n), RecordedFont{});
  }
  return r;
}

TEST(RecordingOutput, PrinterGetsThePageRangeAndTheCopies) {
  TempFolder folder;
  const PageRecording r = pages(4);
  struct Case {
    bool range;
    int from, to, copies;
    int pages;
    const char* first;
  } cases[] = {
      {false, 0, 0, 1, 4, "Blatt 1 von 4"},
      {true, 2, 3, 1, 2, "Blatt 2 von 4"},
      {true, 3, 9, 1, 2, "Blatt 3 von 4"},  // a range past the end stops at the last page
      {false, 0, 0, 2, 8, "Blatt 1 von 4"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString pdf = folder.file(("druck" + std::to_string(++n) + ".pdf").c_str());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    if (c.range) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(c.from, c.to);
    }
    printer.setCopyCount(c.copies);
    ASSERT_TRUE(printRecording(r, printer, "Zeugnisse").isOk()) << n;
    EXPECT_EQ(testing::pdfPages(pdf), c.pages) << n;
    const std::string text = testing::pdfText(pdf);
    EXPECT_EQ(text.find("Blatt"), text.find(c.first)) << n << "\n" << text;
  }
  QPrinter outside(QPrinter::HighResolution);
  outside.setOutputFormat(QPrinter::PdfFormat);
  outside.setOutputFileName(folder.file("leer.pdf"));
  outside.setPrintRange(QPrinter::PageRange);
  outside.setFromTo(7, 8);
  EXPECT_EQ(printRecording(r, outside).subCode(), kPrintError);
}

TEST(RecordingOutput, ExportToAnUnwritablePlaceFails) {
  TempFolder folder;
  EXPECT_EQ(exportRecordingPdf(pages(1), folder.file("fehlt/x.pdf")).subCode(), kExportError);
  EXPECT_EQ(exportRecordingPdf(PageRecording(), folder.file("x.pdf")).subCode(), kExportError);
}

class JobGuards : public ::testing::Test {
 protected:
  void SetUp() override {
    job.open();
    job.setPrintDirectory(folder.dir());
  }
  TempFolder folder;
  ReportEngineJob job;
};

TEST_F(JobGuards, RowTallerThanAPageIsPrintedCutOffNotRefusedForEver) {
  const QString list = testing::writeProject(folder, "Raster.lst", kProjectList);
  ASSERT_EQ(job.startPrint(kProjectList, list, kToPreview, 2, nullptr, "Vorschau"), kOk);
  ASSERT_EQ(job.print(), kOk);
  QString huge;
  for (int i = 0; i < 400; ++i) huge += QStringLiteral("Zeile%1\r\n").arg(i);
  job.defineField("Text", huge, kTypeText);
  EXPECT_EQ(job.printRow(), kOk);     // alone on its page: printed, cut at the page's end
  EXPECT_EQ(job.printRow(), kNewPage);  // the next one needs a page
  EXPECT_EQ(job.print(), kOk);
  EXPECT_EQ(job.printRow(), kOk);  // fills the new page again
  EXPECT_EQ(job.finishTable(), kNewPage);
  EXPECT_EQ(job.finishTable(), kOk);
  EXPECT_EQ(job.recording().pageCount(), 3);
  EXPECT_TRUE(job.recording().pageText(0).contains("Zeile0"));
  job.endPrint();
}

TEST_F(JobGuards, FourLabelsPerSheetInRowOrder) {
  const QString labels = testing::writeProject(folder, "Adressen.lbl", kProjectLabel, 2, 2);
  ASSERT_EQ(job.startPrint(kProjectLabel, labels, kToPreview, 2, nullptr, "Vorschau"), kOk);
  std::vector<QPointF> corners;
  for (int i = 1; i <= 5; ++i) {
    job.defineVariable("A.Nr", QStringLiteral("Etikett%1").arg(i), kTypeText);
    ASSERT_EQ(job.print(), kOk);
  }
  ASSERT_EQ(job.recording().pageCount(), 2);
  for (const RecordedItem& item : job.recording().page(0).items) {
    if (item.kind == RecordedItem::Kind::Text && item.text.startsWith("A.Nr")) corners.push_back(item.box.topLeft());
  }
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_LT(corners[0].x(), corners[1].x());  // 1 | 2
  EXPECT_DOUBLE_EQ(corners[0].y(), corners[1].y());
  EXPECT_DOUBLE_EQ(corners[0].x(), corners[2].x());  // 3 | 4 below
  EXPECT_LT(corners[1].y(), corners[3].y());
  EXPECT_TRUE(job.recording().pageText(1).contains("Etikett5"));
  job.endPrint();
}

TEST_F(JobGuards, StartDuringARunEndsThatRunWithoutOutput) {
  const QString card = testing::writeProject(folder, "Zeugnis.crd", kProjectCard);
  ASSERT_EQ(job.startPrint(kProjectCard, card, kToPreview, 2, nullptr, "Vorschau"), kOk);
  ASSERT_EQ(job.print(), kOk);
  ASSERT_EQ(job.startPrint(kProjectCard, card, kToPreview, 2, nullptr, "Vorschau"), kOk);
  EXPECT_EQ(job.recording().pageCount(), 0);  // the first run's page is gone
  EXPECT_FALSE(QFile::exists(job.previewFile(card, QString())));
  ASSERT_EQ(job.print(), kOk);
  EXPECT_EQ(job.endPrint(), kOk);
  EXPECT_EQ(job.recording().pageCount(), 1);
  // Closing the job during a run ends the run without output.
  ASSERT_EQ(job.deletePreviewFiles(card, QString()), kOk);
  job.open();
  ASSERT_EQ(job.startPrint(kProjectCard, card, kToPreview, 2, nullptr, "Vorschau"), kOk);
  job.print();
  job.close();
  EXPECT_FALSE(job.runActive());
  EXPECT_EQ(job.progressBox(), nullptr);
  EXPECT_FALSE(QFile::exists(job.previewFile(card, folder.dir())));
}

TEST_F(JobGuards, CallsFromAnotherThreadAreRefused) {
  int define = 0, start = 0;
  std::thread other([&] {
    define = job.defineVariable("A.B", "1", kTypeText);
    start = job.startPrint(kProjectCard, folder.file("x.crd"), kToPreview, 2, nullptr, "Vorschau");
  });
  other.join();
  EXPECT_EQ(define, kBadCall);
  EXPECT_EQ(start, kBadCall);
  EXPECT_TRUE(job.declarations().empty());
}

}  // namespace
}  // namespace mv::platform::report

namespace mv::platform::report {
namespace {

// A renderer that refuses the start, or throws from its print calls.
class TroubledRenderer : public RunRenderer {
 public:
  enum class Trouble { RefuseStart, OutOfMemory, Other };
  explicit TroubledRenderer(Trouble t) : trouble_(t) {}
  int begin(const ReportProject&, const Declarations& data, PageRecording&) override {
    if (trouble_ == Trouble::RefuseStart && !data.find(DeclKind::Variable, "Sonstiges.Wappen")) return kProjectMismatch;
    return kOk;
  }
  int printRecord(const Declarations&) override { return fail(); }
  void nextRecord() override {}
  int printPage(const Declarations&) override { return fail(); }
  int printRow(const Declarations&) override { return fail(); }
  int finishTable(const Declarations&) override { return fail(); }

 private:
  int fail() {
    if (trouble_ == Trouble::OutOfMemory) throw std::bad_alloc();
    throw std::runtime_error("kaputt");
  }
  Trouble trouble_;
};

TEST_F(JobGuards, RendererRefusalsAndExceptionsBecomeCodes) {
  const QString card = testing::writeProject(folder, "Zeugnis.crd", kProjectCard);
  job.setRendererFactory([] { return std::make_unique<TroubledRenderer>(TroubledRenderer::Trouble::RefuseStart); });
  EXPECT_EQ(job.startPrint(kProjectCard, card, kToPreview, 2, nullptr, "Vorschau"), kProjectMismatch);
  EXPECT_FALSE(job.runActive());
  EXPECT_EQ(job.progressBox(), nullptr);
  struct Case {
    TroubledRenderer::Trouble trouble;
    int code;
  } cases[] = {{TroubledRenderer::Trouble::OutOfMemory, kOutOfMemory}, {TroubledRenderer::Trouble::Other, kGeneralFault}};
  for (const Case& c : cases) {
    job.setRendererFactory([t = c.trouble] { return std::make_unique<TroubledRenderer>(t); });
    ASSERT_EQ(job.startPrint(kProjectCard, card, kToPreview, 2, nullptr, "Vorschau"), kOk);
    EXPECT_EQ(job.print(), c.code);
    EXPECT_EQ(job.endPrint(), kOk);
    EXPECT_FALSE(job.runActive());
  }
}

}  // namespace
}  // namespace mv::platform::report
