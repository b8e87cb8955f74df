// The grade-list table and its averages on real tables: the 14 head fields and one column per listed
// subject in the canon's order "Stufe", the three orders, [TEMP], the deletion list, raw grade texts,
// the community-school column rule, sound field names with the short name kept as heading; the
// grade-value table, the counting rule and the weighted average against hand-computed cases, the
// threshold, unknown grades, points classes, weights that follow their own subject, the 25 slots.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "print_fixture.h"
#include "printing/grade_list_averages.h"
#include "printing/grade_list_table.h"

namespace mv {

using platform::Usual;

namespace {

namespace fs = std::filesystem;
using testing::Field;
using testing::PrintTest;
using testing::Row;
using testing::ymd;

// The fields that stand before the subject columns, in table order. The comparison with fieldsOf
// covers position, type, length and decimals, so a change to the table's head has to be made here
// too.
const std::vector<Field> kGradeListHead = {
    {"Barcode", 'C', 8, 0},    {"Zuname_s", 'C', 50, 0},    {"Vorname_s", 'C', 100, 0}, {"Geschlecht", 'C', 1, 0},
    {"Geb_Datum", 'D', 8, 0},  {"Geburtsort", 'C', 100, 0}, {"RelUnter", 'C', 20, 0},  {"Schnitt", 'N', 5, 2},
    {"Lob", 'L', 1, 0},        {"Preis", 'L', 1, 0},        {"Ethik", 'L', 1, 0},       {"Niveau", 'C', 1, 0},
    {"Verhalten", 'C', 20, 0}, {"Mitarbeit", 'C', 20, 0}};

// Builds the expected structure of a whole list: the head, then one C 20 field per subject in the
// order given. The names go through upperNames because they are compared with those read back from
// the table.
std::vector<Field> withColumns(const std::vector<std::string>& columns) {
  std::vector<Field> all = kGradeListHead;
  for (const std::string& c : columns) all.push_back({c, 'C', 20, 0});
  return testing::upperNames(all);
}

// One canon subject of a grade list: short name, type, grade number, weight, core flag, level.
struct ListSubject {
  const char* kurz;
  const char* typ;
  int64_t noteNr;
  // With the default weight 0 a subject still gets its column, but its grades do not enter the
  // average.
  int64_t weight = 0;
  bool core = false;
  // Level 7 fits class 7/1. A subject of another level gets no column there, as F with level 8
  // shows in the first test.
  int64_t level = 7;
};

// Tests lay down a canon and, where needed, pupils, then create the table, fill it and, for the
// averages, run averagePass over it. The order matters: the fill needs the created table, and the
// pass reads the grades that the fill has written.
class GradeListTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    // The slash in "7/1" matters for the file name, which becomes 7_1. Class 8p is the one graded
    // in points, and 7g, 9a and 10g serve the choice between plain and community-school lists.
    classes({{71, "7/1"}, {72, "7/2"}, {91, "9a", 9, 590, "7"}, {81, "8p", 8, 590, "3", "Punkte"},
             {75, "7g", 7, 590, "7"}, {100, "10g", 10, 590, "7"}});
    // Whole grades with values; "sg" has none (value 0) and stays out of the value table.
    std::vector<Row> words;
    auto word = [&](int64_t nr, const char* note, double value, const char* type) {
      words.push_back({{"NR", Usual(nr)}, {"NOTE", Usual(note)}, {"NOTENWORT", Usual(note)},
                       {"NOTENWERT", Usual(value)}, {"NOTENTYP", Usual(type)}});
    };
    word(1, "1", 1.0, "G");
    word(2, "2", 2.0, "G");
    word(3, "3", 3.0, "G");
    word(4, "4-", 4.3, "G");
    word(5, "4", 4.0, "G");
    word(6, "4,1", 4.1, "G");
    word(7, "sg", 0.0, "G");
    // The numbers 1 and 2 occur again under type "P", so NR alone does not identify a grade. The
    // value table of a class has to be chosen by type as well.
    word(1, "15", 0.7, "P");
    word(2, "0", 6.0, "P");
    declared("DBNOTENWORTE", data("NotenWorte.dbf"), words);
  }
  // The canon: FACH_NR in the given order, track 590.
  void listCanon(const std::vector<ListSubject>& subjects) {
    std::vector<Row> rows;
    int64_t nr = 0;
    for (const ListSubject& s : subjects) {
      // FACH_NR follows the position in the argument, while NOTE_NR is given separately. The two
      // can therefore differ, and a test can tell whether a grade is found by its grade number or
      // by the subject's place in the canon.
      ++nr;
      rows.push_back({{"ID_FACH", Usual(100 + nr)}, {"FACH_NR", Usual(nr)},  {"KURZ", Usual(s.kurz)},
                      {"TYP", Usual(s.typ)},        {"BEZEICH", Usual(s.kurz)}, {"NOTE_NR", Usual(s.noteNr)},
                      {"ID_BILD", Usual(int64_t(590))}, {"STUFE", Usual(s.level)}, {"GEWICHTUNG", Usual(s.weight)},
                      {"KERNFACH", Usual(s.core)}});
    }
    declared("DBFAECHERKANON", data("FaecherKanon.dbf"), rows);
  }
  Row pupil(const char* barcode, const char* name, const char* sex, int64_t classId,
            std::vector<std::pair<std::string, const char*>> grades) {
    // SCHNITT starts at 1.5 for every pupil built here. After an average pass, 1.50 in the print
    // table therefore means that the stored average was left alone.
    Row r = {{"BARCODE", Usual(barcode)}, {"ZUNAME_S", Usual(name)}, {"VORNAME_S", Usual("Kim")},
             {"GESCHLECHT", Usual(sex)},  {"ID_KLASSE", Usual(classId)}, {"SCHNITT", Usual(1.5)},
             {"NIVEAU", Usual("M")},      {"GEB_DATUM", Usual(ymd(2011, 3, 4))}, {"LOB", Usual(true)}};
    // Grades are added under their full field names, such as NOTE03. A grade field that is not
    // listed gets no value in the row.
    for (const auto& [field, grade] : grades) r.push_back({field, Usual(grade)});
    return r;
  }
  std::vector<std::string> deletionList() { return texts(data("ToDelete.dbf"), "DATEI"); }
};

