// The delivered cover sheet, supplement sheets and grade list end to end: each chosen from the
// delivered catalogue and printed through its print command on the printing job into a PDF file, where pdftotext finds the pupils' values in the
// fields the form shows (names, birth date and place, class, school year, school, conduct grades,
// class teacher, subjects and grades); the pages go through pdftoppm to PNG artefacts
// testwork/artefacts/delivered_<form>.png.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <filesystem>
#include <tuple>

#include "datacheck/delivered_files.h"
#include "datacheck/structure_check.h"
#include "forms/dlgdruckdeckblatt.h"
#include "forms/registration.h"
#include "printing/runs/grade_list_runs.h"
#include "printing/runs/registration.h"
#include "schoolyear/class_cache.h"
#include "schoolyear/dlgklassenotenliste.h"
#include "tests/core/shell_fixture.h"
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
    std::vector<Row> subjects;
    int64_t nr = 0;
    for (const char* kurz : {"D", "M", "SU"}) {
      ++nr;
      subjects.push_back({{"ID_FACH", Usual(10 + nr)}, {"FACH_NR", Usual(nr)}, {"KURZ", Usual(kurz)}, {"TYP", Usual("N")},
                          {"NOTE_NR", Usual(nr)}, {"ID_BILD", Usual(int64_t(590))}, {"STUFE", Usual(int64_t(3))},
                          {"GEWICHTUNG", Usual(int64_t(1))}, {"KERNFACH", Usual(nr <= 2)}});
    }
    declared("DBFAECHERKANON", data("FaecherKanon.dbf"), subjects);
    // Grade words with their values, for the grade list's averages.
    std::vector<Row> words;
    const char* const word[] = {"sehr gut", "gut", "befriedigend"};
    for (int64_t g = 1; g <= 3; ++g)
      words.push_back({{"NR", Usual(g)}, {"NOTE", Usual(std::to_string(g))}, {"NOTENWORT", Usual(word[g - 1])},
                       {"NOTENTYP", Usual("G")}, {"NOTENWERT", Usual(double(g))}});
    for (int64_t g = 1; g <= 2; ++g)
      words.push_back({{"NR", Usual(g)}, {"NOTE", Usual(std::to_string(g))},
                       {"NOTENWORT", Usual(g == 1 ? "vorbildlich" : "lobenswert")}, {"NOTENTYP", Usual("V")}});
    declared("DBNOTENWORTE", data("NotenWorte.dbf"), words);
    pupils({pupil("1001", "Mustermann", "Erika", ymd(2016, 3, 7), "Musterstadt", "1", "2", "1"),
            pupil("1002", "Özdemir", "Emre", ymd(2016, 5, 21), "Ankara", "2", "3", "2")});
    // The delivered sheet catalogues as the school's own, as a fresh school takes them.
    const platform::Status laid = layDeliveredFiles(MEROVISTA_SOURCE_DIR "/forms/delivered", dir("001"));
    ASSERT_TRUE(laid) << laid.message();
    for (const char* name : {"Deckblaetter.dbf", "Beiblaetter.dbf"})
      fs::rename(dir("001/Formulare") + "Neu_" + name, dir("001/Formulare") + name);
    registerFormsCommands();
    registerReportPrintCommands();
    ASSERT_TRUE(HOLEKLASSEN());
    pdf_ = dir("001") + "bogen.pdf";
    printToPdf(pdf_);
  }
  // Runs the print command of a sheet kind, choosing the class and the delivered sheet of that
  // description in its print choice. No message box comes up.
  void printSheets(const char* command, const char* description) {
    const size_t before = boxes().shown().size();
    boxes().dialog([description](platform::gui::DIALOGWINDOW& d) {
      auto& choice = dynamic_cast<DLGDRUCKDECKBLATT&>(d);
      choose(choice.CMBKLASSE(), 1);
      int sheet = 0;
      for (int i = 1; i <= choice.CMBDECKBLATT().ITEMCOUNT(); ++i)
        if (choice.CMBDECKBLATT().GETITEM(i).trimmed() == QString::fromUtf8(description)) sheet = i;
      ASSERT_NE(sheet, 0) << description;
      choose(choice.CMBDECKBLATT(), sheet);
      choice.oDCPSHPRINT().CLICK();
    });
    shell().dispatch(command);
    for (size_t i = before; i < boxes().shown().size(); ++i)
      if (boxes().shown()[i].kind == platform::gui::ShownKind::MessageBox)
        ADD_FAILURE() << boxes().shown()[i].text.toStdString();
  }
  static void choose(platform::gui::COMBOBOX& list, int position) {
    list.comboBox()->setCurrentIndex(position - 1);
    emit list.comboBox()->activated(position - 1);
  }
  static Row pupil(const char* barcode, const char* surname, const char* name, platform::Date born, const char* place,
                   const char* conduct, const char* d, const char* m) {
    return {{"BARCODE", Usual(barcode)}, {"ZUNAME_S", Usual(surname)},  {"VORNAME_S", Usual(name)},
            {"GESCHLECHT", Usual("w")},  {"ID_KLASSE", Usual(int64_t(31))}, {"GEB_DATUM", Usual(born)},
            {"GEBURTSORT", Usual(place)}, {"NOTE01", Usual(conduct)},    {"NOTE02", Usual("1")},
            {"NOTE03", Usual(d)},          {"NOTE04", Usual(m)},           {"NOTE05", Usual("2")}};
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
  printSheets("DECKBLATTDRUCK", "Deckblatt der Zeugnismappe");
  const std::vector<std::string> sheets = pages(pdfText(pdf_));
  ASSERT_EQ(sheets.size(), 2u) << errorLog();
  expectAll(sheets[0], {"Grundschule Musterstadt", "Am Markt 1", "Zeugnisse", "Erika Mustermann",
                        "geboren am 07.03.2016 in Musterstadt", "Klasse 3a im Schuljahr 2023/24", "Lämpel"});
  expectAll(sheets[1], {"Emre Özdemir", "geboren am 21.05.2016 in Ankara", "Klasse 3a"});
  EXPECT_EQ(sheets[1].find("Mustermann"), std::string::npos);
  artefact(pdf_, "deckblatt");
}

