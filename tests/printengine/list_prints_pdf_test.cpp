// The two list prints end to end with the printing job: the wording list of one text kind and an
// assessment sheet, each long enough to break pages, printed on plain list projects into a PDF file.
// pdftotext finds every row exactly once across the page breaks, the school's address line on the
// pages, and nothing of another text kind.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>

#include "engine_fixture.h"
#include "platform/report/project_file.h"
#include "printengine/list_prints.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

class ListPdf : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
    std::filesystem::create_directories(dir("001/Report"));
    SETGLOBAL(key::CREPPFAD, Usual(dir("001/Report")));
    pdf_ = dir("001") + "liste.pdf";
    printToPdf(pdf_);
    ASSERT_TRUE(iniWriteString(dir("001/MRVDaten") + "XQSystem.ini", "Schuladresse", "Zeile1", "Grundschule Musterstadt"));
  }
  static void listProject(const std::string& path) {
    platform::report::ReportProject p;
    p.type = platform::report::kProjectList;
    ASSERT_TRUE(platform::report::saveProject(QString::fromStdString(path), p).isOk());
  }
  static size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
  }
  static std::string numbered(const char* prefix, int i) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %03d", prefix, i);
    return buffer;
  }
  std::string pdf_;
};

TEST_F(ListPdf, TheWordingListPrintsEveryWordingOfTheKindOnceAcrossPages) {
  listProject(dir("001/Report") + "MRVTexte.lst");
  std::vector<Row> rows;
  for (int i = 1; i <= 90; ++i)
    rows.push_back({{"TEXTE_ID", Usual(int64_t(3))}, {"BEREICHNR", Usual("01")}, {"RANG", Usual("01")},
                    {"TEXTE", Usual(numbered("Formulierung Nr.", i))}});
  rows.push_back({{"TEXTE_ID", Usual(int64_t(4))}, {"TEXTE", Usual("Eine AG-Formulierung")}});
  declared("DBMRVTEXTE", wordingTablePath(), rows);
  std::vector<std::string> values = defaultInternalValues();
  values[0] = "Verbale Beurteilung Datei 2";
  const PrintOutcome r = LLPRINTLIST_VERBAL(shell(), 3, "MRVTexte.lst", values, /*preview=*/false);
  ASSERT_EQ(r.code, 0);
  const std::string text = pdfText(pdf_);
  ASSERT_FALSE(text.empty());
  EXPECT_GE(occurrences(text, "\f"), 2u) << "the list runs over several pages";
  for (int i = 1; i <= 90; ++i) EXPECT_EQ(occurrences(text, numbered("Formulierung Nr.", i)), 1u) << i;
  EXPECT_EQ(occurrences(text, "Eine AG-Formulierung"), 0u);
  EXPECT_GE(occurrences(text, "Grundschule Musterstadt"), 1u);
  EXPECT_GE(occurrences(text, "Verbale Beurteilung Datei 2"), 1u);
}

TEST_F(ListPdf, TheAssessmentSheetPrintsEveryRowOnceAcrossPages) {
  listProject(dir("001/Formulare") + "Raster.lst");
  std::vector<Row> rows;
  for (int i = 60; i >= 1; --i)
    rows.push_back({{"KLASSE", Usual("3a")}, {"R_ID", Usual("01")}, {"RANG", Usual(numbered("", i).substr(2))},
                    {"RTEXT", Usual(numbered("Kriterium", i))}});
  plain(data("Beurt_Print.dbf"),
        {{"BARCODE", 'C', 8, 0}, {"KLASSE", 'C', 28, 0}, {"R_ID", 'C', 2, 0}, {"RANG", 'C', 2, 0},
         {"RTEXT", 'C', 100, 0}, {"CHECK1", 'L', 1, 0}},
        rows, "Print", "R_ID+RANG");
  const PrintOutcome r = LLPRINTBEURTEILUNG(shell(), 2);
  ASSERT_EQ(r.code, 0);
  const std::string text = pdfText(pdf_);
  ASSERT_FALSE(text.empty());
  EXPECT_GE(occurrences(text, "\f"), 2u);
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(occurrences(text, numbered("Kriterium", i)), 1u) << i;
  // In the sheet's order "Print", not in record order.
  EXPECT_LT(text.find(numbered("Kriterium", 1)), text.find(numbered("Kriterium", 60)));
}

}  // namespace
}  // namespace mv::testing
