// The grade index card run on the recording job over real tables: a missing "NKK.lst" told and the
// print lock cleared; the pupil's periods of the track as list lines with the grades in the columns
// of their subjects and the headings of the track; the start command's reminder and designer question;
// the designer path: the class chooser, the first pupil's last grade row as sample with its bad-grade
// flags, a cancelled chooser and a class the class table lacks, and the real designer opened headless
// on the delivered card (artefacts printing_nkk_klassenwahl.png, printing_nkk_designer.png); the card
// of a pupil over two periods printed on the delivered card into PDF and read back by word position,
// every grade under its heading (artefacts printing_nkk-<page>.png).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "indexcard/registration.h"
#include "data/lookups_grades.h"
#include "platform/report/designer.h"
#include "printing/runs/index_card_run.h"
#include "schoolyear/class_cache.h"
#include "schoolyear/dlgklassenotenliste.h"
#include "tests/core/shell_fixture.h"
#include "tests/printengine/engine_fixture.h"
#include "tests/printing/runs/pdf_words.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYNO;
using platform::gui::BOXREPLYOKAY;
using platform::gui::DIALOGWINDOW;

class IndexCardRun : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(dir("001/NKK"));
    declared("DBNKK_FAECHER", dir("001/NKK") + "NKK_Faecher.dbf",
             {{{"ID_BILD", Usual(int64_t(590))}, {"KURZ", Usual("D")}, {"NOTE_NR", Usual(int64_t(1))}, {"BILD_NEU", Usual(false)}},
              {{"ID_BILD", Usual(int64_t(590))}, {"KURZ", Usual("M")}, {"NOTE_NR", Usual(int64_t(3))}, {"BILD_NEU", Usual(false)},
               {"KERNFACH", Usual(true)}}});
    declared("DBNKK_NOTEN", dir("001/NKK") + "NKK_Noten.dbf",
             {grades("0000001 ", 590, 2, "2", "3"), grades("0000001 ", 590, 1, "1", "4"), grades("0000001 ", 591, 3, "5", "5"),
              grades("0000002 ", 590, 1, "6", "6")});
    registerIndexCardPrintCommands();
  }
  void TearDown() override {
    setIndexCardPrinter({});
    EngineTest::TearDown();
  }
  static Row grades(const char* barcode, int64_t track, int month, const char* d, const char* m) {
    return {{"BARCODE", Usual(barcode)}, {"ID_BILD", Usual(track)}, {"DATUM", Usual(ymd(2024, month, 1))},
            {"ZEITABSCHN", Usual("Halbjahr " + std::to_string(month))}, {"NOTE03", Usual(d)}, {"NOTE05", Usual(m)}};
  }
  IndexCardPrint card() {
    IndexCardPrint c;
    c.barcode = "0000001 ";
    c.trackId = 590;
    c.nameLine = "Muster, Kim  (01.02.2014)";
    c.filterText = indexCardFilterText(c.barcode, c.trackId);
    return c;
  }
  // Class 101 "10/1" and 102 "10/2" (track 590); pupils of 10/1 by name: Muster (0000001) first.
  void school() {
    classTable({{101, " 10/1 ", 10}, {102, "10/2", 10}});
    pupils({{{"BARCODE", Usual("0000003")}, {"ZUNAME_S", Usual("Zorn")}, {"VORNAME_S", Usual("Ida")},
             {"GESCHLECHT", Usual("m")}, {"ID_KLASSE", Usual(int64_t(101))}},
            {{"BARCODE", Usual("0000001")}, {"ZUNAME_S", Usual("Muster")}, {"VORNAME_S", Usual("Kim")},
             {"GESCHLECHT", Usual("m")}, {"ID_KLASSE", Usual(int64_t(101))}, {"GEB_DATUM", Usual(ymd(2014, 2, 1))}}});
    ASSERT_TRUE(iniWriteString(editionIniFile(), "Setup", "Sortierung", "2"));
    ASSERT_TRUE(HOLEKLASSEN());
    // Grade values 1 to 6 (value = grade); the threshold stays at 4.1.
    GradeValues values;
    for (int g = 1; g <= 6; ++g) values.push_back({std::to_string(g), double(g)});
    SETGLOBAL(key::ANOTENWERT, gradeValuesToUsual(values));
  }
  // The chooser's answer: the class at list row (from 0) made current and chosen; or Abbruch.
  void choose(int row, const char* screenshot = nullptr) {
    boxes().dialog([=](DIALOGWINDOW& d) {
      auto& k = static_cast<DLGKLASSENOTENLISTE&>(d);
      k.LSTKLASSE().listWidget()->setCurrentRow(row);
      k.LSTKLASSE().listWidget()->item(row)->setSelected(true);
      if (screenshot) {
        EXPECT_TRUE(saveScreenshot(k.widget(), screenshot));
      }
      k.oDCPSHOK().CLICK();
    });
  }
  std::string field(const char* name) {
    const Declared* d = job().declarations().find(platform::report::DeclKind::Field, QString::fromUtf8(name));
    return d ? d->value.toStdString() : std::string("<none>");
  }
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