TEST_F(DeliveredSheetsPdf, TheSupplementSheetsShowConductAndSignatureCaptions) {
  printSheets("BEIBLATTDRUCK", "Beiblatt zum Zeugnis");
  std::vector<std::string> sheets = pages(pdfText(pdf_));
  ASSERT_EQ(sheets.size(), 2u) << errorLog();
  expectAll(sheets[0], {"Grundschule Musterstadt", "Beiblatt zum Zeugnis", "Schuljahr 2023/24",
                        "für Erika Mustermann", "Klasse 3a", "geboren am 07.03.2016 in Musterstadt",
                        "Verhalten: vorbildlich", "Mitarbeit: vorbildlich", "Datum: 24.07.2024",
                        "Klassenlehrerin/Klassenlehrer", "Erziehungsberechtigte"});
  expectAll(sheets[1], {"für Emre Özdemir", "Verhalten: lobenswert"});
  artefact(pdf_, "beiblatt");

  // Two on one landscape page.
  fs::remove(pdf_);
  printSheets("BEIBLATTDRUCK", "Beiblatt zum Zeugnis, zwei auf einer Seite");
  sheets = pages(pdfText(pdf_));
  ASSERT_EQ(sheets.size(), 1u) << errorLog();
  expectAll(sheets[0], {"Erika Mustermann", "Emre Özdemir", "Verhalten: vorbildlich", "Verhalten: lobenswert"});
  artefact(pdf_, "beiblatt_2_spalten");
}

// How often text stands in page.
size_t occurrences(const std::string& page, const std::string& text) {
  size_t n = 0;
  for (size_t at = page.find(text); at != std::string::npos; at = page.find(text, at + text.size())) ++n;
  return n;
}

