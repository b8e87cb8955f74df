// The promotion-check tables on real tables in a temporary data folder: the check table's structure,
// names and orders, the deletion list, the store keys, the cells of the fill, the pupil filter, the
// not-promoted list and the written number texts.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/globals.h"
#include "promotion_fixture.h"

namespace mv::testing {
namespace {

// Each test puts its own class, canon and pupils into tables under data_, runs the create calls
// and then, where cells matter, the fill, and reads the written files back. In every test here
// that fills, both create calls come first.
class PromotionTables : public PromotionTest {
 protected:
  // Class "10/1" (id 7, Realschule level 7) with a canon that holds every kind of subject.
  void realschoolClass(const std::string& gradeType = "Ganze Noten") {
    // The slash in "10/1" cannot stand in a file name, so the tests look for files that begin with
    // "10_1_".
    addClass(7, "10/1", 594, 7, "3", gradeType);
    // A subject's number picks its grade slot two places on, as NOTE01 and NOTE02 hold the conduct
    // grades: D with 1 reads NOTE03, "Bio Ch" with 8 reads NOTE10. The first flag marks a core
    // subject, the second one that is not counted.
    addCanon(594, 7, {{"D", 1, true},
                      {"Bio Ch", 8, false, false, "N", "Biologie/Chemie"},
                      {"Rel", 9, false, false, "V"},
                      {"Sp", 5, true, true},
                      {"Mu", 6, false, false, "X"},
                      {"Lob", 7},
                      {"D.F", 2},
                      {"Lob", 10}});
    // Same canon id 594, but level 8: Ph must not show up among the columns of a level 7 class.
    addCanon(594, 8, {{"Ph", 3}});  // another level
  }
};

TEST_F(PromotionTables, TheCheckTableHasThePupilFieldsAndOneColumnPerGradedSubject) {
  realschoolClass();
  ASSERT_TRUE(CREATEVERSETZUNGDBF(7));
  EXPECT_TRUE(std::filesystem::exists(data_ + "10_1_Versetzung.dbf"));
  EXPECT_TRUE(std::filesystem::exists(data_ + "10_1_Versetzung.cdx"));
  // "Bio Ch" loses its blank and "D.F" gets an underscore. LOB is already a fixed logical column,
  // so the two "Lob" subjects become LOB1 and LOB2.
  EXPECT_EQ(structureOf(data_ + "10_1_Versetzung.dbf"),
            (std::vector<std::string>{"BARCODE C 8 0",  "ZUNAME_S C 50 0", "VORNAME_S C 100 0", "GESCHLECHT C 1 0",
                                      "GEB_DATUM D 8 0", "GEBURTSORT C 100 0", "RELUNTER C 20 0", "SCHNITT N 5 2",
                                      "LOB L 1 0", "PREIS L 1 0", "ETHIK L 1 0", "VERHALTEN C 20 0",
                                      "MITARBEIT C 20 0", "D C 20 0", "BIOCH C 20 0", "SP C 20 0", "LOB1 C 20 0",
                                      "D_F C 20 0", "LOB2 C 20 0", "NIVEAU C 1 0"}))
      << "no column for the verbal and the unknown type; names fit and unique";
  platform::DBSERVER t(data_ + "10_1_Versetzung.dbf", true, true);
  ASSERT_TRUE(t.SETINDEX(data_ + "10_1_Versetzung.cdx"));
  EXPECT_TRUE(t.SETORDER("Bestand1"));
  EXPECT_TRUE(t.SETORDER("Bestand2"));
  EXPECT_EQ(t.ORDINFO("Bestand2")->keyExpr, "zuname_s+vorname_s");
  t.CLOSE();

  // The create call also leaves its results in globals, so they are checked before the second
  // create call runs.
  const Usual positions = GETGLOBAL(key::GLPOSITION);
  ASSERT_TRUE(positions.isArray());
  EXPECT_EQ(positions.asArray()->size(), 8u);
  EXPECT_TRUE(GETGLOBAL(key::GLMEMOTEXT).isArray());
  EXPECT_TRUE(GETGLOBAL(key::GLMEMOTEXT).asArray()->empty());
  std::vector<std::string> names;
  for (const Usual& n : *GETGLOBAL(key::GLAFAECHER).asArray()) names.push_back(n.asString());
  // The long name is taken where the canon has one, otherwise the short name. Unlike the column
  // names, the two "Lob" entries stay equal here.
  EXPECT_EQ(names, (std::vector<std::string>{"D", "Biologie/Chemie", "Sp", "Lob", "D.F", "Lob"}));

  ASSERT_TRUE(CREATEVERSETZUNGDBF2("10/1"));
  // First name and birthplace are narrower here than in the check table (50 and 20 instead of
  // 100), so a long value can fit there and be cut here.
  EXPECT_EQ(structureOf(data_ + "10_1_NichtVersetzung.dbf"),
            (std::vector<std::string>{"BARCODE C 8 0", "ZUNAME_S C 50 0", "VORNAME_S C 50 0", "GESCHLECHT C 1 0",
                                      "GEB_DATUM D 8 0", "GEBURTSORT C 20 0", "GRUND C 100 0"}));
  EXPECT_FALSE(std::filesystem::exists(data_ + "10_1_NichtVersetzung.cdx"));
  // The .fpt is listed although the check table has no memo field; the second table has no index
  // and adds just its .dbf.
  EXPECT_EQ(deletionList(), (std::vector<std::string>{"10_1_Versetzung.dbf", "10_1_Versetzung.cdx",
                                                      "10_1_Versetzung.fpt", "10_1_NichtVersetzung.dbf"}));
}

TEST_F(PromotionTables, TheFillWritesMarkersAndValuesFromTheGradeSlots) {
  realschoolClass();
  addGradeWords("G", {{"2-", 2.33}});
  // order "Klasse_Sex": sex, surname, first name
  pupil(7, "Zander", "Paul", {}, {{"NOTE01", "2"}, {"NOTE02", "3"}, {"NOTE03", "1"}, {"NOTE10", "2-"},
                                  {"NOTE07", "4"}, {"NOTE09", "3"}, {"NOTE04", "x"}, {"NOTE12", "5"}, {"NIVEAU", "G"}});
  pupil(7, "Adler", "Ute", {}, {{"NOTE03", "6"}}, "w");
  pupil(7, "Baum", "Till", {});
  pupil(8, "Fremd", "Kind", {}, {{"NOTE03", "1"}});
  ASSERT_TRUE(CREATEVERSETZUNGDBF(7));
  ASSERT_TRUE(CREATEVERSETZUNGDBF2("10/1"));
  // The result does not count pupils: three rows are written here, and a class without pupils also
  // gives 8.
  EXPECT_EQ(FILLVERSETZUNGDBF("10/1", 7, {}), 8);
  const auto rows = rowsOf(data_ + "10_1_Versetzung.dbf");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][1], "Baum");
  EXPECT_EQ(rows[1][1], "Zander");
  // Sex sorts before surname, so Adler, the one girl, comes last although her name is first in the
  // alphabet.
  EXPECT_EQ(rows[2][1], "Adler");
  // Columns count from 1 here, so 12 is VERHALTEN and nine cells reach NIVEAU. D is core: "+1". Sp
  // is core but not counted: "-4". "2-" becomes 2.33 through the grade words, and "x" has no value
  // and gives 0.
  EXPECT_EQ(cellsOf(data_ + "10_1_Versetzung.dbf", 12, 9)[1],
            (std::vector<std::string>{" 2", " 3", "+1", " 2.33", "-4", " 3", " 0", " 5", "G"}))
      << "conduct as text in a class of whole grades; core +, not counted -; an unknown grade 0";
  EXPECT_EQ(cellsOf(data_ + "10_1_Versetzung.dbf", 12, 3)[2], (std::vector<std::string>{"", "", "+6"}))
      << "no conduct grade: a blank and nothing";
  // Baum has no grades at all: the core subject D still gets its marker, with the value 0.
  EXPECT_EQ(cellsOf(data_ + "10_1_Versetzung.dbf", 14, 1)[0], (std::vector<std::string>{"+0"}));
}

