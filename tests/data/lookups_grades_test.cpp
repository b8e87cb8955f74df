// Grade types, grade values and words, the pronoun substitution and the outside value lists.
#include "data/lookups_grades.h"
#include "data/lookups_outside.h"
#include "data/textparse.h"

#include "lookup_fixture.h"
#include "platform/gui/testing.h"

namespace mv {

using platform::Usual;

namespace {

using platform::gui::testing::BoxScript;
using testing::Row;

Row word(const char* typ, int nr, const char* note, const char* wort, double wert) {
  return {{"NOTENTYP", Usual(typ)}, {"NR", Usual(nr)}, {"NOTE", Usual(note)}, {"NOTENWORT", Usual(wort)},
          {"NOTENWERT", Usual(wert)}};
}

class GradeLookups : public testing::LookupTree {
 protected:
  void SetUp() override {
    LookupTree::SetUp();
    const std::pair<int64_t, const char*> classes[] = {
        {1, "Ganze Noten"}, {2, "Infonoten  "}, {3, "Punkte"}, {4, "Punkte (G)"}, {5, "Punkte (I)"},
        {6, ""},            {7, "Noten"},       {4711, "Ganze Noten"}};
    std::vector<Row> rows;
    for (auto [id, typ] : classes) rows.push_back({{"ID_KLASSE", Usual(id)}, {"NOTENTYP", Usual(typ)}});
    declared("DBKLASSEN", klassen(), rows);
    declared("DBNOTENWORTE", file("001/MRVDaten/NotenWorte.dbf"),
             {word("G", 10, "6", "ungenügend", 6), word("G", 2, "2", "gut", 2), word("G", 9, "2-", "gut minus", 2.3),
              word("G", 3, "3", "befriedigend", 3), word("V", 1, "2", "Verhalten gut", 0), word("P", 1, "15", "", 0.7),
              word("I", 1, "sg", "sehr gut", 1), word("G", 1, "1", "sehr gut", 1), word("G", 11, "3", "doppelt", 9),
              word("G", 12, "sg", "ohne Wert", 0)});
  }
};

TEST_F(GradeLookups, GradeTypeOfAClass) {
  const std::pair<int64_t, const char*> cases[] = {{1, "G"}, {2, "I"}, {3, "P"}, {4, "P"}, {5, "P"},
                                                   {6, ""},  {7, ""},  {999, ""}};
  for (auto [id, letter] : cases) EXPECT_EQ(GETNOTENTYP(id), letter) << id;
  EXPECT_TRUE(ISNOTENTYP(1));
  EXPECT_FALSE(ISNOTENTYP(6));
  EXPECT_FALSE(ISNOTENTYP(999));
  EXPECT_TRUE(SETNOTENTYP(4711, "Infonoten"));
  EXPECT_FALSE(SETNOTENTYP(999, "Infonoten"));
  std::vector<std::string> types;
  for (const Usual& v : column(klassen(), "NOTENTYP")) types.push_back(platform::RTRIM(v.asString()));
  EXPECT_EQ(types, (std::vector<std::string>{"Ganze Noten", "Infonoten", "Punkte", "Punkte (G)", "Punkte (I)", "",
                                             "Noten", "Infonoten"}));
}

TEST_F(GradeLookups, AllowedGradesOfAType) {
  EXPECT_EQ(GETEINGABEN("Punkte (G) "), (std::vector<std::string>{"15"}));
  EXPECT_EQ(GETEINGABEN("Infonoten"), (std::vector<std::string>{"sg"}));
  EXPECT_EQ(GETEINGABEN("Ganze Noten"), (std::vector<std::string>{"6", "2", "2-", "3", "1", "3", "sg"}));
  EXPECT_EQ(GETEINGABEN("").size(), 10u);  // no type: every row, "V" included
}

TEST_F(GradeLookups, ValueTableOfTheClassGradeType) {
  const GradeValues expected = {{"1    ", 1}, {"2    ", 2}, {"3    ", 3}, {"2-   ", 2.3},
                                {"6    ", 6}, {"3    ", 9}, {"sg   ", 0}};
  EXPECT_EQ(GET_ANOTENWERT(1), expected);
  EXPECT_FALSE(GETGLOBAL(key::ANOTENWERT).isArray());
  EXPECT_TRUE(GET_ANOTENWERT(6).empty());   // no grade type: no rows, not every row
  EXPECT_TRUE(GET_ANOTENWERT(999).empty());
  MAKEANOTENWERT(1);
  EXPECT_EQ(gradeValuesFromUsual(GETGLOBAL(key::ANOTENWERT)), expected);
  MAKEANOTENWERT(6);
  EXPECT_EQ(GETGLOBAL(key::ANOTENWERT).arrayLength(), 0u);
}

TEST_F(GradeLookups, ValueOfAGrade) {
  const GradeValues table = GET_ANOTENWERT(1);
  const std::pair<const char*, double> cases[] = {{" 2- ", 2.3}, {"2-", 2.3}, {"2", 2},   {"G3", 3}, {"m3", 3},
                                                  {"M 3", 3},    {"7", 0},    {"", 0},     {"G", 0},  {"sg", 0}};
  for (auto [grade, value] : cases) {
    EXPECT_DOUBLE_EQ(GETNOTENWERT(grade, table), value) << grade;
    EXPECT_DOUBLE_EQ(GETNOTENWERT(grade, gradeValuesToUsual(table)), value) << grade;
  }
}

TEST_F(GradeLookups, WordOfAGrade) {
  struct Case { const char* grade; const char* type; const char* word; };
  const Case cases[] = {{"", "G", "---"}, {"M2", "G", "gut"},     {" g2- ", "G", "gut minus"}, {"7", "G", "---"},
                        {"2", "V", "Verhalten gut"}, {"3", "G", "befriedigend"}, {"G", "G", "---"}, {"15", "P", ""},
                        // An empty type matches only rows without a type (there are none here).
                        {"2", "", "---"}, {"sg", " ", "---"}};
  for (const Case& c : cases) EXPECT_EQ(NOTENWORT(c.grade, c.type), c.word) << c.grade << c.type;
}

TEST_F(GradeLookups, HighlightThresholdAndTheTwoDecimalCut) {
  EXPECT_DOUBLE_EQ(GETNOTEDEZIMAL(), 4.1);  // no key
  const std::pair<const char*, double> cases[] = {{"4,1", 4.1}, {"3,5", 3.5}, {"", 4.1}, {"0", 4.1}, {"5", 5}};
  for (auto [text, value] : cases) {
    setting("Notenkennzeichnung", text);
    EXPECT_DOUBLE_EQ(GETNOTEDEZIMAL(), value) << text;
  }
  SETGLOBAL(key::LTESSARON, Usual(true));  // the teacher edition reads "Tessaron.ini"
  EXPECT_DOUBLE_EQ(GETNOTEDEZIMAL(), 4.1);
  ASSERT_TRUE(iniWriteString(editionIniFile(), "Setup", "Notenkennzeichnung", "3,0"));
  EXPECT_DOUBLE_EQ(GETNOTEDEZIMAL(), 3.0);

  const std::pair<double, double> cuts[] = {{2.3456, 2.34}, {1.9996, 2.00}, {0.123, 0.12}, {2.825, 2.82},
                                            {9.99, 9.99},   {1.0, 1.0},     {12.345, 12.34}};
  for (auto [value, cut] : cuts) EXPECT_DOUBLE_EQ(KORREKT2(value), cut) << value;
}

TEST(TextParse, FeminineForms) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"Dann hat er gut", "Dann hat sie gut"},
      {"Dabei er, und", "Dabei sie, und"},
      {"Wir gaben ihm Zeit", "Wir gaben ihr Zeit"},
      {"Wir halfen ihm, weil", "Wir halfen ihr, weil"},
      {"Wir lobten ihn dafür", "Wir lobten sie dafür"},
      {"Er zeigt seine Stärken", "Er zeigt ihre Stärken"},
      {"Er nutzt seinen Mut", "Er nutzt ihren Mut"},
      {"Mit seinem Fleiß", "Mit ihrem Fleiß"},
      {"Trotz seiner Mühe", "Trotz ihrer Mühe"},
      {"Wegen seines Eifers", "Wegen ihres Eifers"},
      {"Er hat sein Ziel erreicht", "Er hat ihr Ziel erreicht"},
      {"Er ist ein guter Schüler.", "Er ist ein gute Schülerin."},
      {"Er war ein Vorbild", "Er war eine Vorbild"},
      {"Ihm gelingt viel", "Ihr gelingt viel"},
      {"Sein Verhalten ist gut", "Ihr Verhalten ist gut"},
      {"Seine Arbeit ist gut", "Ihre Arbeit ist gut"},
      // sound German where the plain forms would go wrong
      {"Anna ist der Schüler, der hilft", "Anna ist die Schülerin, der hilft"},
      {"Der Schüler arbeitet", "Die Schülerin arbeitet"},
      {"Er war ein fleißiger Schüler.", "Er war eine fleißige Schülerin."},
      {"Er schreibt für der Schülerzeitung", "Er schreibt für der Schülerzeitung"},
      {"Er versucht, ruhiger zu sein und", "Er versucht, ruhiger zu sein und"},
      {"Er sollte sein und bleiben", "Er sollte sein und bleiben"},
      {"Er kennt sein Ziel", "Er kennt ihr Ziel"},
      {"Er arbeitet gut.", "Er arbeitet gut."},  // a sentence-initial "Er " stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TEXTPARSE(c.in, "w"), c.out) << c.in;
    EXPECT_EQ(TEXTPARSE(c.in, "m"), c.in);
    EXPECT_EQ(TEXTPARSE(c.in, ""), c.in);
    EXPECT_EQ(TEXTPARSE(c.in, "W"), c.in);
  }
  EXPECT_EQ(TEXTPARSE("", "w"), "");
}