TEST_F(GradeListTest, ThreeGradedSubjectsAndAVerbalOneGiveSeventeenFieldsInCanonOrder) {
  // The canon's order "Stufe" sorts by type, then number: graded before verbal, "X" last.
  listCanon({{"Sp", "V", 4}, {"D", "N", 1}, {"M", "N", 2}, {"Ku", "X", 5}, {"E", "N", 3}, {"F", "N", 6, 0, false, 8}});
  std::optional<GradeListTable> list = CREATEZEUGDBF_LISTE(71);
  // ASSERT rather than EXPECT, because the next lines dereference the optional and must not run
  // when it is empty.
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->table.held());
  EXPECT_EQ(list->table.path, data("7_1.dbf"));
  // Four of the six subjects get a column: D, M and E by number, then Ku. Sp with type "V" is not
  // part of this plain list, and F belongs to level 8.
  EXPECT_EQ(fieldsOf(data("7_1.dbf")), withColumns({"D", "M", "E", "Ku"}));
  EXPECT_TRUE(fs::exists(data("7_1.cdx")));
  // None of the fields is a memo, so no memo file may appear beside the table and its index.
  EXPECT_FALSE(fs::exists(data("7_1.fpt")));
  {
    // The block closes this server before the table is created a second time further down.
    platform::DBSERVER t(data("7_1.dbf"), true, true);
    EXPECT_EQ(t.RECCOUNT(), 0);
    // The key of "Schnitt" turns the average into text of fixed width so that the names can follow
    // it. An average of 0 is replaced by 99.99, which puts pupils without one last: "  2.82" sorts
    // before " 99.99".
    const std::pair<const char*, const char*> orders[] = {
        {"Bestand1", "geschlecht+zuname_s+vorname_s"}, {"Bestand2", "zuname_s+vorname_s"},
        {"Schnitt", "str(iif(schnitt>0,schnitt,99.99),6,2)+zuname_s+vorname_s"}};
    for (const auto& [name, key] : orders) {
      auto info = t.ORDINFO(name);
      ASSERT_TRUE(info) << name;
      EXPECT_EQ(info->keyExpr, key) << name;
    }
  }
  // No fill has run yet, so the section is already complete once the table has been created.
  EXPECT_EQ(section(dir("001") + "Merovista.ini", "TEMP"),
            (std::vector<std::string>{"Klassenlehrer=Lämpel", "Zentriert=1", "Wappen=0"}));
  EXPECT_EQ(deletionList(), (std::vector<std::string>{"7_1.dbf", "7_1.cdx"}));
  ASSERT_TRUE(CREATEZEUGDBF_LISTE(71));
  // Creating the same table again adds both names again; the list does not drop duplicates.
  EXPECT_EQ(deletionList(), (std::vector<std::string>{"7_1.dbf", "7_1.cdx", "7_1.dbf", "7_1.cdx"}));
}