TEST_F(PromotionTables, ConductHoldsTheValueInClassesWithoutWholeGrades) {
  realschoolClass("Infonoten");
  addGradeWords("I", {{"2,5", 2.5}});
  pupil(7, "Ort", "Eva", {}, {{"NOTE01", "2,5"}, {"NOTE02", "1"}});
  ASSERT_TRUE(CREATEVERSETZUNGDBF(7));
  ASSERT_TRUE(CREATEVERSETZUNGDBF2("10/1"));
  ASSERT_EQ(FILLVERSETZUNGDBF("10/1", 7, {}), 8);
  // The point shows that the value was written: copied as text, the grade "2,5" would have kept
  // its comma.
  EXPECT_EQ(cellsOf(data_ + "10_1_Versetzung.dbf", 12, 2)[0], (std::vector<std::string>{" 2.5", " 1"}));
}

TEST_F(PromotionTables, ThePupilFilterTakesNamesakesByValue) {
  addClass(3, "5'a", 590, 3, "1");
  addStandardCanon(590, 3);
  pupil(3, "O'Neil", "Anna", {"1"});
  pupil(3, "O'Neil", "Ben", {"2"});
  // Same name as the first pupil but another sex: a namesake in the same class, whom the filter
  // must keep too. The Anna of class 4 below must stay out.
  pupil(3, "O'Neil", "Anna", {"3"}, {}, "w");
  pupil(4, "O'Neil", "Anna", {"4"});
  ASSERT_TRUE(CREATEVERSETZUNGDBF(3));
  ASSERT_TRUE(CREATEVERSETZUNGDBF2("5'a"));
  EXPECT_EQ(FILLVERSETZUNGDBF("5'a", 3, {true, "O'Neil", "Anna"}), 6);
  // The first subject's grades tell the rows apart: 1 and 3 are the two Annas of class 3, while
  // Ben's 2 and the other class's 4 are missing.
  EXPECT_EQ(cellsOf(data_ + "5_a_Versetzung.dbf", 14, 1), (std::vector<std::vector<std::string>>{{"+1"}, {"+3"}}));

  // Both tables are built anew, so the two rows of the first fill cannot hide what the second one
  // writes.
  ASSERT_TRUE(CREATEVERSETZUNGDBF(3));
  ASSERT_TRUE(CREATEVERSETZUNGDBF2("5'a"));
  // Pasted between quotes into a filter expression, this surname would add ".or. .T." and select
  // every pupil. Compared as a value it matches nobody.
  EXPECT_EQ(FILLVERSETZUNGDBF("5'a", 3, {true, "O'Neil' .or. .T. .or. 'x", "Anna"}), 6);
  EXPECT_TRUE(rowsOf(data_ + "5_a_Versetzung.dbf").empty()) << "a name is a value, never an expression";
}