TEST_F(IndexCardRun, AMissingProjectIsToldAndTheLockCleared) {
  boxes().reply(BOXREPLYOKAY);
  DRUCKSPERREN();
  job().clearLog();
  NOTENKKDRUCK(card());
  EXPECT_TRUE(ISDRUCKFREI());
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].text, QString::fromUtf8("Die Ausgabedatei für die Notenkarteikarte fehlt.\r\nAusdruck nicht möglich!"));
  EXPECT_EQ(opCount("startPrint"), 0);
}

TEST_F(IndexCardRun, ThePeriodsOfTheTrackPrintWithTheGradesUnderTheirSubjects) {
  writeFile(dir("001/Formulare") + "NKK.lst", "list");
  DRUCKSPERREN();
  job().clearLog();
  NOTENKKDRUCK(card());
  EXPECT_TRUE(ISDRUCKFREI());
  EXPECT_EQ(callText("startPrint"), "startPrint(2, " + dir("001/Formulare") + "NKK.lst, 0x00000200, 2, null, Vorschau) = 0");
  // In date order; M (card number 3, stored in NOTE05) shows in the card's fourth column NOTE04.
  EXPECT_EQ(printedRows("ZEITABSCHN"), (std::vector<std::string>{"Halbjahr 1", "Halbjahr 2"}));
  EXPECT_EQ(printedRows("NOTE03"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(printedRows("NOTE04"), (std::vector<std::string>{"4", "3"}));
  EXPECT_EQ(printedRows("NOTE05"), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(variable("Sonstiges.SchuelerName"), "Muster, Kim  (01.02.2014)");
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(IndexCardRun, TheStartRemindsAndAsksForTheDesignerOnlyWhenAllowed) {
  boxes().reply(BOXREPLYOKAY);
  boxes().reply(BOXREPLYOKAY);  // the card window's notice: this school's card holds no pupils yet
  job().clearLog();
  NOTENKKSTART(shell());
  ASSERT_EQ(boxes().shown().size(), 2u);
  EXPECT_EQ(boxes().shown()[0].caption, "Bitte beachten");
  EXPECT_EQ(boxes().shown()[1].text,
            QString::fromUtf8("Es sind noch keine Schüler vorhanden.\r\nLesen Sie zuerst die Schülerdaten aus VELMARKISTE ein."));
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "AllowDesigner", "1"));
  boxes().reply(BOXREPLYOKAY);
  boxes().reply(BOXREPLYNO);
  boxes().reply(BOXREPLYOKAY);  // the designer's missing project
  NOTENKKSTART(shell());
  ASSERT_EQ(boxes().shown().size(), 5u);
  EXPECT_EQ(boxes().shown()[3].caption, "Abfrage");
  EXPECT_EQ(boxes().shown()[3].text, QString::fromUtf8("Notenkarteikarte drucken?\r\nNein -> Designer"));
  EXPECT_EQ(boxes().shown()[4].text, QString::fromUtf8("Die Ausgabedatei für die Notenkarteikarte fehlt.\r\nAusdruck nicht möglich!"));
}

TEST_F(IndexCardRun, TheDesignerShowsTheFirstPupilsLastRowWithItsBadGrades) {
  writeFile(dir("001/Formulare") + "NKK.lst", "list");
  school();
  job().clearLog();
  choose(0, "printing_nkk_klassenwahl");
  const std::optional<DesignResult> r = designIndexCard(shell());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->outcome, DesignOutcome::Designed);
  EXPECT_TRUE(boxes().shown().size() == 1u && boxes().shown()[0].kind != platform::gui::ShownKind::MessageBox);
  EXPECT_EQ(callText("design"), "design(null, Designer, 2, " + dir("001/Formulare") + "NKK.lst) = 0");
  // The pupil first by name, with one blank before the date of birth.
  EXPECT_EQ(variable("Sonstiges.SchuelerName"), "Muster, Kim (01.02.2014)");
  EXPECT_EQ(variable("Sonstiges.NoteDezimale"), "4.1");
  // The track's headings and core flags: D (card number 1), M (3, a core subject).
  EXPECT_EQ(field("Kopfzeile.Kopf01"), "D");
  EXPECT_EQ(field("Kopfzeile.Kopf02"), "M");
  EXPECT_EQ(field("Kopfzeile.Kopf03"), "");
  EXPECT_EQ(field("Kernfach.Kernfach01"), "0");
  EXPECT_EQ(field("Kernfach.Kernfach02"), "1");
  // The last of the pupil's rows in order "NKK_Noten" is the one of track 591: "5" in NOTE03 and NOTE05,
  // both at or above 4.1; the columns without a grade are 0.
  for (auto [name, flag] : std::vector<std::pair<const char*, const char*>>{{"Schlecht.Schlecht01", "0"},
                                                                            {"Schlecht.Schlecht03", "1"},
                                                                            {"Schlecht.Schlecht04", "0"},
                                                                            {"Schlecht.Schlecht05", "1"},
                                                                            {"Schlecht.Schlecht35", "0"}})
    EXPECT_EQ(field(name), flag) << name;
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(IndexCardRun, TheSampleFlagsOnlyNumericGradesAtTheThreshold) {
  declared("DBNKK_NOTEN", dir("001/NKK") + "NKK_Noten.dbf",
           {{{"BARCODE", Usual("0000001 ")}, {"NOTE01", Usual("4")}, {"NOTE02", Usual("5")}, {"NOTE03", Usual("G6")},
             {"NOTE04", Usual("0")}, {"NOTE05", Usual("6-")}, {"NOTE06", Usual("x")}, {"NOTE35", Usual("6")}}});
  writeFile(dir("001/Formulare") + "NKK.lst", "list");
  school();
  job().clearLog();
  choose(0);
  ASSERT_TRUE(designIndexCard(shell()));
  // 4 below 4.1; 5 and 6 at or above; "G6" reads 0 as a number; "0" is 0; "6-" has no value in the table;
  // "x" no number.
  const char* expected[] = {"0", "1", "0", "0", "0", "0"};
  for (int j = 1; j <= 6; ++j)
    EXPECT_EQ(field(("Schlecht.Schlecht0" + std::to_string(j)).c_str()), expected[j - 1]) << j;
  EXPECT_EQ(field("Schlecht.Schlecht35"), "1");
}

TEST_F(IndexCardRun, ACancelledChooserOrAClassTheTableLacksOpensNoDesigner) {
  writeFile(dir("001/Formulare") + "NKK.lst", "list");
  school();
  job().clearLog();
  boxes().dialog([](DIALOGWINDOW& d) { static_cast<DLGKLASSENOTENLISTE&>(d).oDCPSHCANCEL().CLICK(); });
  EXPECT_FALSE(designIndexCard(shell()));
  EXPECT_EQ(boxes().shown().size(), 1u);
  // 10/2 is in the chooser's list but no longer in the class table.
  classTable({{101, "10/1", 10}});
  choose(1);
  boxes().reply(BOXREPLYOKAY);
  EXPECT_FALSE(designIndexCard(shell()));
  ASSERT_EQ(boxes().shown().size(), 3u);
  EXPECT_EQ(boxes().shown()[2].caption, "Abbruch");
  EXPECT_EQ(boxes().shown()[2].text, QString::fromUtf8("Klasseninfo nicht vorhanden!"));
  EXPECT_EQ(opCount("design"), 0);
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(IndexCardRun, TheRealDesignerOpensTheDeliveredCardOverThePupilsRows) {
  std::filesystem::copy_file(std::string(MEROVISTA_SOURCE_DIR) + "/forms/delivered/Formulare/NKK.lst",
                             dir("001/Formulare") + "NKK.lst");
  school();
  closeShellJob(shell());
  setReportJobFactory([] { return std::make_unique<platform::report::ReportEngineJob>(); });
  ASSERT_TRUE(openShellJob(shell()));
  choose(0);
  bool opened = false;
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& designer = dynamic_cast<platform::report::ReportDesigner&>(d);
    opened = true;
    // The sample binds every name of the card; the first row and the pupil are on the page.
    EXPECT_EQ(designer.sampleCode(), 0) << designer.sampleError().toStdString();
    EXPECT_TRUE(designer.sampleError().isEmpty());
    EXPECT_TRUE(saveScreenshot(d.dialog(), "printing_nkk_designer"));
    d.dialog()->close();
  });
  const std::optional<DesignResult> r = designIndexCard(shell());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->outcome, DesignOutcome::Designed);
  EXPECT_TRUE(opened);
  for (const auto& b : boxes().shown())
    EXPECT_NE(b.kind, platform::gui::ShownKind::MessageBox) << b.text.toStdString();
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(IndexCardRun, TheDeliveredCardShowsTwoPeriodsWithEveryGradeUnderItsHeading) {
  MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty() && !programOnPath("pdftoppm").empty(), "pdftotext/pdftoppm");
  std::filesystem::copy_file(std::string(MEROVISTA_SOURCE_DIR) + "/forms/delivered/Formulare/NKK.lst",
                             dir("001/Formulare") + "NKK.lst");
  auto period = [](const char* barcode, int64_t track, const char* name, platform::Date date, Row grades) {
    Row row{{"KLASSE", Usual("10/1")}, {"BARCODE", Usual(barcode)}, {"ID_BILD", Usual(track)},
            {"DATUM", Usual(date)}, {"ZEITABSCHN", Usual(name)}};
    row.insert(row.end(), grades.begin(), grades.end());
    return row;
  };
  declared("DBNKK_NOTEN", dir("001/NKK") + "NKK_Noten.dbf",
           {period("0000001 ", 590, "Sommer 2023/24", ymd(2024, 7, 24),
                   {{"NOTE01", Usual("1")}, {"NOTE02", Usual("2")}, {"NOTE03", Usual("1")}, {"NOTE05", Usual("4")},
                    {"SCHNITT", Usual(2.25)}, {"JAHRESZEUG", Usual(true)}, {"BEMERKUNG", Usual("versetzt")}}),
            period("0000001 ", 591, "Fremd", ymd(2024, 3, 1), {{"NOTE03", Usual("6")}}),
            period("0000001 ", 590, "Winter 2023/24", ymd(2024, 2, 1),
                   {{"NOTE01", Usual("2")}, {"NOTE02", Usual("3")}, {"NOTE03", Usual("2")}, {"NOTE05", Usual("3")},
                    {"SCHNITT", Usual(2.5)}, {"BEMERKUNG", Usual("Lob")}}),
            period("0000002 ", 590, "Anders", ymd(2024, 2, 1), {{"NOTE03", Usual("5")}})});
  const std::string pdf = dir("001") + "karte.pdf";
  printToPdf(pdf);
  DRUCKSPERREN();
  NOTENKKDRUCK(card());
  EXPECT_TRUE(ISDRUCKFREI());
  for (const auto& b : boxes().shown())
    EXPECT_NE(b.kind, platform::gui::ShownKind::MessageBox) << b.text.toStdString();
  const std::string text = pdfText(pdf);
  EXPECT_NE(text.find("Notenkarteikarte"), std::string::npos) << text;
  EXPECT_NE(text.find("Muster, Kim"), std::string::npos) << text;
  EXPECT_NE(text.find("(01.02.2014)"), std::string::npos) << text;
  // Only the pupil's rows of the track.
  for (const char* other : {"Fremd", "Anders"}) EXPECT_EQ(text.find(other), std::string::npos) << other;

  const std::vector<PdfWord> words = pdfWords(pdf);
  // Each heading with how its column aligns (l, c, r) and its values in the rows Winter and Sommer.
  struct Column {
    const char* heading;
    char align;
    std::vector<std::string> values;
  };
  const std::vector<Column> columns = {
      {"Klasse", 'l', {"10/1", "10/1"}}, {"Datum", 'l', {"01.02.2024", "24.07.2024"}},
      {"Verh", 'c', {"2", "1"}},         {"Mit", 'c', {"3", "2"}},
      {"D", 'c', {"2", "1"}},            {"M", 'c', {"3", "4"}},
      {"Schnitt", 'r', {"2,50", "2,25"}}, {"JZ", 'c', {"", "ja"}},
      {"Bemerkung", 'l', {"Lob", "versetzt"}}};
  const PdfWord* klasse = findWord(words, "Klasse");
  const PdfWord* winter = findWord(words, "Winter");
  const PdfWord* summer = findWord(words, "Sommer");
  ASSERT_TRUE(klasse && winter && summer) << text;
  EXPECT_LT(winter->top, summer->top) << "the periods in date order";
  const std::vector<PdfWord> header = lineOf(words, *klasse);
  const PdfWord* rows[] = {winter, summer};
  for (const Column& c : columns) {
    const PdfWord* heading = findWord(header, c.heading);
    ASSERT_NE(heading, nullptr) << c.heading << "\n" << text;
    for (size_t r = 0; r < 2; ++r) {
      // The words of the row that stand where the heading stands (the grade columns are 4.8 mm wide).
      std::string under;
      for (const PdfWord& w : lineOf(words, *rows[r])) {
        const double distance = c.align == 'l'   ? w.left - heading->left
                                : c.align == 'r' ? w.right - heading->right
                                                 : w.centreX() - heading->centreX();
        if (distance > -2 && distance < 2) under += (under.empty() ? "" : " ") + w.text;
      }
      EXPECT_EQ(under, c.values[r]) << c.heading << " in row " << r;
    }
  }
  EXPECT_EQ(keepPagesAsPng(pdf, "printing_nkk"), 1);
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

// The delivered card for a period whose transfer brought no average and one that did: every subject
// abbreviation heads its column, the average shows in both rows with the decimal comma (the mean of
// the subject grades' values where none was stored), the footer names the threshold as "4,1", and the
// engine draws the grades of 5 and 6 (values at or above 4.1) in red, all others in black.
TEST_F(IndexCardRun, TheDeliveredCardShowsAveragesAndDrawsPoorGradesRed) {
  MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
  std::filesystem::copy_file(std::string(MEROVISTA_SOURCE_DIR) + "/forms/delivered/Formulare/NKK.lst",
                             dir("001/Formulare") + "NKK.lst");
  school();
  auto period = [](const char* name, platform::Date date, const char* d, const char* m, double average) {
    return Row{{"KLASSE", Usual("10/1")}, {"BARCODE", Usual("0000001 ")}, {"ID_BILD", Usual(int64_t(590))},
               {"DATUM", Usual(date)},    {"ZEITABSCHN", Usual(name)},     {"NOTE01", Usual("2")},
               {"NOTE02", Usual("3")},    {"NOTE03", Usual(d)},            {"NOTE05", Usual(m)},
               {"SCHNITT", Usual(average)}};
  };
  // Without a stored average: D 5, M 2 give 3,50. With one: 2.25 stays.
  declared("DBNKK_NOTEN", dir("001/NKK") + "NKK_Noten.dbf",
           {period("2023_24-1. Halbjahr", ymd(2024, 2, 1), "5", "2", 0),
            period("2023_24-2. Halbjahr", ymd(2024, 7, 24), "1", "6", 2.25)});
  const std::string pdf = dir("001") + "karte.pdf";
  printToPdf(pdf);
  DRUCKSPERREN();
  NOTENKKDRUCK(card());
  EXPECT_TRUE(ISDRUCKFREI());
  const std::string text = pdfText(pdf);
  const std::vector<PdfWord> words = pdfWords(pdf);
  const PdfWord* klasse = findWord(words, "Klasse");
  ASSERT_NE(klasse, nullptr) << text;
  const std::vector<PdfWord> header = lineOf(words, *klasse);
  for (const char* heading : {"Verh", "Mit", "D", "M", "Schnitt"})
    EXPECT_NE(findWord(header, heading), nullptr) << heading << " in the head line\n" << text;
  for (const char* value : {"3,50", "2,25", "rot: Notenwert 4,1 und schlechter"})
    EXPECT_NE(text.find(value), std::string::npos) << value << "\n" << text;
  EXPECT_EQ(text.find("4.1"), std::string::npos) << text;

  auto* engine = dynamic_cast<platform::report::ReportEngineJob*>(shellJob(shell()));
  ASSERT_NE(engine, nullptr);
  const platform::report::PageRecording& pages = engine->recording();
  ASSERT_EQ(pages.pageCount(), 1);
  std::map<std::string, std::set<std::string>> colours;  // grade text → colours it was drawn in
  for (const platform::report::RecordedItem& item : pages.page(0).items)
    if (item.kind == platform::report::RecordedItem::Kind::Text && item.text.size() == 1 && item.text[0].isDigit())
      colours[item.text.toStdString()].insert(item.color.name().toStdString());
  EXPECT_EQ(colours["5"], (std::set<std::string>{"#c00000"}));
  EXPECT_EQ(colours["6"], (std::set<std::string>{"#c00000"}));
  for (const char* fine : {"1", "2", "3"}) EXPECT_EQ(colours[fine], (std::set<std::string>{"#000000"})) << fine;
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

// The cards of a class go out as one print: one run, one file, each pupil's card beginning on a page
// of its own with the pupil's name and only that pupil's rows.
TEST_F(IndexCardRun, TheCardsOfAClassAreOnePrintWithAPageForEachPupil) {
  MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
  std::filesystem::copy_file(std::string(MEROVISTA_SOURCE_DIR) + "/forms/delivered/Formulare/NKK.lst",
                             dir("001/Formulare") + "NKK.lst");
  school();
  closeShellJob(shell());
  const std::string folder = dir("001");
  setReportJobFactory([folder] { return std::make_unique<NumberedPdfJob>(folder, "karten"); });
  ASSERT_TRUE(openShellJob(shell()));
  IndexCardPrint second = card();
  second.barcode = "0000002 ";
  second.nameLine = "Zorn, Ida  (03.04.2014)";
  DRUCKSPERREN();
  NOTENKKDRUCK(std::vector<IndexCardPrint>{card(), second});
  EXPECT_TRUE(ISDRUCKFREI());
  EXPECT_TRUE(std::filesystem::exists(folder + "karten1.pdf"));
  EXPECT_FALSE(std::filesystem::exists(folder + "karten2.pdf")) << "a second print";
  const std::string text = pdfText(folder + "karten1.pdf");
  std::vector<std::string> pages(1);
  for (char ch : text) {
    if (ch == '\f') pages.emplace_back();
    else pages.back() += ch;
  }
  if (pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
  ASSERT_EQ(pages.size(), 2u) << text;
  EXPECT_NE(pages[0].find("Muster, Kim"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("Halbjahr 1"), std::string::npos) << pages[0];
  EXPECT_EQ(pages[0].find("Zorn"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("Zorn, Ida"), std::string::npos) << pages[1];
  EXPECT_EQ(pages[1].find("Muster"), std::string::npos) << pages[1];
  EXPECT_EQ(pages[1].find("Halbjahr 2"), std::string::npos) << pages[1];
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

// The card window as the program registers it, opened from the administrator menu: its grid heads
// the subjects' columns with their abbreviations (screenshot printing_nkk_fenster.png), and "Drucken
// aktuelle Klasse" prints the class's cards as one print into one file.
TEST_F(IndexCardRun, TheCardWindowPrintsTheClassAsOnePrint) {
  MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
  std::filesystem::copy_file(std::string(MEROVISTA_SOURCE_DIR) + "/forms/delivered/Formulare/NKK.lst",
                             dir("001/Formulare") + "NKK.lst");
  school();
  declared("DBNKK_NOTEN", dir("001/NKK") + "NKK_Noten.dbf",
           {grades("0000001 ", 590, 2, "2", "3"), grades("0000003 ", 590, 2, "5", "1")});
  registerIndexCardCommands();
  closeShellJob(shell());
  const std::string folder = dir("001");
  setReportJobFactory([folder] { return std::make_unique<NumberedPdfJob>(folder, "klasse"); });
  ASSERT_TRUE(openShellJob(shell()));
  shell().SHOW();
  const int id = shell().menu().idOf(platform::Symbol("NOTENKARTEIKARTE"));
  ASSERT_GT(id, 0);
  shell().menu().action(id)->trigger();
  QPushButton* printClass = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* b = qobject_cast<QPushButton*>(w); b && b->text() == QStringLiteral("Drucken aktuelle Klasse")) printClass = b;
  ASSERT_NE(printClass, nullptr);
  QWidget* window = printClass->parentWidget();
  while (window->parentWidget() && window->windowTitle() != QStringLiteral("Notenkarteikarte")) window = window->parentWidget();
  QApplication::processEvents();
  EXPECT_TRUE(saveScreenshot(window, "printing_nkk_fenster"));
  printClass->click();
  for (const auto& b : boxes().shown())
    EXPECT_NE(b.kind, platform::gui::ShownKind::MessageBox) << b.text.toStdString();
  EXPECT_TRUE(ISDRUCKFREI());
  ASSERT_TRUE(std::filesystem::exists(folder + "klasse1.pdf"));
  EXPECT_FALSE(std::filesystem::exists(folder + "klasse2.pdf")) << "one print for the class";
  const std::string text = pdfText(folder + "klasse1.pdf");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << text;
  for (const char* name : {"Muster, Kim", "Zorn, Ida"}) EXPECT_NE(text.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace mv::testing
