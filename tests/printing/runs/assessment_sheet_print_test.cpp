// The assessment sheet commands on the recording job over real tables: a missing "Raster.lst" is told
// before anything is built; the preview and the printer print the pupil's statements rubric by rubric
// with their ticks; the designer opens on the filled table; no table is left open. On the delivered
// "Raster.lst" into PDF: the school, school year, pupil and class in the head, every statement beside
// its rubric with the cross under its step (artefacts printing_raster-<page>.png).
#include <gtest/gtest.h>

#include <filesystem>

#include "assessment/assessment_print.h"
#include "printing/runs/assessment_sheet_print.h"
#include "tests/printengine/engine_fixture.h"
#include "tests/printing/runs/pdf_words.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;

// Sets up one pupil with two statements and registers the sheet commands on top of the engine
// fixture. The tests then call the commands and read the results from the job's log, the boxes
// shown or the PDF.
class AssessmentCommands : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PrintTest::classes({{31, "3a", 3, 590}});
    pupils({{{"BARCODE", Usual("4711")}, {"ZUNAME_S", Usual("Muster")}, {"ID_KLASSE", Usual(int64_t(31))}}});
    // Rubric 02 is stored before 01 on purpose: the printed order can then come only from sorting,
    // not from the record order.
    declared("DBBEURTEILUNG", data("Beurteilung.dbf"),
             {{{"BGANG_ID", Usual(int64_t(590))}, {"R_ID", Usual("02")}, {"RANG", Usual("1")},
               {"RUBRIK", Usual("Sozialverhalten")}, {"RTEXT", Usual("Hilft anderen")}},
              {{"BGANG_ID", Usual(int64_t(590))}, {"R_ID", Usual("01")}, {"RANG", Usual("1")},
               {"RUBRIK", Usual("Arbeitsverhalten")}, {"RTEXT", Usual("Arbeitet sorgfältig")}}});
    // The ticks differ by rubric, CHECK2 for 02 and CHECK1 for 01, so a tick joined to the wrong
    // statement is seen.
    declared("DBBEURTEILUNG_S", data("Beurteilung_S.dbf"),
             {{{"BARCODE", Usual("4711")}, {"KLASSE", Usual("3a")}, {"R_ID", Usual("02")}, {"RANG", Usual("1")},
               {"CHECK2", Usual(true)}},
              {{"BARCODE", Usual("4711")}, {"KLASSE", Usual("3a")}, {"R_ID", Usual("01")}, {"RANG", Usual("1")},
               {"CHECK1", Usual(true)}}});
    provideAssessmentSheetCommands();
  }
  void TearDown() override {
    // Takes back what SetUp registered, before the engine fixture is taken down, so the commands
    // do not stay in place for a later test.
    provideAssessmentPrint({});
    EngineTest::TearDown();
  }
  // The content is no real project. On the recording job it is enough that the file exists; the
  // test on the delivered sheet copies the real one instead.
  void project() { writeFile(dir("001/Formulare") + "Raster.lst", "list"); }
  // Collects one field's value from the logged rows in print order. Rows with a result other than
  // kOk are passed over, and a row without the field adds nothing, so the length of the list is
  // checked along with the values.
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
  // Two replies are queued because the print command and the designer command each show their own
  // box.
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
  // Neither the table nor the print job may be started: the project file has to be looked for
  // before the build.
  EXPECT_FALSE(std::filesystem::exists(data("Beurt_Print.dbf")));
  EXPECT_EQ(opCount("startPrint"), 0);
}