TEST_F(PromotionTables, AnEmptyClassTableBuildsNothing) {
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  EXPECT_FALSE(CREATEVERSETZUNGDBF(7));
  EXPECT_EQ(boxes(script), (std::vector<std::string>{"Info|Es wurden noch keine Klassen aus VELMARKISTE eingelesen!"}));
  // The search text also occurs in "NichtVersetzung", so the loop covers the files of both tables.
  for (const auto& entry : std::filesystem::directory_iterator(data_))
    EXPECT_EQ(entry.path().filename().string().find("Versetzung"), std::string::npos) << entry.path();
}

TEST_F(PromotionTables, AClassWithoutPupilsAndASecondRun) {
  realschoolClass();
  ASSERT_TRUE(CREATEVERSETZUNGDBF(7));
  ASSERT_TRUE(CREATEVERSETZUNGDBF2("10/1"));
  EXPECT_EQ(FILLVERSETZUNGDBF("10/1", 7, {}), 8);
  EXPECT_TRUE(rowsOf(data_ + "10_1_Versetzung.dbf").empty());

  pupil(7, "Neu", "Nina", {"2"});
  // Puts a row into the list first; without it, the check for an empty list after the second run
  // would prove nothing.
  ASSERT_TRUE(NICHTVERSETZT("  Note 6 ohne Ausgleich (G)  ", "10/1", {"0000001", "Neu", "Nina", "w", {}, "Ulm"}));
  ASSERT_TRUE(CREATEVERSETZUNGDBF(7));
  ASSERT_TRUE(CREATEVERSETZUNGDBF2("10/1"));
  EXPECT_TRUE(rowsOf(notPromotedTablePath("10/1")).empty()) << "the list starts empty again";
  EXPECT_EQ(FILLVERSETZUNGDBF("10/1", 7, {}), 8);
  EXPECT_EQ(rowsOf(data_ + "10_1_Versetzung.dbf").size(), 1u);
  // Two runs with four files each: names already listed are added again, not skipped.
  EXPECT_EQ(deletionList().size(), 8u) << "every run lists its files again";
}

TEST_F(PromotionTables, TheListTakesTheReasonTrimmedAndCutsLongValues) {
  // No class is set up: building this list and adding to it need just the class name.
  ASSERT_TRUE(CREATEVERSETZUNGDBF2("7b"));
  const std::string place(30, 'x');
  ASSERT_TRUE(NICHTVERSETZT("  Mehr als 1 mal Note 5 ", "7b",
                            {"0000009", "Müller", "Jörg", "m", platform::Date::fromYmd(2014, 5, 3), place}));
  const auto rows = rowsOf(notPromotedTablePath("7b"));
  ASSERT_EQ(rows.size(), 1u);
  // The birthplace of 30 characters is cut to the 20 of its field, and the blanks around the
  // reason are gone.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"0000009", "Müller", "Jörg", "m", "03.05.2014", std::string(20, 'x'),
                                               "Mehr als 1 mal Note 5"}));
}

TEST(PromotionValues, AreWrittenWithAPointAndReadBackTheSameWay) {
  // Values are rounded to two decimals and then lose trailing zeros: 2.333 gives "2.33", and 4.995
  // rounds to 5.00 and is written "5".
  const std::pair<double, const char*> written[] = {{2, "2"}, {2.5, "2.5"}, {2.333, "2.33"}, {0, "0"},
                                                    {4.995, "5"}, {15, "15"}, {1.1, "1.1"}};
  for (const auto& [value, text] : written) EXPECT_EQ(gradeValueText(value), text) << value;
  // Reading stops at the first character that does not belong to a number, so "+2,5" gives 2. The
  // marker "-" is read as a sign: the cell "-3" comes back as -3, not 3.
  const std::pair<const char*, double> read[] = {{"+2.75", 2.75}, {"-3", -3}, {" 0", 0},      {"", 0},
                                                 {"abc", 0},      {" 1.5x", 1.5}, {"+2,5", 2}, {"  12", 12}};
  for (const auto& [text, value] : read) EXPECT_DOUBLE_EQ(gradeValueOf(text), value) << text;
}

}  // namespace
}  // namespace mv::testing