TEST_F(GradeListTest, TheFillCopiesThePupilAndTheRawGradeTexts) {
  listCanon({{"D", "N", 1}, {"M", "N", 2}, {"Ev R", "N", 3}});
  // NOTE01 and NOTE02 hold conduct and participation, so a subject's grade lies two fields after
  // its grade number: D with 1 reads NOTE03, M with 2 reads NOTE04 and "Ev R" with 3 reads NOTE05.
  pupils({pupil("1", "Zorn", "m", 71, {{"NOTE01", "2"}, {"NOTE02", "3"}, {"NOTE03", "2-"}, {"NOTE05", " 1 "}}),
          pupil("2", "Abel", "w", 71, {{"NOTE04", "sg"}}), pupil("3", "Fremd", "m", 72, {{"NOTE03", "1"}})});
  std::optional<GradeListTable> list = CREATEZEUGDBF_LISTE(71);
  ASSERT_TRUE(list);
  // "Ev R" keeps no blank in the field name; the heading keeps the short name.
  EXPECT_EQ(fieldsOf(data("7_1.dbf")), withColumns({"D", "M", "EvR"}));
  ASSERT_EQ(list->plan.columns.size(), 3u);
  EXPECT_EQ(list->plan.columns[2].heading, "Ev R");
  // Heading and field are kept apart because the blank is dropped from the field name only. Code
  // that reads the table has to use the field, here EVR, and not the heading.
  EXPECT_EQ(list->plan.columns[2].field, "EvR");
  const FillOutcome filled = FILLZEUGNISDBF_LISTE(*list);
  EXPECT_TRUE(filled.filled);
  EXPECT_EQ(filled.pupils, 2);
  // Order "Klasse_Sex": sex, then name; the pupil of 7/2 is not there.
  EXPECT_EQ(texts(data("7_1.dbf"), "ZUNAME_S"), (std::vector<std::string>{"Zorn", "Abel"}));
  EXPECT_EQ(texts(data("7_1.dbf"), "VERHALTEN"), (std::vector<std::string>{"2", ""}));
  EXPECT_EQ(texts(data("7_1.dbf"), "MITARBEIT"), (std::vector<std::string>{"3", ""}));
  EXPECT_EQ(texts(data("7_1.dbf"), "D"), (std::vector<std::string>{"2-", ""}));
  // "sg" arrives as text although it has no grade value. The fill does not check grades against
  // the value table; that matters only for the average.
  EXPECT_EQ(texts(data("7_1.dbf"), "M"), (std::vector<std::string>{"", "sg"}));
  EXPECT_EQ(texts(data("7_1.dbf"), "EVR"), (std::vector<std::string>{"1", ""}));
  EXPECT_EQ(texts(data("7_1.dbf"), "NIVEAU"), (std::vector<std::string>{"M", "M"}));
  EXPECT_EQ(texts(data("7_1.dbf"), "SCHNITT"), (std::vector<std::string>{"1.50", "1.50"}));
  EXPECT_EQ(texts(data("7_1.dbf"), "LOB"), (std::vector<std::string>{".T.", ".T."}));
  // The fill by name gives the same records again (appended).
  EXPECT_EQ(FILLZEUGNISDBF_LISTE("7/1", 71).pupils, 2);
  EXPECT_EQ(texts(data("7_1.dbf"), "D"), (std::vector<std::string>{"2-", "", "2-", ""}));
}