class OutsideLists : public testing::LookupTree {};

TEST_F(OutsideLists, MissingFilesGiveEmptyAnswersWithoutBoxes) {
  BoxScript none;
  EXPECT_EQ(GETMAILADRESSE(1), "");
  EXPECT_EQ(GETRELUNTER(1, dir("001/MRVDaten")), "");
  EXPECT_EQ(GMS_DEFINITION(1), "");
  // a table without its index file counts as missing
  plain(file("001/MRVDaten/Adressen.dbf"), {{"ADRESSE_ID", 'N', 8, 0}, {"EMAIL", 'C', 60, 0}},
        {{{"ADRESSE_ID", Usual(3)}, {"EMAIL", Usual("a@b.de")}}});
  EXPECT_EQ(GETMAILADRESSE(3), "");
}

TEST_F(OutsideLists, FieldOfTheRowFound) {
  plain(file("001/MRVDaten/Adressen.dbf"), {{"ADRESSE_ID", 'N', 8, 0}, {"EMAIL", 'C', 20, 0}},
        {{{"ADRESSE_ID", Usual(3)}, {"EMAIL", Usual("eltern@schule.de")}}}, "Adresse_ID", "ADRESSE_ID");
  std::filesystem::create_directories(file("XQSystem"));
  plain(file("XQSystem/XQ_Werteliste.dbf"), {{"LISTE_ID", 'N', 8, 0}, {"KUERZEL", 'C', 5, 0}},
        {{{"LISTE_ID", Usual(44)}, {"KUERZEL", Usual("ETH")}}}, "Liste_ID", "LISTE_ID");
  plain(file("001/Def_GMS.dbf"), {{"ID", 'N', 8, 0}, {"TEXT", 'C', 30, 0}},
        {{{"ID", Usual(2)}, {"TEXT", Usual("Profilfach")}}}, "ID", "ID");
  BoxScript none;
  EXPECT_EQ(GETMAILADRESSE(3), platform::PADR("eltern@schule.de", 20));
  EXPECT_EQ(GETMAILADRESSE(4), "");
  EXPECT_EQ(GETRELUNTER(44, dir("001")), "ETH  ");  // the value list beside the school root
  EXPECT_EQ(GETRELUNTER(45, dir("001")), "");
  EXPECT_EQ(GMS_DEFINITION(2), platform::PADR("Profilfach", 30));
  EXPECT_EQ(GMS_DEFINITION(3), "");
}

