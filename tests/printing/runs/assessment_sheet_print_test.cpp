// The assessment sheet commands on the recording job over real tables: a missing "Raster.lst" is told
// before anything is built; the preview and the printer print the pupil's statements rubric by rubric
// with their ticks; the designer opens on the filled table; no table is left open.
#include <gtest/gtest.h>

#include <filesystem>

#include "assessment/assessment_print.h"
#include "printing/runs/assessment_sheet_print.h"
#include "tests/printengine/engine_fixture.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;

class AssessmentCommands : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PrintTest::classes({{31, "3a", 3, 590}});
    pupils({{{"BARCODE", Usual("4711")}, {"ZUNAME_S", Usual("Muster")}, {"ID_KLASSE", Usual(int64_t(31))}}});
    declared("DBBEURTEILUNG", data("Beurteilung.dbf"),
             {{{"BGANG_ID", Usual(int64_t(590))}, {"R_ID", Usual("02")}, {"RANG", Usual("1")},
               {"RUBRIK", Usual("Sozialverhalten")}, {"RTEXT", Usual("Hilft anderen")}},
              {{"BGANG_ID", Usual(int64_t(590))}, {"R_ID", Usual("01")}, {"RANG", Usual("1")},
               {"RUBRIK", Usual("Arbeitsverhalten")}, {"RTEXT", Usual("Arbeitet sorgfältig")}}});
    declared("DBBEURTEILUNG_S", data("Beurteilung_S.dbf"),
             {{{"BARCODE", Usual("4711")}, {"KLASSE", Usual("3a")}, {"R_ID", Usual("02")}, {"RANG", Usual("1")},
               {"CHECK2", Usual(true)}},
              {{"BARCODE", Usual("4711")}, {"KLASSE", Usual("3a")}, {"R_ID", Usual("01")}, {"RANG", Usual("1")},
               {"CHECK1", Usual(true)}}});
    provideAssessmentSheetCommands();
  }
  void TearDown() override {
    provideAssessmentPrint({});
    EngineTest::TearDown();
  }
  void project() { writeFile(dir("001/Formulare") + "Raster.lst", "list"); }
  std::vector<std::string> printedRows(const char* name) {
    std::vector<std::string> out;
    for (const auto& p : job().printed()) {
      if (p.op != "printRow" || p.result != platform::report::kOk) continue;
      for (const Declared& d : p.fields)
        if (d.name.compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0) out.push_back(d.value.toStdString());
    }
    return out;
  }
};

TEST_F(AssessmentCommands, AMissingProjectIsToldAndNothingIsBuilt) {
  boxes().reply(BOXREPLYOKAY);
  boxes().reply(BOXREPLYOKAY);
  job().clearLog();
  BEURTEILUNG_DRUCK(&shell(), "4711", kAssessmentPreview);
  BEURTEILUNG(&shell(), "4711");
  ASSERT_EQ(boxes().shown().size(), 2u);
  for (const auto& b : boxes().shown()) {
    EXPECT_EQ(b.caption, "Hinweis");
    EXPECT_EQ(b.text, QString::fromUtf8("Die Ausgabedatei für den Ausdruck fehlt.\r\nAusdruck nicht möglich!"));
  }
  EXPECT_FALSE(std::filesystem::exists(data("Beurt_Print.dbf")));
  EXPECT_EQ(opCount("startPrint"), 0);
}

TEST_F(AssessmentCommands, ThePreviewAndThePrinterPrintThePupilsStatementsInRubricOrder) {
  project();
  job().clearLog();
  BEURTEILUNG_DRUCK(&shell(), "4711", kAssessmentPreview);
  EXPECT_EQ(callText("startPrint"), "startPrint(2, " + dir("001/Formulare") + "Raster.lst, 0x00000200, 2, null, Vorschau) = 0");
  EXPECT_EQ(printedRows("RTEXT"), (std::vector<std::string>{"Arbeitet sorgfältig", "Hilft anderen"}));
  EXPECT_EQ(printedRows("RUBRIK"), (std::vector<std::string>{"Arbeitsverhalten", "Sozialverhalten"}));
  EXPECT_EQ(printedRows("CHECK1"), (std::vector<std::string>{"TRUE", "FALSE"}));
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
  job().clearLog();
  BEURTEILUNG_DRUCK(&shell(), "4711", kAssessmentPrinter);
  EXPECT_EQ(callText("startPrint"), "startPrint(2, " + dir("001/Formulare") + "Raster.lst, 0x00000100, 2, null, Vorschau) = 0");
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(AssessmentCommands, TheDesignerOpensOnTheFilledTable) {
  project();
  job().clearLog();
  BEURTEILUNG(&shell(), "4711");
  EXPECT_EQ(opCount("design"), 1);
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

}  // namespace
}  // namespace mv::testing