// Here the type "V" subjects make the columns, the reverse of the plain list: Ch with type "N" is
// left out. BEM, AG and BPA are left out too, and "bem" shows that upper or lower case makes no
// difference.
TEST_F(GradeListTest, ACommunitySchoolClassListsItsVerbalSubjectsWithoutTheSpecialKinds) {
  listCanon({{"D", "V", 1, 0, false, 9}, {"BEM", "V", 2, 0, false, 9}, {"M", "V", 3, 0, false, 9},
             {"bem", "V", 4, 0, false, 9}, {"AG", "V", 5, 0, false, 9}, {"BPA", "V", 6, 0, false, 9},
             {"Ch", "N", 7, 0, false, 9}});
  pupils({pupil("1", "Zorn", "m", 91, {{"NOTE01", "2"}, {"NOTE02", "3"}, {"NOTE03", "2"}, {"NOTE05", "4"}})});
  // Level 9 always; levels from 5 other than 10 with [Setup] LEB_Plus_Noten 1.
  EXPECT_EQ(gradeListKindOf(91), GradeListKind::CommunitySchool);
  EXPECT_EQ(gradeListKindOf(71), GradeListKind::Plain);
  EXPECT_EQ(gradeListKindOf(75), GradeListKind::Plain);
  setting("LEB_Plus_Noten", "1");
  EXPECT_EQ(gradeListKindOf(75), GradeListKind::CommunitySchool);
  EXPECT_EQ(gradeListKindOf(100), GradeListKind::Plain);
  // 7/1 stays plain with the setting on, although its subjects are of level 7 like those of 7g.
  // The level and the setting alone do not decide the kind.
  EXPECT_EQ(gradeListKindOf(71), GradeListKind::Plain);
  std::optional<GradeListTable> list = CREATEZEUGDBF_LISTEGMS9(91);
  ASSERT_TRUE(list);
  EXPECT_EQ(fieldsOf(data("9a.dbf")), withColumns({"D", "M"}));
  EXPECT_TRUE(FILLZEUGNISDBF_LISTEGMS9("9a", 91).filled);
  EXPECT_EQ(texts(data("9a.dbf"), "D"), (std::vector<std::string>{"2"}));
  // M has grade number 3 and so reads NOTE05, the "4", past the skipped BEM. Leaving out a subject
  // must not shift the grades of those after it.
  EXPECT_EQ(texts(data("9a.dbf"), "M"), (std::vector<std::string>{"4"}));
  // NOTE01 and NOTE02 are filled for this pupil, yet both fields stay empty in the
  // community-school list.
  EXPECT_EQ(texts(data("9a.dbf"), "VERHALTEN"), (std::vector<std::string>{""}));
  EXPECT_EQ(texts(data("9a.dbf"), "MITARBEIT"), (std::vector<std::string>{""}));
}

TEST_F(GradeListTest, TheTeacherEditionWritesTempIntoItsOwnFileAndRefusalsWriteNothing) {
  listCanon({{"D", "N", 1}});
  SETGLOBAL(key::LTESSARON, Usual(true));
  ASSERT_TRUE(CREATEZEUGDBF_LISTE(71));
  // Reset at once, so that the builds further down run with the flag off again.
  SETGLOBAL(key::LTESSARON, Usual(false));
  EXPECT_EQ(section(dir("001") + "Tessaron.ini", "TEMP"),
            (std::vector<std::string>{"Klassenlehrer=Lämpel", "Zentriert=1", "Wappen=0"}));
  EXPECT_TRUE(section(dir("001") + "Merovista.ini", "TEMP").empty());
  // An unknown class: no table, no list entries; the builder says so in its outcome.
  const GradeListBuild unknown = buildGradeList(99, GradeListKind::Plain);
  EXPECT_FALSE(unknown.built);
  EXPECT_EQ(unknown.outcome.result, BuildResult::UnknownClass);
  // Only the two files of the first, successful build are listed; the refused one added nothing.
  EXPECT_EQ(deletionList().size(), 2u);
  // An empty class table: the builder's box "Info".
  classes({});
  // The answer has to be queued before the call that opens the box.
  boxes().reply(platform::gui::BOXREPLYOKAY);
  EXPECT_FALSE(CREATEZEUGDBF_LISTE(71));
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].text.toStdString(), "Es wurden noch keine Klassen aus VELMARKISTE eingelesen!");
  EXPECT_EQ(boxes().shown()[0].caption.toStdString(), "Info");
}

// ---- averages ----

GradeValues wholeGrades() {
  // The keys are unpadded here, while gradeListValues gives them padded to five characters. The
  // averages come out right with both, so the lookup must not depend on trailing blanks.
  return {{"1", 1.0}, {"2", 2.0}, {"3", 3.0}, {"4-", 4.3}, {"4", 4.0}, {"4,1", 4.1}};
}

