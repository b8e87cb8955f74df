// The community-school print table of a level-9 class: only the verbal subjects of the canon, the
// special kinds as texts and the others as grade columns filled with whole-grade words, the class's
// own track id in [TEMP], and the special kinds' texts kept whatever their grade field holds.
#include <gtest/gtest.h>

#include "core/settings/globals.h"
#include "print_fixture.h"

namespace mv {

using platform::Usual;

namespace {

using mv::testing::Field;
using mv::testing::PrintTest;
using mv::testing::readFile;
using mv::testing::writeFile;
using mv::testing::Row;

class PrintGmsTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    // The grade type "Punkte" is chosen to differ from whole grades, so the whole-grade words
    // expected later cannot come from the class's own type.
    classes({{91, "9a", 9, 9291, "7", "Punkte"}});
    // Grades sit at NOTE_NR plus 2, so D reads NOTE03 and BEM would read NOTE07. Sp is the one
    // subject that is not verbal and must get no column, although Arp has a grade for it in
    // NOTE09.
    canon({{21, "D", "V", "Deutsch", 1, 9291, 9}, {22, "M", "V", "Mathematik", 2, 9291, 9},
           {23, "E", "V", "Englisch", 3, 9291, 9}, {24, "LUS", "V", "Lern- und Studienzeit", 4, 9291, 9},
           {25, "BEM", "V", "Bemerkungen", 5, 9291, 9}, {26, "AG", "V", "Arbeitsgemeinschaft", 6, 9291, 9},
           {27, "Sp", "N", "Sport", 7, 9291, 9}});
    // Arp has grades for conduct, LUS and BEM that must not appear as words, and "G1" for M whose
    // letter must not reach the level column. Bahr has no grades, which tests the placeholders.
    pupils({{{"BARCODE", Usual("0000011")}, {"ID_KLASSE", Usual(int64_t{91})}, {"ZUNAME_S", Usual("Arp")},
             {"GESCHLECHT", Usual("m")}, {"NOTE01", Usual("1")}, {"NOTE03", Usual("2")}, {"NOTE04", Usual("G1")},
             {"NOTE06", Usual("3")}, {"NOTE07", Usual("1")}, {"NOTE09", Usual("2")}},
            {{"BARCODE", Usual("0000012")}, {"ID_KLASSE", Usual(int64_t{91})}, {"ZUNAME_S", Usual("Bahr")},
             {"GESCHLECHT", Usual("m")}}});
    texts({{{"BARCODE", Usual("0000011")}, {"ID_FACH", Usual(int64_t{25})}, {"FACH_NR", Usual(int64_t{1})},
            {"INHALT", Usual("{\\rtf1 Arbeitet mit.\\par}")}, {"NOTE", Usual("1")}, {"NIVEAU", Usual("E")}}});
    activePeriod();
  }
};