TEST_F(AssessmentCommands, ThePreviewAndThePrinterPrintThePupilsStatementsInRubricOrder) {
  project();
  job().clearLog();
  BEURTEILUNG_DRUCK(&shell(), "4711", kAssessmentPreview);
  // The whole call is compared as text. The printer run below has to differ from it in the third
  // argument alone; even the title stays "Vorschau".
  EXPECT_EQ(callText("startPrint"), "startPrint(2, " + dir("001/Formulare") + "Raster.lst, 0x00000200, 2, null, Vorschau) = 0");
  EXPECT_EQ(printedRows("RTEXT"), (std::vector<std::string>{"Arbeitet sorgfältig", "Hilft anderen"}));
  EXPECT_EQ(printedRows("RUBRIK"), (std::vector<std::string>{"Arbeitsverhalten", "Sozialverhalten"}));
  // The second row has its tick in CHECK2, and its CHECK1, which was not set in the data, has to
  // reach the engine as FALSE.
  EXPECT_EQ(printedRows("CHECK1"), (std::vector<std::string>{"TRUE", "FALSE"}));
  // The count covers all open DBSERVER objects, so a table that the command forgot to close is
  // found here.
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
  // Cleared so that the next callText finds the printer's startPrint and not the one of the
  // preview.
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

TEST_F(AssessmentCommands, TheDeliveredSheetPrintsEveryStatementWithItsCrossUnderItsStep) {
  MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty() && !programOnPath("pdftoppm").empty(), "pdftotext/pdftoppm");
  // copy_file throws if the target exists, so project() must not be called in this test.
  std::filesystem::copy_file(std::string(MEROVISTA_SOURCE_DIR) + "/forms/delivered/Formulare/Raster.lst",
                             dir("001/Formulare") + "Raster.lst");
  schoolSettings(schoolIniFile());
  declared("DBBEURTEILUNG", data("Beurteilung.dbf"),
           {{{"BGANG_ID", Usual(int64_t(590))}, {"R_ID", Usual("01")}, {"RANG", Usual("1")},
             {"RUBRIK", Usual("Arbeitsverhalten")}, {"RTEXT", Usual("Arbeitet sorgfältig")}},
            {{"BGANG_ID", Usual(int64_t(590))}, {"R_ID", Usual("01")}, {"RANG", Usual("2")},
             {"RUBRIK", Usual("Arbeitsverhalten")}, {"RTEXT", Usual("Bleibt bei der Sache")}},
            {{"BGANG_ID", Usual(int64_t(590))}, {"R_ID", Usual("02")}, {"RANG", Usual("1")},
             {"RUBRIK", Usual("Sozialverhalten")}, {"RTEXT", Usual("Hilft anderen")}},
            {{"BGANG_ID", Usual(int64_t(590))}, {"R_ID", Usual("02")}, {"RANG", Usual("2")},
             {"RUBRIK", Usual("Sozialverhalten")}, {"RTEXT", Usual("Hält Regeln ein")}}});
  // Builds one tick record; the step picks the column, so step 3 sets CHECK3. The other CHECK
  // columns are left out of the row.
  auto tick = [](const char* rid, const char* rang, int step) {
    Row row{{"BARCODE", Usual("4711")}, {"ZUNAME_S", Usual("Muster")}, {"VORNAME_S", Usual("Lena")},
            {"KLASSE", Usual("3a")},    {"R_ID", Usual(rid)},        {"RANG", Usual(rang)}};
    row.push_back({"CHECK" + std::to_string(step), Usual(true)});
    return row;
  };
  // Stored out of order, and each statement has a step of its own. Sorted by rubric and rank the
  // steps read 1, 2, 3, 4, so a wrong order or a wrong pairing cannot pass unnoticed.
  declared("DBBEURTEILUNG_S", data("Beurteilung_S.dbf"),
           {tick("02", "2", 4), tick("01", "2", 2), tick("02", "1", 3), tick("01", "1", 1)});
  const std::string pdf = dir("001") + "raster.pdf";
  // Has to come before the command, whose preview run then ends up in this PDF.
  printToPdf(pdf);
  BEURTEILUNG_DRUCK(&shell(), "4711", kAssessmentPreview);
  for (const auto& b : boxes().shown())
    EXPECT_NE(b.kind, platform::gui::ShownKind::MessageBox) << b.text.toStdString();
  const std::string text = pdfText(pdf);
  for (const char* head : {"Grundschule Musterstadt", "Am Markt 1", "Beurteilungsbogen", "Schuljahr 2023/24",
                           "Name: Lena Muster", "Klasse: 3a", "Musterstadt, den 20.07.2024"})
    EXPECT_NE(text.find(head), std::string::npos) << head << "\n" << text;
  // The steps headed as the assessment grid's legend names them ("+++ trifft in vollem Umfang zu" ...).
  for (const char* step : {"+++", "vollem", "Umfang", "++", "meistens", "gelegentlich", "selten"})
    EXPECT_NE(text.find(step), std::string::npos) << step << "\n" << text;
  // Each statement on the line of its rubric, its cross in the column of its step: the tick columns
  // of the sheet stand at 122 to 190 mm, 17 mm each.
  const std::vector<PdfWord> words = pdfWords(pdf);
  struct Statement {
    const char* firstWord;
    const char* rubric;
    int step;
  };
  // The top grows down the page, so each statement must have a larger one than the last. This
  // works because the sheet fits on one page, as the page count below confirms.
  double lastTop = 0;
  for (const Statement& c : {Statement{"Arbeitet", "Arbeitsverhalten", 1}, Statement{"Bleibt", "Arbeitsverhalten", 2},
                             Statement{"Hilft", "Sozialverhalten", 3}, Statement{"Hält", "Sozialverhalten", 4}}) {
    const PdfWord* first = findWord(words, c.firstWord);
    ASSERT_NE(first, nullptr) << c.firstWord;
    EXPECT_GT(first->top, lastTop) << c.firstWord << ": rubric by rubric, each by rank";
    lastTop = first->top;
    std::vector<double> crosses;
    bool rubric = false;
    // Looks at the words on the statement's own line, so a cross or rubric printed on a
    // neighbouring line does not count.
    for (const PdfWord& w : lineOf(words, *first)) {
      if (w.text == "X") crosses.push_back(w.centreX());
      rubric = rubric || w.text == c.rubric;
    }
    EXPECT_TRUE(rubric) << c.firstWord;
    // Exactly one cross per statement; the assertion also protects the access to crosses[0].
    ASSERT_EQ(crosses.size(), 1u) << c.firstWord;
    // The centre of the cross has to lie strictly inside its column: step 1 between 122 and 139
    // mm, step 4 between 173 and 190 mm.
    EXPECT_GT(crosses[0], 122 + 17 * (c.step - 1)) << c.firstWord;
    EXPECT_LT(crosses[0], 122 + 17 * c.step) << c.firstWord;
  }
  EXPECT_EQ(keepPagesAsPng(pdf, "printing_raster"), 1);
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

}  // namespace
}  // namespace mv::testing
