// "&Drucken" of the wording library end to end: tab 4 printed through the print engine's list print on
// the delivered list project "MRVTexte.lst" of the report folder, into a PDF file. pdftotext finds the
// title "AGs / EBAs", each wording of the kind with its area and rank, and no wording of another kind.
#include <filesystem>

#include "core/settings/globals.h"
#include "library_fixture.h"
#include "platform/report/engine_job.h"
#include "printengine/list_prints.h"
#include "printengine/report_engine.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

// The printing job with every run written to one PDF file; the preview the wording list asks for
// has nothing to show then.
class PdfJob : public platform::report::ReportEngineJob {
 public:
  explicit PdfJob(const std::string& pdf) { setExportFile(QString::fromStdString(pdf)); }
  int startPrint(int type, const QString& project, int, int boxStyle, platform::gui::WINDOW* parent,
                 const QString& title) override {
    return ReportEngineJob::startPrint(type, project, platform::report::kToFile, boxStyle, parent, title);
  }
  int showPreview(const QString&, const QString&, platform::gui::WINDOW*) override { return platform::report::kOk; }
  int deletePreviewFiles(const QString&, const QString&) override { return platform::report::kOk; }
};

class PrintingPdf : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
    registerListPrintCommands();
    const std::string reports = folder_.withSep() + "Report/";
    std::filesystem::create_directories(reports);
    SETGLOBAL(key::CREPPFAD, platform::Usual(reports));
    std::filesystem::copy_file(std::string(MEROVISTA_SOURCE_DIR) + "/forms/delivered/Report/MRVTexte.lst",
                               reports + "MRVTexte.lst");
    pdf_ = folder_.withSep() + "formulierungen.pdf";
    previous_ = setReportJobFactory([pdf = pdf_] { return std::make_unique<PdfJob>(pdf); });
    ASSERT_TRUE(openShellJob(*shell_));
  }
  void TearDown() override {
    closeShellJob(*shell_);
    setReportJobFactory(previous_);
    LibraryTest::TearDown();
  }
  std::string pdf_;
  ReportJobFactory previous_;
};

TEST_F(PrintingPdf, TabFourPrintsTheTitleAndItsWordingsWithTheirRanks) {
  addWordings({{4, "01", "02", "001", "AGs", "Chor mit viel Freude"},
               {4, "02", "07", "002", "EBAs", "Schach am Mittwoch"}});
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  selectTab(*w, 4);
  EXPECT_TRUE(w->runHandler(platform::Symbol("PSHDRUCKEN")));
  const std::string text = pdfText(pdf_);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("Formulierungshilfen: AGs / EBAs"), std::string::npos) << text;
  for (const char* heading : {"Bereich", "Rang", "Formulierung"}) EXPECT_NE(text.find(heading), std::string::npos) << heading;
  // Each wording on one line with its area and rank, in area and rank order.
  struct Line {
    const char* area;
    const char* rank;
    const char* wording;
  };
  size_t last = 0;
  for (const Line& l : {Line{"AGs", "01", "AG1"}, Line{"AGs", "02", "Chor mit viel Freude"},
                        Line{"EBAs", "07", "Schach am Mittwoch"}}) {
    const size_t at = text.find(l.wording);
    ASSERT_NE(at, std::string::npos) << l.wording << "\n" << text;
    const size_t begin = text.rfind('\n', at) + 1;
    const std::string line = text.substr(begin, text.find('\n', at) - begin);
    EXPECT_NE(line.find(l.area), std::string::npos) << line;
    EXPECT_NE(line.find(" " + std::string(l.rank) + " "), std::string::npos) << line;
    EXPECT_GT(at, last) << l.wording;
    last = at;
  }
  for (const char* other : {"Arbeitsverhalten", "Sozialverhalten", "C12", "Bem2", "E2", "L5", "Entwicklung"})
    EXPECT_EQ(text.find(other), std::string::npos) << other;
}

}  // namespace
}  // namespace mv::testing