TEST_F(PrintGmsTest, VerbalSubjectsBecomeGradeColumnsExceptTheSpecialKinds) {
  // Plants a track id from an earlier print, which the build has to replace with 9291.
  writeFile(dir("001") + "Merovista.ini", "[TEMP]\r\nBildungsgangID=999\r\n");
  std::optional<PrintTable> built = CREATEZEUGDBF_GMS(91);
  ASSERT_TRUE(built);
  std::vector<Field> want = {
      {"Barcode", 'C', 8, 0},    {"Zuname_s", 'C', 50, 0},   {"Vorname_s", 'C', 100, 0}, {"Geschlecht", 'C', 1, 0},
      {"Geb_Datum", 'D', 8, 0},  {"Geburtsort", 'C', 100, 0}, {"RelUnter", 'C', 20, 0}, {"Schnitt", 'N', 5, 2},
      {"Lob", 'L', 1, 0},        {"Preis", 'L', 1, 0},       {"Ethik", 'L', 1, 0},       {"Verhalten", 'C', 20, 0},
      {"Mitarbeit", 'C', 20, 0}, {"D", 'C', 20, 0},          {"M", 'C', 20, 0},          {"E", 'C', 20, 0},
      {"LUS", 'C', 20, 0},       {"D_Niveau", 'C', 3, 0},    {"M_Niveau", 'C', 3, 0},    {"E_Niveau", 'C', 3, 0},
      {"LUS_Niveau", 'C', 3, 0}, {"BEM", 'M', 10, 0},        {"BEM_Note", 'C', 3, 0},    {"BEM_Niveau", 'C', 3, 0},
      {"AG", 'M', 10, 0},        {"AG_Note", 'C', 3, 0},     {"AG_Niveau", 'C', 3, 0},   {"Sprache1", 'C', 20, 0}};
  std::vector<Field> got = fieldsOf(built->path);
  // 33 fixed columns, two for each of the four grade subjects (grade and level) and three for each
  // of the two memo subjects (text, grade, level): 33 + 8 + 6 = 47.
  ASSERT_EQ(got.size(), 33u + 2 * 4 + 3 * 2);
  // Cuts the list to the 28 expected fields, up to Sprache1; the 19 columns after it are checked
  // by count alone.
  got.resize(want.size());
  EXPECT_EQ(got, mv::testing::upperNames(want));
  // The three globals split the canon: six verbal subjects in all, of which BEM and AG are memo
  // texts and D, M, E and LUS are grade columns.
  EXPECT_EQ(GETGLOBAL(key::GLPOSITION).asArray()->size(), 6u);
  EXPECT_EQ(GETGLOBAL(key::GLMEMOTEXT).asArray()->size(), 2u);
  EXPECT_EQ(GETGLOBAL(key::GLAFAECHER).asArray()->size(), 4u);
  // The class's own track id, never the one an earlier print left.
  EXPECT_EQ(section(dir("001") + "Merovista.ini", "TEMP"),
            (std::vector<std::string>{"BildungsgangID=9291", "Klassenlehrer=Lämpel", "Klassenstufe=9", "Zentriert=1",
                                      "Wappen=0"}));

  FillOutcome outcome = FILLZEUGNISDBF(*built);
  EXPECT_EQ(outcome.pupils, 2);
  const std::string t = built->path;
  // Whole-grade words whatever the class's grade type; LUS, conduct and levels stay empty.
  EXPECT_EQ(texts(t, "D"), (std::vector<std::string>{"gut", "---"}));
  EXPECT_EQ(texts(t, "M"), (std::vector<std::string>{"sehr gut", "---"}));
  // Arp has no NOTE05, so a missing grade gives "---" here, whereas LUS below stays empty even
  // though his NOTE06 holds a 3.
  EXPECT_EQ(texts(t, "E"), (std::vector<std::string>{"---", "---"}));
  EXPECT_EQ(texts(t, "LUS"), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(texts(t, "VERHALTEN"), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(texts(t, "MITARBEIT"), (std::vector<std::string>{"", ""}));
  for (const char* level : {"D_NIVEAU", "M_NIVEAU", "E_NIVEAU", "LUS_NIVEAU"})
    EXPECT_EQ(texts(t, level), (std::vector<std::string>{"", ""})) << level;
  // BEM carries a grade in its grade field: the text prints all the same, and no grade word stands in
  // a memo.
  EXPECT_EQ(texts(t, "BEM"), (std::vector<std::string>{"{\\rtf1 Arbeitet mit.\\par}", "-----"}));
  EXPECT_EQ(texts(t, "BEM_NOTE"), (std::vector<std::string>{"1", ""}));
  EXPECT_EQ(texts(t, "BEM_NIVEAU"), (std::vector<std::string>{"E", ""}));
  // No text record exists for AG, so both pupils get the placeholder.
  EXPECT_EQ(texts(t, "AG"), (std::vector<std::string>{"-----", "-----"}));
}

TEST_F(PrintGmsTest, TeacherEditionTakesTheSchoolLinesFromItsOwnSettingsFile) {
  SETGLOBAL(key::LTESSARON, Usual(true));
  writeFile(dir("001") + "Tessaron.ini", "[Setup]\r\nSchulname_Zeile1=Gemeinschaftsschule\r\n");
  // The other settings file carries a wrong school name, so reading the wrong file shows up as
  // "falsch" in the first line of [LEB].
  writeFile(dir("001") + "Merovista.ini", "[Setup]\r\nSchulname_Zeile1=falsch\r\n");
  std::optional<PrintTable> built = CREATEZEUGDBF_GMS(91);
  ASSERT_TRUE(built);
  // Fills by class name while built still holds the table, which works because the hold belongs to
  // this same process.
  FILLZEUGNISDBF_GMS("9a", 91);
  EXPECT_EQ(section(data("GMS.ini"), "LEB").front(), "Schulzeile_1=Gemeinschaftsschule");
  EXPECT_EQ(texts(built->path, "D"), (std::vector<std::string>{"gut", "---"}));
}

TEST_F(PrintGmsTest, SpecialKindsAreMatchedByTheirExactShortName) {
  // Case and blanks are ignored, even blanks inside the name, so " B EM " counts as BEM. The match
  // is otherwise on the whole name: neither the longer "AG1" nor the shorter "BE" passes, and an
  // empty name is no special kind.
  for (const char* kind : {"BEM", "ag", "TPA", "PRK", "VB", "BPA", " B EM "}) EXPECT_TRUE(isCommunitySpecialKind(kind)) << kind;
  for (const char* other : {"AG1", "BE", "LUS", "D", ""}) EXPECT_FALSE(isCommunitySpecialKind(other)) << other;
}

}  // namespace
}  // namespace mv
