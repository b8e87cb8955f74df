// The report-card print end to end with the printing job: the command after its print choice prints a
// class of 30 pupils on a plain card form into a PDF file, where pdftotext finds each pupil's name and
// grades on that pupil's own pages; a label form puts two pupils on a sheet.
#include <gtest/gtest.h>

#include <QString>

#include "platform/report/project_file.h"
#include "printing/runs/report_card_command.h"
#include "tests/printengine/engine_fixture.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

// Builds a small school with one class and one form project, sends the shell's print job into a
// PDF and reads that PDF back as text. Each test saves a project file, enters it in the form
// catalogue, fills the class and then runs the print command with a finished choice. The pupils'
// names and grades are computed from their running number, so a test can work out from the number
// alone what a page must show.
class CardPdf : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
    SETGLOBAL(key::ADMIN, Usual(false));
    schoolSettings(schoolIniFile());
    canon({{11, "D", "N", "Deutsch", 1, 590, 10}, {12, "M", "N", "Mathematik", 2, 590, 10}});
    pdf_ = dir("001") + "zeugnisse.pdf";
    printToPdf(pdf_);
  }
  void project(const char* name, int type) {
    platform::report::ReportProject p;
    p.type = type;
    if (type == platform::report::kProjectLabel) {
      p.page.widthMm = 297;
      p.page.heightMm = 210;
      p.label.columns = 2;
      p.label.rows = 1;
    }
    ASSERT_TRUE(platform::report::saveProject(QString::fromStdString(dir("001/Formulare") + name), p).isOk());
  }
  // Gives pupil i the German grade 1 + i % 3 and the maths grade 1 + (i + 1) % 3, so the two
  // subjects differ for each pupil: pupil 4 gets 2 and 3. The two-digit number makes the order of
  // names equal the order of numbers and keeps pupil 1 from being found inside pupil 10.
  void classOf(int n, int64_t form) {
    classTable({{101, "10/1", 10, form}});
    std::vector<Row> rows;
    for (int i = 1; i <= n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Schueler%02d", i);
      rows.push_back({{"BARCODE", Usual(std::to_string(1000 + i))}, {"ZUNAME_S", Usual(name)},
                      {"VORNAME_S", Usual("Kim")}, {"GESCHLECHT", Usual("m")}, {"ID_KLASSE", Usual(int64_t(101))},
                      {"ID_FORM", Usual(form)}, {"NOTE03", Usual(std::to_string(1 + i % 3))},
                      {"NOTE04", Usual(std::to_string(1 + (i + 1) % 3))}});
    }
    pupils(rows);
  }
  ReportCardChoice complete() {
    ReportCardChoice c;
    c.art = 1;
    c.klasse = "10/1";
    c.klassenId = 101;
    return c;
  }
  // Cuts the text at form feeds. pdftotext ends each page with one, so "a\fb\f" gives "a", "b" and
  // a blank rest, which is dropped.
  static std::vector<std::string> pages(const std::string& text) {
    std::vector<std::string> out(1);
    for (char ch : text) {
      if (ch == '\f') {
        out.emplace_back();
      } else {
        out.back() += ch;
      }
    }
    if (out.back().find_first_not_of(" \n") == std::string::npos) out.pop_back();
    return out;
  }
  std::string pdf_;
};

TEST_F(CardPdf, ThirtyPupilsEachOnTheirOwnPagesWithTheirGrades) {
  project("Zeugnis.crd", platform::report::kProjectCard);
  forms({{5, "Zeugnis.crd"}});
  classOf(30, 5);
  printReportCards(shell(), complete());
  const std::vector<std::string> sheets = pages(pdfText(pdf_));
  ASSERT_GE(sheets.size(), 30u);
  const char* words[] = {"sehr gut", "gut", "befriedigend"};
  int seen = 0;
  for (const std::string& page : sheets) {
    // The page of a pupil names that pupil alone, with the pupil's own grades.
    std::vector<int> named;
    for (int i = 1; i <= 30; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Schueler%02d", i);
      if (page.find(name) != std::string::npos) named.push_back(i);
    }
    ASSERT_LE(named.size(), 1u) << page;
    // A page without a name is passed over, which is why the page count above is only a lower
    // bound.
    if (named.empty()) continue;
    const int i = named.front();
    ++seen;
    EXPECT_EQ(i, seen) << "in the order of the sort setting";
    const size_t d = page.find("Noten.D");
    const size_t m = page.find("Noten.M");
    ASSERT_NE(d, std::string::npos) << page;
    ASSERT_NE(m, std::string::npos) << page;
    // Without a line break after the entry, substr simply takes the rest of the page.
    const std::string dLine = page.substr(d, page.find('\n', d) - d);
    const std::string mLine = page.substr(m, page.find('\n', m) - m);
    // The colon and space in front keep "gut" from matching inside "sehr gut".
    EXPECT_NE(dLine.find(std::string(": ") + words[i % 3]), std::string::npos) << dLine;
    EXPECT_NE(mLine.find(std::string(": ") + words[(i + 1) % 3]), std::string::npos) << mLine;
  }
  EXPECT_EQ(seen, 30);
}

TEST_F(CardPdf, ALabelFormPutsTwoPupilsOnASheet) {
  project("Zwei.lbl", platform::report::kProjectLabel);
  forms({{6, "Zwei.lbl"}});
  classOf(3, 6);
  printReportCards(shell(), complete());
  const std::vector<std::string> sheets = pages(pdfText(pdf_));
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_NE(sheets[0].find("Schueler01"), std::string::npos);
  EXPECT_NE(sheets[0].find("Schueler02"), std::string::npos);
  EXPECT_NE(sheets[1].find("Schueler03"), std::string::npos);
  // The free half of the last sheet must not repeat the pupil printed before.
  EXPECT_EQ(sheets[1].find("Schueler02"), std::string::npos);
}

}  // namespace
}  // namespace mv::testing