// Fills the slots from the front and leaves the rest at their defaults. The values are written by
// index, so neither list may be longer than the 25 slots.
GradeListSlots line(std::vector<std::string> grades, std::vector<double> weights) {
  GradeListSlots s;
  for (size_t k = 0; k < grades.size(); ++k) s.grades[k] = grades[k];
  for (size_t k = 0; k < weights.size(); ++k) s.weights[k] = weights[k];
  return s;
}

TEST(GradeListAverages, HandComputedCases) {
  struct Case {
    const char* what;
    std::vector<std::string> grades;
    std::vector<double> weights;
    bool points;
    // No value means that no average could be formed, which is not the same as an average of 0.
    std::optional<double> average;
    // Only the slots listed in a case are compared; marks further back go unchecked.
    std::vector<int64_t> marks;  // of the first gradeSlots
    std::vector<std::string> unknown;
  };
  const GradeValues points = {{"15", 0.7}, {"0", 6.0}};
  // The first case in full: 2 × 2 + 3 × 1 + 4.3 × 1 = 11.3, divided by the weights 4 gives 2.825,
  // and the result keeps 2.82. Marks do not depend on the weight: with all weights 0, "4-" is
  // still marked since 4.3 is above 4.1. A grade that does not count, such as "sg", is dropped
  // silently, whereas one that counts but has no value is reported as unknown.
  const Case cases[] = {
      {"weights D 2, M 1, E 1: 11.3 / 4 = 2.825", {"2", "3", "4-"}, {2, 1, 1}, false, 2.82, {0, 0, 1}, {}},
      {"sg does not count: 7 / 3", {"2", "3", "sg"}, {2, 1, 1}, false, 2.33, {0, 0, 0}, {}},
      {"all weights 0: no average, marks still", {"2", "4-"}, {0, 0}, false, std::nullopt, {0, 1}, {}},
      {"an unknown grade is left out of sum and weights", {"2", "5", "3"}, {1, 1, 1}, false, 2.5, {0, 0, 0}, {"5"}},
      {"level letters read as 0 and do not count", {"G2", "M4", "3"}, {1, 1, 1}, false, 3.0, {0, 0, 0}, {}},
      {"the threshold 4.1 itself is marked, 4.0 is not", {"4,1", "4"}, {1, 1}, false, 4.05, {1, 0}, {}},
      {"empty and 0 do not count", {"", "0", "1"}, {1, 1, 1}, false, 1.0, {0, 0, 0}, {}},
      {"2,5 counts by its text, its value is unknown", {"2,5", "2"}, {1, 1}, false, 2.0, {0, 0}, {"2,5"}},
      {"points: 0 points counts with its value (6.0) and is marked", {"0", "15"}, {1, 1}, true, 3.35, {1, 0}, {}},
      {"points: 00 and 10 count, the table lacks them: named", {"00", "10"}, {1, 1}, true, std::nullopt, {0, 0},
       {"00", "10"}},
  };
  for (const Case& c : cases) {
    // The conditional yields a temporary copy, and binding it to the const reference keeps it
    // alive to the end of this pass of the loop.
    const GradeValues& values = c.points ? points : wholeGrades();
    const LineAverage a = lineAverage(line(c.grades, c.weights), values, 4.1, c.points);
    EXPECT_EQ(a.average.has_value(), c.average.has_value()) << c.what;
    if (a.average && c.average) {
      EXPECT_NEAR(*a.average, *c.average, 1e-9) << c.what;
    }
    for (size_t k = 0; k < c.marks.size(); ++k) EXPECT_EQ(a.marks[k], c.marks[k]) << c.what << " slot " << k + 1;
    EXPECT_EQ(a.unknown, c.unknown) << c.what;
  }
  // KORREKT2 is neither plain rounding, which would give 2.35 here, nor a plain cut, which would
  // turn 1.9996 into 1.99.
  EXPECT_NEAR(KORREKT2(2.3456), 2.34, 1e-9);
  EXPECT_NEAR(KORREKT2(1.9996), 2.00, 1e-9);
  EXPECT_NEAR(KORREKT2(0.123), 0.12, 1e-9);
}

