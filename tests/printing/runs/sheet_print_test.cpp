// The print of a class's cover and supplement sheets after the sheet choice, on the recording job over
// a real school: every pupil of the class on the sheet's project with the class's parameters and the
// sheet's font, the community-school table for supplement sheets of level 9 only, a refused build
// printing nothing, and no table left open. Into PDF on a sheet form: one sheet per pupil with the
// pupil's name, class, grade and statement (artefacts printing_beiblatt-<page>.png).
#include <gtest/gtest.h>

#include <filesystem>

#include "printing/runs/sheet_print.h"
#include "tests/printengine/engine_fixture.h"
#include "tests/printing/runs/pdf_words.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;

// Runs printClassSheets with a hand-filled SheetPrint against a small school and checks what
// reached the print job. The declared variables show which pupils were printed and in which order,
// while the print table left in the data folder shows which kind of table was built. The last test
// swaps the recording for a real PDF and reads its pages. Each test ends by comparing the number
// of open tables with the one taken at the end of SetUp.
class SheetPrintTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // 9a: a community-school class (ART 7) of level 9; 8b an ordinary class; "Temp" refused.
    PrintTest::classes({{91, "9a", 9, 590, "7"}, {81, "8b", 9, 590, "3"}, {77, "Temp", 9, 590, "3"}});
    // One graded and one verbal subject are enough to tell the two kinds of print table apart: the
    // ordinary one has a field for D, the community-school one does not.
    canon({{11, "D", "N", "Deutsch", 1, 590, 9}, {12, "Bem", "V", "Bemerkungen", 2, 590, 9}});
    schoolSettings(schoolIniFile());
    // Zorn is stored before Abel on purpose, so the expected order Abel, Zorn can come only from
    // sorting and not from the record order.
    pupils({pupil("1", "Zorn", 91), pupil("2", "Abel", 91), pupil("3", "Cramer", 81)});
    // Taken last, so tables that the preparation itself leaves open are part of the baseline.
    openBefore_ = platform::DBSERVER::openCount();
  }
  static Row pupil(const char* barcode, const char* surname, int64_t classId) {
    return {{"BARCODE", Usual(barcode)}, {"ZUNAME_S", Usual(surname)}, {"VORNAME_S", Usual("Kim")},
            {"GESCHLECHT", Usual("m")}, {"ID_KLASSE", Usual(classId)}, {"NOTE03", Usual("2")}};
  }
  // The form file name goes into both the choice and its values, and found is set, so the print
  // starts from a complete choice without a dialog.
  SheetPrint sheet(SheetKind kind, int64_t classId, const char* className) {
    SheetPrint p;
    p.kind = kind;
    p.classId = classId;
    p.className = className;
    p.file = kind == SheetKind::Cover ? "Deckblatt.crd" : "Beiblatt.crd";
    p.values.found = true;
    p.values.file = p.file;
    p.values.fontName = "Verdana";
    p.values.fontSize = 12;
    p.values.ausdruck = 1;
    return p;
  }
  // A print call that declares no surname adds nothing here, so it shows up as a name missing from
  // the expected list.
  std::vector<std::string> printedNames() {
    std::vector<std::string> out;
    for (const auto& p : job().printed()) {
      if (p.op != "print") continue;
      for (const Declared& d : p.variables)
        if (d.name == QStringLiteral("Schuelerdaten.ZUNAME_S")) out.push_back(d.value.toStdString());
    }
    return out;
  }
  // The comparison is exact, including letter case.
  bool hasField(const std::string& table, const char* name) {
    for (const Field& f : fieldsOf(table))
      if (f.name == name) return true;
    return false;
  }
  size_t openBefore_ = 0;
};

// 9a would qualify for the community-school table by level and type. The cover kind alone must
// keep it on the ordinary one.
TEST_F(SheetPrintTest, CoverSheetsPrintEveryPupilFromTheOrdinaryTable) {
  job().clearLog();
  printClassSheets(shell(), sheet(SheetKind::Cover, 91, "9a"));
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"Abel", "Zorn"}));
  EXPECT_EQ(callText("startPrint"),
            "startPrint(3, " + dir("001/Formulare") + "Deckblatt.crd, 0x00000200, 2, null, Vorschau) = 0");
  EXPECT_EQ(variable("Sonstiges.Klassenlehrer"), "Lämpel");
  EXPECT_EQ(variable("Schuelerdaten.Klasse"), "9a");
  // The table file stays on disk after the run, so its fields can still be read here.
  EXPECT_TRUE(hasField(data("9a.dbf"), "D")) << "the ordinary table keeps the graded subject";
  EXPECT_EQ(platform::DBSERVER::openCount(), openBefore_);
}

// Both classes are of level 9, also the one named 8b, so the class type is the only thing that
// decides between the two tables.
TEST_F(SheetPrintTest, SupplementSheetsOfLevelNineCommunityClassesUseTheCommunityTable) {
  job().clearLog();
  printClassSheets(shell(), sheet(SheetKind::Supplement, 91, "9a"));
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"Abel", "Zorn"}));
  EXPECT_NE(callText("startPrint").find("Beiblatt.crd"), std::string::npos);
  EXPECT_FALSE(hasField(data("9a.dbf"), "D")) << "the community-school table has only the verbal subjects";
  // The subject is entered as "Bem", but the field in the table is looked up in capitals.
  EXPECT_TRUE(hasField(data("9a.dbf"), "BEM"));
  // An ordinary class of level 9 prints from the ordinary table.
  job().clearLog();
  printClassSheets(shell(), sheet(SheetKind::Supplement, 81, "8b"));
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"Cramer"}));
  EXPECT_TRUE(hasField(data("8b.dbf"), "D"));
  EXPECT_EQ(platform::DBSERVER::openCount(), openBefore_);
}

