// The assessment sheet's print table: its fields and order, the pupil's rows by trimmed barcode, the
// statement of the pupil's track before the first of another, a 150-character statement kept whole, a
// row without statement, the deletion list, and a rebuild leaving only the new pupil.
#include <gtest/gtest.h>

#include <filesystem>

#include "print_fixture.h"
#include "printing/assessment_sheet.h"

namespace mv {

using platform::Usual;

namespace {

using testing::Field;
using testing::PrintTest;
using testing::Row;

// Each test creates the print table, fills it for one barcode and reads the result back through
// lines(). SetUp lays down the source tables first: one class on track 590, two pupils, the
// statements and the ticks.
class AssessmentSheetTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    classes({{71, "7a", 7, 590}});
    pupils({{{"BARCODE", Usual("1001")}, {"ZUNAME_S", Usual("Abel")}, {"ID_KLASSE", Usual(int64_t(71))}},
            {{"BARCODE", Usual("1002")}, {"ZUNAME_S", Usual("Bach")}, {"ID_KLASSE", Usual(int64_t(71))}}});
    const std::string longText(150, 'x');
    // The statement of track 591 comes first and shares "01"/"1" with one of track 590. A lookup
    // by R_ID and RANG alone would stop at "fremder Bildungsgang", so the expected text proves
    // that the track is part of the match.
    declared("DBBEURTEILUNG", data("Beurteilung.dbf"),
             {statement(591, "01", "1", "Arbeit", "fremder Bildungsgang"),
              statement(590, "01", "1", "Arbeit", "arbeitet sorgfältig"),
              statement(590, "01", "2", "Arbeit", longText),
              statement(590, "02", "1", "Sozial", "hilft anderen")});
    // The ticks of 1001 are stored out of order, so the sorted result has to come from the order
    // "Print". "09"/"9" matches no statement; its row must still appear, with rubric and text
    // empty.
    declared("DBBEURTEILUNG_S", data("Beurteilung_S.dbf"),
             {tick("1001", "02", "1", 2), tick("1001", "01", "2", 1), tick("1001", "01", "1", 4),
              tick("1001", "09", "9", 3), tick("1002", "01", "1", 1)});
  }
  static Row statement(int64_t track, const char* rid, const char* rank, const char* rubric, const std::string& text) {
    return {{"BGANG_ID", Usual(track)}, {"R_ID", Usual(rid)}, {"RANG", Usual(rank)}, {"RUBRIK", Usual(rubric)},
            {"RTEXT", Usual(text)}};
  }
  static Row tick(const char* barcode, const char* rid, const char* rank, int step) {
    Row r = {{"BARCODE", Usual(barcode)}, {"ZUNAME_S", Usual("X")}, {"KLASSE", Usual("7a")},
             {"R_ID", Usual(rid)},        {"RANG", Usual(rank)}};
    // The step picks the field name: 4 sets CHECK4, which lines() shows as "---x". The other three
    // check fields are not given a value here.
    r.push_back({"CHECK" + std::to_string(step), Usual(true)});
    return r;
  }
  std::string sheet() { return data("Beurt_Print.dbf"); }
  // "R_ID/RANG rubric: text [ticks]" per record in order "Print".
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    platform::DBSERVER t(sheet(), true, true);
    t.SETORDER("Print");
    for (t.GOTOP(); !t.EOF(); t.SKIP(1)) {
      std::string ticks;
      for (const char* c : {"CHECK1", "CHECK2", "CHECK3", "CHECK4"}) ticks += t.FIELDGET(c).asLogic() ? "x" : "-";
      std::string textOf = platform::ALLTRIM(t.FIELDGET("RTEXT").asString());
      // The length is taken after trimming, so a statement cut short in the table would show fewer
      // than 150 chars. "arbeitet sorgfältig" has 19 letters, 20 bytes in UTF-8, and just stays
      // readable.
      if (textOf.size() > 20) textOf = std::to_string(textOf.size()) + " chars";
      out.push_back(platform::ALLTRIM(t.FIELDGET("R_ID").asString()) + "/" + platform::ALLTRIM(t.FIELDGET("RANG").asString()) +
                    " " + platform::ALLTRIM(t.FIELDGET("RUBRIK").asString()) + ": " + textOf + " [" + ticks + "]");
    }
    return out;
  }
};

TEST_F(AssessmentSheetTest, ThePupilsRowsWithTheStatementsOfTheirTrackInRubricOrder) {
  std::shared_ptr<PrintTableHold> hold = CREATEDBF_BEURTEILUNG();
  ASSERT_TRUE(hold);
  EXPECT_EQ(fieldsOf(sheet()),
            mv::testing::upperNames({{"Barcode", 'C', 8, 0}, {"Zuname_s", 'C', 50, 0}, {"Vorname_s", 'C', 100, 0},
                                     {"Klasse", 'C', 28, 0}, {"R_ID", 'C', 2, 0}, {"Rubrik", 'C', 50, 0},
                                     {"Rang", 'C', 2, 0}, {"RText", 'C', 150, 0}, {"Check1", 'L', 1, 0},
                                     {"Check2", 'L', 1, 0}, {"Check3", 'L', 1, 0}, {"Check4", 'L', 1, 0}}));
  // The trailing blanks of the argument must not matter: all four ticks of 1001 are found.
  EXPECT_EQ(FILLDBF_BEURTEILUNG("1001   "), 4);
  EXPECT_EQ(lines(), (std::vector<std::string>{"01/1 Arbeit: arbeitet sorgfältig [---x]", "01/2 Arbeit: 150 chars [x---]",
                                               "02/1 Sozial: hilft anderen [-x--]", "09/9 :  [--x-]"}));
  hold->release();
  EXPECT_EQ(texts(data("ToDelete.dbf"), "DATEI"), (std::vector<std::string>{"Beurt_Print.dbf", "Beurt_Print.cdx"}));

  // A rebuild holds only the next pupil and lists the two files again.
  hold = CREATEDBF_BEURTEILUNG();
  ASSERT_TRUE(hold);
  EXPECT_EQ(FILLDBF_BEURTEILUNG("1002"), 1);
  EXPECT_EQ(lines(), (std::vector<std::string>{"01/1 Arbeit: arbeitet sorgfältig [x---]"}));
  // Two entries from the first build plus two from the second: the list is appended to, and
  // repeated names stay in it.
  EXPECT_EQ(texts(data("ToDelete.dbf"), "DATEI").size(), 4u);
}

TEST_F(AssessmentSheetTest, APupilWithoutTicksGivesAnEmptySheet) {
  std::shared_ptr<PrintTableHold> hold = CREATEDBF_BEURTEILUNG();
  ASSERT_TRUE(hold);
  // "100" begins both 1001 and 1002, so a prefix comparison would bring in all five tick rows
  // instead of none.
  EXPECT_EQ(FILLDBF_BEURTEILUNG("100"), 0) << "a barcode is compared whole, not as a prefix";
  EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace mv