TEST_F(GradeListTest, TheValueTableAndTheThreshold) {
  const GradeValues values = gradeListValues(71);
  // NOTE as stored (C 5, not trimmed); "sg" (value 0) is left out.
  EXPECT_EQ(values, (GradeValues{{"1    ", 1.0}, {"2    ", 2.0}, {"3    ", 3.0}, {"4-   ", 4.3}, {"4    ", 4.0},
                                 {"4,1  ", 4.1}}));
  // The same table can be read back from the global ANOTENWERT, in a form that converts to equal
  // values.
  EXPECT_EQ(gradeValuesFromUsual(GETGLOBAL(key::ANOTENWERT)), values);
  // Points class 8p gets only the type "P" entries, although their numbers also exist under "G".
  // Its "0" stays in with the value 6.0.
  EXPECT_EQ(gradeListValues(81), (GradeValues{{"15   ", 0.7}, {"0    ", 6.0}}));
  // The threshold with the decimal comma; empty or 0 means 4.1.
  const std::pair<const char*, double> thresholds[] = {{"", 4.1}, {"0", 4.1}, {"3,5", 3.5}, {"4,1", 4.1}};
  for (const auto& [text, value] : thresholds) {
    // The setting changes between calls and each call must give the new threshold, so
    // GETNOTEDEZIMAL may not hold on to an earlier value.
    setting("Notenkennzeichnung", text);
    EXPECT_NEAR(GETNOTEDEZIMAL(), value, 1e-9) << text;
  }
}

TEST_F(GradeListTest, TheAveragePassWritesSchnittAndKeepsTheStoredOneWithoutWeights) {
  listCanon({{"D", "N", 1, 2, true}, {"M", "N", 2, 1}, {"E", "N", 3, 1, true}, {"Mu", "N", 4, 0}});
  pupils({pupil("1", "Abel", "m", 71, {{"NOTE03", "2"}, {"NOTE04", "3"}, {"NOTE05", "4-"}, {"NOTE06", "4-"}}),
          pupil("2", "Zorn", "m", 71, {{"NOTE03", "2"}, {"NOTE04", "3"}, {"NOTE05", "sg"}}),
          pupil("3", "Berg", "m", 71, {{"NOTE06", "1"}}),
          pupil("4", "Kern", "m", 71, {{"NOTE03", "5"}, {"NOTE04", "1"}})});
  std::optional<GradeListTable> list = CREATEZEUGDBF_LISTE(71);
  ASSERT_TRUE(list);
  ASSERT_TRUE(FILLZEUGNISDBF_LISTE(*list).filled);
  // Abel gets 11.3 / 4, cut to 2.82; his "4-" in Mu has weight 0 and changes nothing. Zorn gets (2
  // × 2 + 3 × 1) / 3 = 2.33 because "sg" takes its weight out of the divisor too. Kern's "5" has
  // no value, which leaves 1 / 1.
  const AveragePass pass = averagePass(list->table.path, list->plan, gradeListValues(71), 4.1, false);
  ASSERT_TRUE(pass.done);
  // Berg is the one not written: without a usable weight the pass leaves the record's SCHNITT as
  // it is.
  EXPECT_EQ(pass.written, 3);
  // Record order Abel, Berg, Kern, Zorn; Berg has only a grade of weight 0 and keeps 1.50.
  EXPECT_EQ(texts(data("7_1.dbf"), "SCHNITT"), (std::vector<std::string>{"2.82", "1.50", "1.00", "2.33"}));
  // The unknown grade is reported with the pupil's name, and the average is still written from the
  // remaining grades.
  EXPECT_EQ(pass.notes, (std::vector<std::string>{"Notenliste: die Note \"5\" von Kern, Kim steht nicht in der "
                                                  "Notenwert-Tabelle und zählt nicht zum Durchschnitt."}));
  // The slots of the last record in the sort order (Bestand1: sex, then name: Zorn).
  EXPECT_EQ(std::vector<std::string>(pass.gradeSlots.names.begin(), pass.gradeSlots.names.begin() + 5),
            (std::vector<std::string>{"D", "M", "E", "Mu", ""}));
  EXPECT_EQ(std::vector<std::string>(pass.gradeSlots.grades.begin(), pass.gradeSlots.grades.begin() + 4),
            (std::vector<std::string>{"2", "3", "sg", ""}));
  // D, M, E and Mu bring their own weights; the fifth slot has no column behind it and stays at 0.
  EXPECT_EQ(std::vector<double>(pass.gradeSlots.weights.begin(), pass.gradeSlots.weights.begin() + 5),
            (std::vector<double>{2, 1, 1, 0, 0}));
  EXPECT_EQ(std::vector<int64_t>(pass.gradeSlots.cores.begin(), pass.gradeSlots.cores.begin() + 4),
            (std::vector<int64_t>{1, 0, 1, 0}));
  EXPECT_EQ(pass.gradeSlots.names.size(), 25u);
  // Abel's "4-" lies above the threshold, yet no mark is left: the slots describe the last record
  // alone and do not collect marks over the whole class.
  EXPECT_EQ(pass.gradeSlots.marks, std::vector<int64_t>(25, 0));
}

