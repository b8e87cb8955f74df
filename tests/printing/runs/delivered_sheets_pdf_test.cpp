// The delivered cover sheet, supplement sheets and grade list end to end: each printed through its
// print command on the printing job into a PDF file, where pdftotext finds the pupils' values in the
// fields the form shows (names, birth date and place, class, school year, school, conduct grades,
// class teacher, subjects and grades); the pages go through pdftoppm to PNG artefacts
// testwork/artefacts/delivered_<form>.png.
#include <gtest/gtest.h>

#include <QListWidget>

#include <filesystem>

#include "printing/runs/grade_list_runs.h"
#include "printing/runs/registration.h"
#include "printing/runs/sheet_print.h"
#include "schoolyear/class_cache.h"
#include "schoolyear/dlgklassenotenliste.h"
#include "tests/printengine/engine_fixture.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;

class DeliveredSheetsPdf : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
    MV_REQUIRE_TOOL(!programOnPath("pdftoppm").empty(), "pdftoppm");
    SETGLOBAL(key::ADMIN, Usual(false));
    schoolSettings(schoolIniFile());
    // The delivered forms folder as the installation lays it into a school.
    for (const auto& e : fs::directory_iterator(MEROVISTA_SOURCE_DIR "/forms/delivered/Formulare"))
      fs::copy_file(e.path(), dir("001/Formulare") + e.path().filename().string(), fs::copy_options::overwrite_existing);
    PrintTest::classes({{31, "3a", 3, 590, "1"}});
    {
      // The crest is drawn: the class asks for it.
      platform::DBSERVER k(klassen(), false);
      ASSERT_TRUE(k.FIELDPUT("WAPPEN", Usual(true)));
      ASSERT_TRUE(k.COMMIT());
    }
    canon({{11, "D", "N", "Deutsch", 1, 590, 3}, {12, "M", "N", "Mathematik", 2, 590, 3},
           {13, "SU", "N", "Sachunterricht", 3, 590, 3}});
    pupils({pupil("1001", "Mustermann", "Erika", ymd(2016, 3, 7), "Musterstadt", "1", "2", "1"),
            pupil("1002", "Özdemir", "Emre", ymd(2016, 5, 21), "Ankara", "2", "3", "2")});
    pdf_ = dir("001") + "bogen.pdf";
    printToPdf(pdf_);
  }
  static Row pupil(const char* barcode, const char* surname, const char* name, platform::Date born, const char* place,
                   const char* conduct, const char* d, const char* m) {
    return {{"BARCODE", Usual(barcode)}, {"ZUNAME_S", Usual(surname)},  {"VORNAME_S", Usual(name)},
            {"GESCHLECHT", Usual("w")},  {"ID_KLASSE", Usual(int64_t(31))}, {"GEB_DATUM", Usual(born)},
            {"GEBURTSORT", Usual(place)}, {"NOTE01", Usual(conduct)},    {"NOTE02", Usual("1")},
            {"NOTE03", Usual(d)},          {"NOTE04", Usual(m)},           {"NOTE05", Usual("2")}};
  }
  SheetPrint sheet(SheetKind kind, const char* file) {
    SheetPrint p;
    p.kind = kind;
    p.classId = 31;
    p.className = "3a";
    p.file = file;
    p.values.found = true;
    p.values.file = file;
    p.values.fontName = "Arial";
    p.values.fontSize = 10;
    return p;
  }
  // The pages of a PDF's text.
  static std::vector<std::string> pages(const std::string& text) {
    std::vector<std::string> out(1);
    for (char ch : text) {
      if (ch == '\f') out.emplace_back();
      else out.back() += ch;
    }
    if (out.back().find_first_not_of(" \n") == std::string::npos) out.pop_back();
    return out;
  }
  // The first page of pdf as the artefact delivered_<name>.png.
  static void artefact(const std::string& pdf, const std::string& name) {
    const std::string folder = MEROVISTA_BINARY_DIR "/testwork/artefacts/";
    fs::create_directories(folder);
    fs::remove(folder + "delivered_" + name + ".png");
    commandOutput("pdftoppm -r 60 -singlefile -png '" + pdf + "' '" + folder + "delivered_" + name + "' 2>/dev/null");
    EXPECT_TRUE(fs::exists(folder + "delivered_" + name + ".png")) << name;
  }
  static void expectAll(const std::string& page, const std::vector<std::string>& values) {
    for (const std::string& v : values) EXPECT_NE(page.find(v), std::string::npos) << v << "\n" << page;
  }
  std::string pdf_;
};