TEST_F(OutsideLists, StatisticsValueList) {
  const std::string path = file("001/MRVDaten/XQ_Werteliste.dbf");
  auto expectBox = [&](const char* text) {
    BoxScript script;
    script.reply(platform::gui::BOXREPLYOKAY);
    EXPECT_EQ(WERTELISTEDIREKT(1, 1), "");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Info");
    EXPECT_EQ(script.shown()[0].text.toStdString(), text);
  };
  expectBox("Es sind keine Wertelisten vorhanden!");
  const platform::DbStruct fields = {{"LISTE_ID", 'N', 8, 0}, {"SCHLUESSEL", 'C', 10, 0}, {"KURZ_BEZ", 'C', 30, 0}};
  plain(path, fields, {});
  expectBox("Wertelisten sind leer!\r\nBitte lesen Sie zuerst das Statistik-Standardpaket ein.");
  append(path, {{{"LISTE_ID", Usual(7)}, {"SCHLUESSEL", Usual(" 12 ")}, {"KURZ_BEZ", Usual("Sport ")}}});
  BoxScript none;
  EXPECT_EQ(WERTELISTEDIREKT(7, 1), "12");
  EXPECT_EQ(WERTELISTEDIREKT(7, 2), "Sport");
  EXPECT_EQ(WERTELISTEDIREKT(8, 1), "-");
  EXPECT_EQ(WERTELISTEDIREKT(8, 0), "--");
}

}  // namespace
}  // namespace mv