TEST_F(GradeListTest, WeightsFollowTheirOwnSubjectInACommunitySchoolClass) {
  // BEM (weight 9) stands before D and has no column: D still takes its own weight 2.
  listCanon({{"BEM", "V", 1, 9, true, 9}, {"D", "V", 2, 2, false, 9}, {"M", "V", 3, 1, true, 9}});
  pupils({pupil("1", "Zorn", "m", 91, {{"NOTE04", "1"}, {"NOTE05", "4"}})});
  std::optional<GradeListTable> list = CREATEZEUGDBF_LISTEGMS9(91);
  ASSERT_TRUE(list);
  ASSERT_TRUE(FILLZEUGNISDBF_LISTE(*list).filled);
  const AveragePass pass = averagePass(list->table.path, list->plan, gradeListValues(91), 4.1, false);
  // Taking weights by canon position would give D the 9 of BEM and M the 2 of D. The average would
  // then be 17 / 11, about 1.54, instead of 2.00.
  EXPECT_EQ(std::vector<double>(pass.gradeSlots.weights.begin(), pass.gradeSlots.weights.begin() + 3),
            (std::vector<double>{2, 1, 0}));
  EXPECT_EQ(std::vector<int64_t>(pass.gradeSlots.cores.begin(), pass.gradeSlots.cores.begin() + 3),
            (std::vector<int64_t>{0, 1, 0}));
  // (1 × 2 + 4 × 1) / 3
  EXPECT_EQ(texts(data("9a.dbf"), "SCHNITT"), (std::vector<std::string>{"2.00"}));
}

TEST_F(GradeListTest, OnlyTheFirstTwentyFiveColumnsTakeSlots) {
  std::vector<ListSubject> canon;
  static const char* names[] = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "B1", "B2", "B3", "B4", "B5",
                                "B6", "B7", "B8", "B9", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"};
  std::vector<std::pair<std::string, const char*>> grades;
  for (int i = 0; i < 27; ++i) {
    // Each subject has weight 1, so the average depends only on which columns are counted.
    canon.push_back({names[i], "N", i + 1, 1});
    // 1 in the first 25 subjects, 3 in the 26th and 27th.
    grades.push_back({gradeFieldOf(i + 1), i < 25 ? "1" : "3"});
  }
  listCanon(canon);
  pupils({pupil("1", "Zorn", "m", 71, grades)});
  std::optional<GradeListTable> list = CREATEZEUGDBF_LISTE(71);
  ASSERT_TRUE(list);
  // 14 head fields plus all 27 subjects: the limit of 25 applies to the averages, not to the
  // columns of the table.
  EXPECT_EQ(fieldsOf(data("7_1.dbf")).size(), 41u);
  ASSERT_TRUE(FILLZEUGNISDBF_LISTE(*list).filled);
  const AveragePass pass = averagePass(list->table.path, list->plan, gradeListValues(71), 4.1, false);
  EXPECT_EQ(pass.gradeSlots.names.back(), "C7");
  // With all 27 subjects the average would be (25 × 1 + 2 × 3) / 27, about 1.15. Exactly 1.00
  // shows that the last two are left out.
  EXPECT_EQ(texts(data("7_1.dbf"), "SCHNITT"), (std::vector<std::string>{"1.00"}));
  // The limit also holds when the slot columns are derived from the structure of the table on
  // disk.
  EXPECT_EQ(slotColumns(platform::DBSERVER(data("7_1.dbf"), true, true).DBSTRUCT(), nullptr).size(), 25u);
}

}  // namespace
}  // namespace mv
