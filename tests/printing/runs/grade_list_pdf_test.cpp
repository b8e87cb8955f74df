// The grade list end to end with the printing job: two classes chosen in "Klasse(n) wählen", ordered by
// average, printed on a list project derived from the report engine's sample "Notenliste.lst" into one
// PDF file per class, where pdftotext finds every pupil once (also across the page break of the class
// of 60), every subject heading and every average, the rows in average order. Leaves
// testwork/artefacts/printing_notenliste_klassenwahl.png (the chooser as the test fills it).
#include <gtest/gtest.h>

#include <QListWidget>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <map>

#include "printing/runs/grade_list_runs.h"
#include "printing/runs/registration.h"
#include "schoolyear/class_cache.h"
#include "schoolyear/dlgklassenotenliste.h"
#include "tests/core/shell_fixture.h"
#include "tests/printengine/engine_fixture.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

using platform::gui::DIALOGWINDOW;

class GradeListPdf : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
    registerReportPrintCommands();
    SETGLOBAL(key::ADMIN, Usual(false));
    std::filesystem::copy_file(std::string(MEROVISTA_SOURCE_DIR) + "/tests/printing/runs/fixtures/Notenliste.lst",
                               dir("001/Formulare") + "Notenliste.lst");
    classTable({{101, "10/1", 10}, {102, "10/2", 10}});
    std::vector<Row> canon;
    int64_t nr = 0;
    for (auto [kurz, weight] : std::vector<std::pair<const char*, int64_t>>{{"D", 2}, {"M", 1}, {"Ev R", 1}}) {
      ++nr;
      canon.push_back({{"ID_FACH", Usual(nr)}, {"FACH_NR", Usual(nr)}, {"KURZ", Usual(kurz)}, {"TYP", Usual("N")},
                       {"NOTE_NR", Usual(nr)}, {"ID_BILD", Usual(int64_t(590))}, {"STUFE", Usual(int64_t(10))},
                       {"GEWICHTUNG", Usual(weight)}});
    }
    declared("DBFAECHERKANON", data("FaecherKanon.dbf"), canon);
    std::vector<Row> words;
    for (int64_t g = 1; g <= 5; ++g)
      words.push_back({{"NR", Usual(g)}, {"NOTE", Usual(std::to_string(g))}, {"NOTENWERT", Usual(double(g))},
                       {"NOTENTYP", Usual("G")}});
    declared("DBNOTENWORTE", data("NotenWorte.dbf"), words);
    closeShellJob(shell());
    const std::string folder = dir("001");
    setReportJobFactory([folder] { return std::make_unique<NumberedPdfJob>(folder, "liste"); });
    ASSERT_TRUE(openShellJob(shell()));
  }
  // Pupil i of a class: grades D, M, Ev R by a fixed rule; its average written out by hand below.
  static std::array<int, 3> gradesOf(int i) { return {1 + i % 5, 1 + (i / 5) % 5, 1 + (i / 25) % 5}; }
  // (2 D + M + Ev R) / 4 as the list shows it, with two decimals (quarters need no cut).
  static std::string averageOf(int i) {
    const std::array<int, 3> g = gradesOf(i);
    const int quarters = 2 * g[0] + g[1] + g[2];
    static const char* const fractions[] = {".00", ".25", ".50", ".75"};
    return std::to_string(quarters / 4) + fractions[quarters % 4];
  }
  static std::string nameOf(const char* prefix, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%02d", prefix, i);
    return name;
  }
};

TEST_F(GradeListPdf, TwoClassesInAverageOrderWithEveryPupilOnceAcrossThePageBreak) {
  std::vector<Row> rows;
  auto add = [&](int64_t classId, const char* prefix, int n) {
    for (int i = 1; i <= n; ++i) {
      const std::array<int, 3> g = gradesOf(i);
      rows.push_back({{"BARCODE", Usual(std::to_string(classId * 100 + i))}, {"ZUNAME_S", Usual(nameOf(prefix, i))},
                      {"VORNAME_S", Usual("Kim")}, {"GESCHLECHT", Usual("m")}, {"ID_KLASSE", Usual(classId)},
                      {"NOTE03", Usual(std::to_string(g[0]))}, {"NOTE04", Usual(std::to_string(g[1]))},
                      {"NOTE05", Usual(std::to_string(g[2]))}});
    }
  };
  add(101, "Erste", 60);
  add(102, "Zweite", 4);
  pupils(rows);
  ASSERT_TRUE(HOLEKLASSEN());
  boxes().dialog([](DIALOGWINDOW& d) {
    auto& k = static_cast<DLGKLASSENOTENLISTE&>(d);
    k.LSTKLASSE().listWidget()->item(0)->setSelected(true);
    k.LSTKLASSE().listWidget()->item(1)->setSelected(true);
    k.RBD2().CLICK();
    EXPECT_TRUE(saveScreenshot(k.widget(), "printing_notenliste_klassenwahl"));
    k.oDCPSHOK().CLICK();
  });
  NOTENLISTEN(shell(), 1);
  for (const auto& b : boxes().shown())
    EXPECT_NE(b.kind, platform::gui::ShownKind::MessageBox) << b.text.toStdString();

  struct Listed {
    const char* pdf;
    const char* klasse;
    const char* prefix;
    int pupils;
    size_t pages;
  };
  for (const Listed& c : {Listed{"liste1.pdf", "10/1", "Erste", 60, 2}, Listed{"liste2.pdf", "10/2", "Zweite", 4, 1}}) {
    const std::string text = pdfText(dir("001") + c.pdf);
    ASSERT_FALSE(text.empty()) << c.pdf;
    EXPECT_NE(text.find(std::string("Notenliste der Klasse ") + c.klasse), std::string::npos) << c.pdf;
    const size_t pages = static_cast<size_t>(std::count(text.begin(), text.end(), '\f'));
    EXPECT_EQ(pages, c.pages) << c.pdf;
    for (const char* heading : {"D", "M", "Ev R", "Schnitt"}) {
      EXPECT_NE(text.find(heading), std::string::npos) << heading;
    }
    EXPECT_NE(text.find("Sortierung 2"), std::string::npos);
    // Every pupil once, with the average; in the order of the averages.
    std::vector<std::pair<size_t, int>> seen;
    for (int i = 1; i <= c.pupils; ++i) {
      const std::string name = nameOf(c.prefix, i) + ", Kim";
      const size_t at = text.find(name);
      ASSERT_NE(at, std::string::npos) << name;
      EXPECT_EQ(text.find(name, at + 1), std::string::npos) << name << " appears twice";
      const size_t lineEnd = text.find('\n', at);
      const std::string line = text.substr(at, lineEnd - at);
      EXPECT_NE(line.find("Schn. " + averageOf(i)), std::string::npos) << line;
      seen.push_back({at, i});
    }
    std::sort(seen.begin(), seen.end());
    for (size_t k = 1; k < seen.size(); ++k) {
      const std::array<int, 3> a = gradesOf(seen[k - 1].second);
      const std::array<int, 3> b = gradesOf(seen[k].second);
      EXPECT_LE(2 * a[0] + a[1] + a[2], 2 * b[0] + b[1] + b[2]) << "row " << k;
    }
  }
}

}  // namespace
}  // namespace mv::testing