TEST_F(DeliveredSheetsPdf, TwoOnAPageLeaveTheEmptyHalfOfAnOddClassBlank) {
  pupils({pupil("1001", "Mustermann", "Erika", ymd(2016, 3, 7), "Musterstadt", "1", "2", "1"),
          pupil("1002", "Özdemir", "Emre", ymd(2016, 5, 21), "Ankara", "2", "3", "2"),
          pupil("1003", "Schäfer", "Lena", ymd(2016, 11, 2), "Musterstadt", "1", "1", "1")});
  printSheets("BEIBLATTDRUCK", "Beiblatt zum Zeugnis, zwei auf einer Seite");
  const std::vector<std::string> sheets = pages(pdfText(pdf_));
  ASSERT_EQ(sheets.size(), 2u) << errorLog();
  // In the order "Bestand1" (sex, surname): Mustermann and Schäfer on the first page, Özdemir last.
  expectAll(sheets[1], {"für Emre Özdemir, Klasse 3a", "Verhalten: lobenswert"});
  // The right half of the last page holds no sheet without data ("für , Klasse", "Verhalten:" alone).
  for (const char* once : {"Beiblatt zum Zeugnis", "für ", "Schuljahr", "Verhalten:", "Mitarbeit:", "Datum:",
                           "Klassenlehrerin/Klassenlehrer"})
    EXPECT_EQ(occurrences(sheets[1], once), 1u) << once << "\n" << sheets[1];
  EXPECT_EQ(sheets[1].find("für ,"), std::string::npos) << sheets[1];
  artefact(pdf_, "beiblatt_2_spalten_ungerade");
}

// The reprint of the administrator menu, as the program registers it, over the delivered catalogue:
// the table it would print holds no pupil, so "Drucken" says that there is nothing to reprint and
// prints nothing (no certificate of class "Temp" with the sample teacher).
TEST_F(DeliveredSheetsPdf, AReprintWithNothingToReprintSaysSoAndPrintsNothing) {
  // The delivered catalogue as a school's own, with the orders the structure check builds.
  fs::rename(dir("001/Formulare") + "Neu_Formulare.dbf", formsTablePath());
  ASSERT_FALSE(DBCHECK(formsTablePath(), platform::Symbol("DBFORMULARE")).failed);
  const int id = shell().menu().idOf(platform::Symbol("NACHDRUCK"));
  ASSERT_GT(id, 0);
  shell().menu().action(id)->trigger();
  QWidget* window = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (w->windowTitle() == QString::fromUtf8("Nachdruck Abschluss-/Abgangszeugnis")) window = w;
  ASSERT_NE(window, nullptr);
  // Hauptschule: its leaving and final certificates are listed; the first is current.
  auto* tracks = window->findChild<QComboBox*>();
  ASSERT_NE(tracks, nullptr);
  const int hauptschule = tracks->findText(QStringLiteral("Hauptschule"));
  ASSERT_GE(hauptschule, 0);
  tracks->setCurrentIndex(hauptschule);
  emit tracks->activated(hauptschule);
  QPushButton* print = nullptr;
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Drucken")) print = b;
  ASSERT_NE(print, nullptr);
  const size_t before = boxes().shown().size();
  boxes().reply(platform::gui::BOXREPLYOKAY);
  print->click();
  ASSERT_EQ(boxes().shown().size(), before + 1);
  EXPECT_EQ(boxes().shown().back().text.toStdString(),
            "Es liegen keine Abschluss- oder Abgangszeugnisse zum Nachdrucken vor.\r\nEs wird nichts gedruckt.");
  EXPECT_EQ(boxes().shown().back().caption, QStringLiteral("Hinweis"));
  EXPECT_FALSE(fs::exists(pdf_)) << "nothing printed";
  EXPECT_TRUE(saveScreenshot(window, "printing_nachdruck_nichts"));
}

TEST_F(DeliveredSheetsPdf, TheGradeListShowsSubjectsGradesAndAverages) {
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
                   "Ende der Liste", "Seite 1", "rot markiert: Noten ab 4,1"});
  EXPECT_EQ(text.find("4.1"), std::string::npos) << "the threshold with the decimal comma";
  // Each pupil's grades in the subjects' columns and the average (cut to two decimals, as the list
  // computes it): Erika D 2, M 1, SU 2; Emre 3, 2, 2.
  for (const auto& [name, grades, average] : {std::tuple{"Mustermann, Erika", "2 1 2", "1,66"},
                                               std::tuple{"Özdemir, Emre", "3 2 2", "2,33"}}) {
    const size_t at = text.find(name);
    ASSERT_NE(at, std::string::npos) << name;
    std::string row = text.substr(at + std::string(name).size(), text.find('\n', at) - at - std::string(name).size());
    std::string compact;
    for (char c : row)
      if (c != ' ' || (!compact.empty() && compact.back() != ' ')) compact += c;
    EXPECT_NE(compact.find(std::string(grades) + " " + average), std::string::npos) << row;
  }
  artefact(pdf_, "notenliste");
}

}  // namespace
}  // namespace mv::testing