TEST_F(SheetPrintTest, ARefusedBuildPrintsNothing) {
  job().clearLog();
  // The answer is queued before the print, because the message is shown and answered inside the
  // call.
  boxes().reply(BOXREPLYOKAY);
  printClassSheets(shell(), sheet(SheetKind::Cover, 77, "Temp"));
  EXPECT_EQ(opCount("startPrint"), 0);
  // A fatal check, since the next line reads the first entry.
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].caption, "Hinweis");
  EXPECT_EQ(platform::DBSERVER::openCount(), openBefore_);
}

TEST_F(SheetPrintTest, SupplementSheetsInPdfShowEachPupilWithTheirGradeAndStatement) {
  MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty() && !programOnPath("pdftoppm").empty(), "pdftotext/pdftoppm");
  std::filesystem::copy_file(std::string(MEROVISTA_SOURCE_DIR) + "/tests/printing/runs/fixtures/Beiblatt.crd",
                             dir("001/Formulare") + "Beiblatt.crd");
  activePeriod();
  // Hides the fixture's function of the same name: the third argument is now the grade, and the
  // class is fixed to 81.
  auto pupil = [](const char* barcode, const char* surname, const char* grade) {
    return Row{{"BARCODE", Usual(barcode)}, {"ZUNAME_S", Usual(surname)}, {"VORNAME_S", Usual("Kim")},
               {"GESCHLECHT", Usual("m")}, {"ID_KLASSE", Usual(int64_t(81))}, {"NOTE03", Usual(grade)}};
  };
  // Fremd belongs to class 91 and must not appear on a sheet. Cramer from SetUp is in 81 too, so
  // the three expected sheets hold only if this call replaces the earlier pupils.
  pupils({pupil("4", "Christ", "3"), pupil("5", "Adam", "1"), pupil("6", "Berg", "2"),
          {{"BARCODE", Usual("7")}, {"ZUNAME_S", Usual("Fremd")}, {"ID_KLASSE", Usual(int64_t(91))}}});
  // The statement is stored as RTF under subject 12, the verbal one. The page is searched for the
  // bare sentence, so the markup has to be resolved on the way.
  auto statement = [](const char* barcode, const char* text) {
    return Row{{"BARCODE", Usual(barcode)}, {"ID_FACH", Usual(int64_t(12))}, {"FACH_NR", Usual(int64_t(1))},
               {"INHALT", Usual(std::string("{\\rtf1\\ansi ") + text + "\\par}")}};
  };
  texts({statement("4", "Christ liest gern vor."), statement("5", "Adam hilft in der Klasse."),
         statement("6", "Berg rechnet sicher.")});
  const std::string pdf = dir("001") + "beiblatt.pdf";
  printToPdf(pdf);
  printClassSheets(shell(), sheet(SheetKind::Supplement, 81, "8b"));
  // Only message boxes count as a failure here; other kinds of shown windows are let through.
  for (const auto& b : boxes().shown())
    EXPECT_NE(b.kind, platform::gui::ShownKind::MessageBox) << b.text.toStdString();
  std::vector<std::string> sheets(1);
  for (char ch : pdfText(pdf)) {
    if (ch == '\f') {
      sheets.emplace_back();
    } else {
      sheets.back() += ch;
    }
  }
  // The form feed after the last page leaves a blank piece, which would otherwise count as a
  // fourth sheet.
  if (sheets.back().find_first_not_of(" \n") == std::string::npos) sheets.pop_back();
  struct Sheet {
    const char* name;
    const char* grade;
    const char* text;
  };
  // Sorted by surname, whereas the pupils were stored as Christ, Adam, Berg. Sheet i is compared
  // with entry i, so this order matters.
  const std::vector<Sheet> expected = {{"Kim Adam", "sehr gut", "Adam hilft in der Klasse."},
                                       {"Kim Berg", "gut", "Berg rechnet sicher."},
                                       {"Kim Christ", "befriedigend", "Christ liest gern vor."}};
  ASSERT_EQ(sheets.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::string& page = sheets[i];
    EXPECT_NE(page.find("Grundschule Musterstadt"), std::string::npos) << page;
    EXPECT_NE(page.find(std::string("für ") + expected[i].name + ", Klasse 8b, Schuljahr 2023/24"), std::string::npos)
        << page;
    // The colon in front and the line break behind pin the whole grade word, so "sehr gut" cannot
    // pass for "gut".
    EXPECT_NE(page.find(std::string("Deutsch: ") + expected[i].grade + "\n"), std::string::npos) << page;
    EXPECT_NE(page.find(expected[i].text), std::string::npos) << page;
    EXPECT_NE(page.find("Klassenlehrer/in: Lämpel"), std::string::npos) << page;
    for (size_t j = 0; j < expected.size(); ++j)
      if (j != i) {
        EXPECT_EQ(page.find(expected[j].name), std::string::npos) << page;
      }
    EXPECT_EQ(page.find("Fremd"), std::string::npos) << page;
  }
  // One picture for each of the three sheets.
  EXPECT_EQ(keepPagesAsPng(pdf, "printing_beiblatt"), 3);
  EXPECT_EQ(platform::DBSERVER::openCount(), openBefore_);
}

}  // namespace
}  // namespace mv::testing