TEST_F(DeliveredSheetsPdf, TheCoverSheetShowsEachPupilWithSchoolClassAndYear) {
  printClassSheets(shell(), sheet(SheetKind::Cover, "Deckblatt_Zeugnismappe.crd"));
  const std::vector<std::string> sheets = pages(pdfText(pdf_));
  ASSERT_EQ(sheets.size(), 2u) << errorLog();
  expectAll(sheets[0], {"Grundschule Musterstadt", "Am Markt 1", "Zeugnisse", "Erika Mustermann",
                        "geboren am 07.03.2016 in Musterstadt", "Klasse 3a im Schuljahr 2023/24", "Lämpel"});
  expectAll(sheets[1], {"Emre Özdemir", "geboren am 21.05.2016 in Ankara", "Klasse 3a"});
  EXPECT_EQ(sheets[1].find("Mustermann"), std::string::npos);
  artefact(pdf_, "deckblatt");
}

TEST_F(DeliveredSheetsPdf, TheSupplementSheetsShowConductAndSignatureCaptions) {
  printClassSheets(shell(), sheet(SheetKind::Supplement, "Beiblatt_Zeugnis.crd"));
  std::vector<std::string> sheets = pages(pdfText(pdf_));
  ASSERT_EQ(sheets.size(), 2u) << errorLog();
  expectAll(sheets[0], {"Grundschule Musterstadt", "Beiblatt zum Zeugnis", "Schuljahr 2023/24",
                        "für Erika Mustermann", "Klasse 3a", "geboren am 07.03.2016 in Musterstadt",
                        "Verhalten: vorbildlich", "Mitarbeit: vorbildlich", "Datum: 20.07.2024",
                        "Klassenlehrerin/Klassenlehrer", "Erziehungsberechtigte"});
  expectAll(sheets[1], {"für Emre Özdemir", "Verhalten: lobenswert"});
  artefact(pdf_, "beiblatt");

  // Two on one landscape page.
  fs::remove(pdf_);
  printClassSheets(shell(), sheet(SheetKind::Supplement, "Beiblatt_2_Spalten.lbl"));
  sheets = pages(pdfText(pdf_));
  ASSERT_EQ(sheets.size(), 1u) << errorLog();
  expectAll(sheets[0], {"Erika Mustermann", "Emre Özdemir", "Verhalten: vorbildlich", "Verhalten: lobenswert"});
  artefact(pdf_, "beiblatt_2_spalten");
}

TEST_F(DeliveredSheetsPdf, TheGradeListShowsSubjectsGradesAndAverages) {
  registerReportPrintCommands();
  ASSERT_TRUE(HOLEKLASSEN());
  boxes().dialog([](platform::gui::DIALOGWINDOW& d) {
    auto& k = static_cast<DLGKLASSENOTENLISTE&>(d);
    k.LSTKLASSE().listWidget()->item(0)->setSelected(true);
    k.RBD2().CLICK();
    k.oDCPSHOK().CLICK();
  });
  NOTENLISTEN(shell(), 1);
  const std::string text = pdfText(pdf_);
  ASSERT_FALSE(text.empty()) << errorLog();
  expectAll(text, {"Notenliste der Klasse 3a", "Name", "D", "M", "SU", "Schnitt", "Mustermann, Erika", "Özdemir, Emre",
                   "Ende der Liste", "Seite 1"});
  // Erika: D 2, M 1, SU 2 in her own row.
  const size_t at = text.find("Mustermann, Erika");
  const std::string row = text.substr(at, text.find('\n', at) - at);
  EXPECT_NE(row.find("2"), std::string::npos) << row;
  EXPECT_NE(row.find("1"), std::string::npos) << row;
  artefact(pdf_, "notenliste");
}

}  // namespace
}  // namespace mv::testing
