// The declarations of grade lists, grade index cards, sheets, assessment sheets and imprints over
// real tables: the column names and their suffixes, the grade values, the short arrays, the sheet's
// position ranges and report date, the assessment sheet's head data, the teacher edition, and the
// imprint choice against the complete declaration.
#include <gtest/gtest.h>

#include "data/lookups_grades.h"
#include "engine_fixture.h"
#include "printengine/list_declarations.h"

namespace mv {
namespace {

using platform::Usual;
using platform::report::DeclKind;
using mv::testing::D;
using mv::testing::Decl;
using mv::testing::L;
using mv::testing::N;
using mv::testing::Row;
using mv::testing::T;
using mv::testing::ymd;

// Each test builds a real table on disk, lets a declaring function run against the recording job,
// and then reads back what the job was told. Lists are compared in order, with name, value and
// type, so a changed order of declaration fails just as a changed value does.
class ListDeclarations : public mv::testing::EngineTest {
 protected:
  // A small list table: barcode, name, a logic, a date and a number; one record.
  std::string smallTable() {
    const std::string path = data("Liste.dbf");
    // The helper returns a path, and the fatal ASSERT macros of GoogleTest need a void function,
    // hence EXPECT here. A failed create is reported, but the helper carries on to the record.
    EXPECT_TRUE(platform::DBSERVER::DBCREATE(path, {{"BARCODE", 'C', 8, 0},
                                                    {"ZUNAME_S", 'C', 12, 0},
                                                    {"LOB", 'L', 1, 0},
                                                    {"GEB_DATUM", 'D', 8, 0},
                                                    {"SCHNITT", 'N', 5, 2}}));
    record(path, {{"BARCODE", Usual("4711")},
                  {"ZUNAME_S", Usual("Muster")},
                  {"LOB", Usual(false)},
                  {"GEB_DATUM", Usual(ymd(1998, 12, 11))},
                  {"SCHNITT", Usual(2.35)}});
    return path;
  }
  // What smallTable's record must look like once declared. Text comes without the padding of its
  // column, a false logic as the word FALSE, and a date as a day number: 11 December 1998 gives
  // 2451158, one less than the Julian day number that counts from noon.
  static std::vector<Decl> smallFields() {
    return {{"BARCODE", "4711", T}, {"ZUNAME_S", "Muster", T}, {"LOB", "FALSE", L},
            {"GEB_DATUM", "2451158", D}, {"SCHNITT", "2.35", N}};
  }
  // Runs one declaration on the first record of the table at path.
  template <typename F>
  void onFirstRecord(const std::string& path, F declare) {
    platform::DBSERVER table(path, true, true);
    ASSERT_TRUE(table.USED());
    // Variables and fields are both begun before the declaration runs, since the functions under
    // test are handed a job and a table and the tests read back both lists.
    job().beginVariables();
    job().beginFields();
    declare(table);
    // A declaration reads the current record and must leave the table standing on it. An ASSERT
    // that fails in this helper ends only the helper, so the calling test still runs its own
    // checks.
    EXPECT_EQ(table.RECNO(), 1);
  }
  // Cuts a stretch out of the declared fields, counted from zero. A start past the end gives an
  // empty list and a count that is too large is clamped, so a declaration that is too short shows
  // up as a failed comparison instead of an invalid read.
  std::vector<Decl> fieldsFrom(size_t first, size_t count) {
    std::vector<Decl> all = fields();
    if (first >= all.size()) return {};
    return {all.begin() + static_cast<long>(first), all.begin() + static_cast<long>(std::min(all.size(), first + count))};
  }
  std::string field(const char* name) {
    const platform::report::Declared* d = job().declarations().find(DeclKind::Field, QString::fromUtf8(name));
    return d ? d->value.toStdString() : std::string("<none>");
  }
};

TEST_F(ListDeclarations, AGradeListDeclaresSixColumnGroupsWithTwoDigitSuffixesAndTheGradeValues) {
  // The value table has to be in place before the declaration, because Notenwert is looked up from
  // it. It has no entry for "6", which column 12 uses as the unknown grade.
  SETGLOBAL(key::ANOTENWERT, gradeValuesToUsual({{"1", 1.0}, {"2", 2.0}, {"2-", 2.3}}));
  const std::string path = smallTable();
  GradeListData list;
  for (int j = 1; j <= 12; ++j) {
    list.headings.push_back("Fach" + std::to_string(j));
    // Three columns stand out: column 1 has a level letter and a minus, column 10 a lower-case
    // level letter, column 12 a grade without a value. The other nine hold a plain "2".
    list.grades.push_back(j == 1 ? "G2-" : j == 10 ? "m1" : j == 12 ? "6" : "2");
    list.weights.push_back(j == 2 ? 0.5 : 1);
    list.badMarks.push_back(j == 12 ? 1 : 0);
    list.coreMarks.push_back(j <= 2 ? 1 : 0);
  }
  list.sortDescription = "nach Namen";
  list.threshold = 4.1;
  onFirstRecord(path, [&](platform::DBSERVER& t) {
    EXPECT_TRUE(LLDEFINEDATA_LISTE(job(), true, structureOf(t), t, "10/1", list));
  });
  EXPECT_EQ(fieldsFrom(0, 5), smallFields());
  // The five table fields come first, then six fields for each of the twelve headings, 77 in all.
  EXPECT_EQ(fields().size(), 5u + 12 * 6);
  // The declaration goes column by column, not group by group: the six entries of column 1 stand
  // together before those of column 2. "G2-" stays whole in Noten but is valued as "2-", which
  // gives 2.3.
  EXPECT_EQ(fieldsFrom(5, 12), (std::vector<Decl>{{"Kopfzeile.Kopf01", "Fach1", T},
                                                  {"Gewichtung.Gewicht01", "1", N},
                                                  {"Noten.Note01", "G2-", T},
                                                  {"Schlecht.Schlecht01", "0", N},
                                                  {"Kernfach.Kernfach01", "1", N},
                                                  {"Notenwert.Wert01", "2.3", N},
                                                  {"Kopfzeile.Kopf02", "Fach2", T},
                                                  {"Gewichtung.Gewicht02", "0.5", N},
                                                  {"Noten.Note02", "2", T},
                                                  {"Schlecht.Schlecht02", "0", N},
                                                  {"Kernfach.Kernfach02", "1", N},
                                                  {"Notenwert.Wert02", "2", N}}));
  EXPECT_EQ(field("Kopfzeile.Kopf09"), "Fach9");
  EXPECT_EQ(field("Kopfzeile.Kopf10"), "Fach10");
  EXPECT_EQ(field("Notenwert.Wert10"), "1");  // "m1": the level letter cut off
  EXPECT_EQ(field("Notenwert.Wert12"), "0");  // unknown grade
  EXPECT_EQ(field("Schlecht.Schlecht12"), "1");
  // The suffix is padded to two digits, not merely prefixed with a zero, so column 10 must not
  // turn up as "010".
  EXPECT_EQ(field("Kopfzeile.Kopf010"), "<none>");
  EXPECT_EQ(variables(), (std::vector<Decl>{{"Sonstiges.Klasse", "10/1", T},
                                            {"Sortierung.Sortierung", "nach Namen", T},
                                            {"Sonstiges.NoteDezimale", "4.1", T}}));
}

// The headings set the number of columns: three headings give 3 * 6 = 18 fields even though the
// other arrays hold 1, 1, 0 and 3 entries. The false flag leaves out the table's own fields.
TEST_F(ListDeclarations, AGradeListWithoutListFieldsAndWithShortArraysCountsTheMissingEntriesEmptyAndLogsThem) {
  const std::string path = smallTable();
  GradeListData list;
  list.headings = {"D", "M", "E"};
  list.grades = {"1"};
  list.weights = {2};
  list.badMarks = {};
  list.coreMarks = {1, 0, 1};
  onFirstRecord(path, [&](platform::DBSERVER& t) {
    EXPECT_TRUE(LLDEFINEDATA_LISTE(job(), false, structureOf(t), t, "10/1", list));
  });
  EXPECT_EQ(field("BARCODE"), "<none>");
  EXPECT_EQ(fields().size(), 18u);
  // Column 3 starts at index (3 - 1) * 6 = 12. Grade, weight and bad mark are missing there and
  // become "", 0 and 0, and the empty grade has the value 0. The core mark is present and keeps
  // its 1.
  EXPECT_EQ(fieldsFrom(12, 6), (std::vector<Decl>{{"Kopfzeile.Kopf03", "E", T},
                                                  {"Gewichtung.Gewicht03", "0", N},
                                                  {"Noten.Note03", "", T},
                                                  {"Schlecht.Schlecht03", "0", N},
                                                  {"Kernfach.Kernfach03", "1", N},
                                                  {"Notenwert.Wert03", "0", N}}));
  const std::string log = errorLog();
  EXPECT_NE(log.find("Notenliste: Noten hat 1 statt 3 Einträge"), std::string::npos) << log;
  EXPECT_NE(log.find("Notenliste: Schlecht-Markierungen hat 0 statt 3 Einträge"), std::string::npos) << log;
  // An array of full length must not be logged, so the core marks with their three entries leave
  // no line.
  EXPECT_EQ(log.find("Kernfach-Markierungen"), std::string::npos) << log;
}

// The card has a fixed width of 35 columns with three fields each, whatever the length of the
// arrays passed in. Grades and grade values are not part of it.
TEST_F(ListDeclarations, AGradeIndexCardAlwaysDeclaresThirtyFiveColumnsAndLeavesTheCallersArraysAlone) {
  const std::string path = smallTable();
  IndexCardData card;
  for (int j = 1; j <= 20; ++j) card.headings.push_back("K" + std::to_string(j));
  card.coreMarks = {1, 1};
  // Only the bad marks fill all 35 columns. The mark at index 34 has to come out in column 35,
  // which shows that the last column is read and not padded.
  card.badMarks = std::vector<int64_t>(35, 0);
  card.badMarks[34] = 1;
  card.pupilName = "Erika Mustermann";
  card.threshold = 4;
  // Headings and core marks are shorter than 35, so the declaration has to fill them up. The copy
  // taken beforehand shows that this does not happen in the caller's own arrays.
  const IndexCardData before = card;
  onFirstRecord(path, [&](platform::DBSERVER& t) {
    EXPECT_TRUE(LLDEFINEDATA_NKK(job(), true, structureOf(t), t, "10/1", card));
  });
  EXPECT_EQ(card.headings, before.headings);
  EXPECT_EQ(card.coreMarks, before.coreMarks);
  EXPECT_EQ(fieldsFrom(0, 5), smallFields());
  EXPECT_EQ(fields().size(), 5u + 35 * 3);
  EXPECT_EQ(fieldsFrom(5, 3), (std::vector<Decl>{{"Kopfzeile.Kopf01", "K1", T},
                                                 {"Kernfach.Kernfach01", "1", N},
                                                 {"Schlecht.Schlecht01", "0", N}}));
  // Column 21 is the first one without a heading. Its fields start at index 5 + 20 * 3 = 65 and
  // are declared empty or 0, not left out.
  EXPECT_EQ(fieldsFrom(5 + 20 * 3, 3), (std::vector<Decl>{{"Kopfzeile.Kopf21", "", T},
                                                          {"Kernfach.Kernfach21", "0", N},
                                                          {"Schlecht.Schlecht21", "0", N}}));
  EXPECT_EQ(field("Schlecht.Schlecht35"), "1");
  EXPECT_EQ(field("Noten.Note01"), "<none>");
  EXPECT_EQ(field("Notenwert.Wert01"), "<none>");
  EXPECT_EQ(variables(), (std::vector<Decl>{{"Sonstiges.NoteDezimale", "4", T},
                                            {"Sonstiges.SchuelerName", "Erika Mustermann", T}}));
  // Unlike in the grade list, arrays shorter than the column count are normal for the card and
  // leave nothing in the error log.
  EXPECT_EQ(errorLog().find("Notenkarteikarte"), std::string::npos);
}

TEST_F(ListDeclarations, ASheetDeclaresByItsOwnPositionRangesAndTakesTheRecordsReportDate) {
  schoolSettings(schoolIniFile());
  // 42 fields: 1..6 pupil, 7..25 others (Z_DATUM at 20), 26..29 C 20, 30 C 10, 31..32 C 20 (head grades),
  // 33..34 C 20 (grades), 35..40 C 5, 41 memo, 42 C 5; so n = 8 and "Texte." from position 41 on.
  platform::DbStruct st;
  for (int k = 1; k <= 42; ++k) {
    const std::string name = "F" + std::to_string(k);
    if (k == 20) st.push_back({"Z_DATUM", 'D', 8, 0});
    else if (k == 41) st.push_back({name, 'M', 10, 0});
    else if ((k >= 26 && k <= 29) || (k >= 31 && k <= 34)) st.push_back({name, 'C', 20, 0});
    else st.push_back({name, 'C', k == 30 ? 10 : 5, 0});
  }
  const std::string path = data("Temp.dbf");
  ASSERT_TRUE(platform::DBSERVER::DBCREATE(path, st));
  Row values;
  // Only these positions get a value. F7 and F31 stay blank on purpose: they must be declared with
  // an empty value, while F30 has a value and must still be missing from Sonstiges and Noten.
  for (int k : {1, 27, 30, 33, 41, 42}) values.push_back({"F" + std::to_string(k), Usual("v" + std::to_string(k))});
  values.push_back({"Z_DATUM", Usual(ymd(2025, 7, 15))});
  record(path, values);
  PrintParameters table{"Lämpel", 10, 590, true, false};
  FormEntry form;
  form.FONTNAME = "Arial";
  form.FONTSIZE = 11;
  const ReportParameters p = ReportParameters::of(table, form);
  onFirstRecord(path, [&](platform::DBSERVER& t) {
    EXPECT_TRUE(LLDEFINEDATA_BEIBLATT(job(), false, structureOf(t), t, "Temp", p));
  });
  EXPECT_TRUE(fields().empty());
  EXPECT_EQ(variable("Schuelerdaten.F1"), "v1");
  EXPECT_EQ(variable("Sonstiges.F7"), "");
  // The ranges overlap, so one table field can be declared under two prefixes: F27 appears as
  // Sonstiges and as Noten, and F42 as Noten and as Texte. The memo F41 appears under Texte but
  // not under Noten.
  EXPECT_EQ(variable("Sonstiges.F27"), "v27");
  EXPECT_EQ(variable("Noten.F27"), "v27");
  EXPECT_EQ(variable("Sonstiges.F30"), "<none>");
  EXPECT_EQ(variable("Noten.F30"), "<none>");
  EXPECT_EQ(variable("Kopfnoten.F31"), "");
  EXPECT_EQ(variable("Noten.F31"), "<none>");
  EXPECT_EQ(variable("Noten.F33"), "v33");
  EXPECT_EQ(variable("Texte.F33"), "<none>");
  EXPECT_EQ(variable("Noten.F41"), "<none>");
  EXPECT_EQ(variable("Texte.F41"), "v41");
  EXPECT_EQ(variable("Noten.F42"), "v42");
  EXPECT_EQ(variable("Texte.F42"), "v42");
  // The fixed values: the last sixteen variables.
  std::vector<Decl> all = variables();
  // The comparison below steps back sixteen entries from the end, which is only valid when there
  // are that many.
  ASSERT_GE(all.size(), 16u);
  // The report date is the record's Z_DATUM, 15.07.2025, and not the 20.07.2024 from the settings.
  // The class is the name passed in, here "Temp", and settings that were never written come out
  // empty.
  EXPECT_EQ(std::vector<Decl>(all.end() - 16, all.end()),
            (std::vector<Decl>{{"Sonstiges.Schulname_Zeile1", "Grundschule Musterstadt", T},
                               {"Sonstiges.Schulname_Zeile2", "Am Markt 1", T},
                               {"Sonstiges.Schulname_Zeile3", "", T},
                               {"Sonstiges.SBBZ_Foerderschwerpunkt", "", T},
                               {"Sonstiges.Schulleiter", "R. Rektorin", T},
                               {"Sonstiges.Klassenlehrer", "Lämpel", T},
                               {"Sonstiges.Vorsitzender", "", T},
                               {"Sonstiges.Zeugnisdatum", "15.07.2025", T},
                               {"Sonstiges.Schuljahr", "2023/24", T},
                               {"Sonstiges.Ausrichtung", "1", N},
                               {"Sonstiges.Wappen", "0", N},
                               {"Sonstiges.Fontsize", "11", N},
                               {"Sonstiges.Fontname", "Arial", T},
                               {"Sonstiges.Ausdruck", "0", N},
                               {"Sonstiges.OrtDatum_LEB", "Musterstadt, den", T},
                               {"Schuelerdaten.Klasse", "Temp", T}}));
  // Level 10 and track 590 are among the parameters handed over, yet the sheet does not declare
  // them. The complete declaration does.
  EXPECT_EQ(variable("Sonstiges.Klassenstufe"), "<none>");
  EXPECT_EQ(variable("Sonstiges.BildungsgangID"), "<none>");
}

TEST_F(ListDeclarations, AnAssessmentSheetDeclaresTheHeadDataAsStoredAndTheTeacherEditionsSettings) {
  SETGLOBAL(key::LTESSARON, Usual(true));
  const std::string tessaron = dir("001") + "Tessaron.ini";
  ASSERT_TRUE(iniWriteString(tessaron, "Setup", "Schulname_Zeile1", "Tessaron-Schule"));
  ASSERT_TRUE(iniWriteString(tessaron, "Setup", "Zeugnisdatum", "20.07.2024"));
  // The school's own settings file gets a different name, so reading the wrong file would show in
  // Schulname_Zeile1.
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Schulname_Zeile1", "Merovista-Schule"));
  const std::string path = data("Beurt_Print.dbf");
  ASSERT_TRUE(platform::DBSERVER::DBCREATE(path, {{"BARCODE", 'C', 8, 0},
                                                  {"ZUNAME_S", 'C', 12, 0},
                                                  {"VORNAME_S", 'C', 8, 0},
                                                  {"KLASSE", 'C', 6, 0},
                                                  {"R_ID", 'N', 3, 0},
                                                  {"CHECK1", 'L', 1, 0},
                                                  {"Z_DATUM", 'D', 8, 0}}));
  record(path, {{"BARCODE", Usual("4711")}, {"ZUNAME_S", Usual("Muster")}, {"VORNAME_S", Usual("Erika")},
                {"KLASSE", Usual("3a")}, {"R_ID", Usual(int64_t(7))}, {"CHECK1", Usual(true)},
                {"Z_DATUM", Usual(ymd(2025, 7, 15))}});
  onFirstRecord(path, [&](platform::DBSERVER& t) { EXPECT_TRUE(LLDEFINEDATA_BEURTEILUNG(job(), true, t)); });
  EXPECT_EQ(fields(), (std::vector<Decl>{{"BARCODE", "4711", T}, {"ZUNAME_S", "Muster", T},
                                         {"VORNAME_S", "Erika", T}, {"KLASSE", "3a", T},
                                         {"R_ID", "7", N}, {"CHECK1", "TRUE", L},
                                         {"Z_DATUM", "2460871", D}}));
  // The head data keeps the padding of its columns: "Muster" fills twelve characters here, while
  // the field of the same record is declared trimmed. The report date comes from the settings,
  // 20.07.2024, although the record has a Z_DATUM of its own.
  EXPECT_EQ(variables(), (std::vector<Decl>{{"Sonstiges.OrtDatum_LEB", "", T},
                                            {"Kopfbereich.Zuname", "Muster      ", T},
                                            {"Kopfbereich.Vorname", "Erika   ", T},
                                            {"Kopfbereich.Klasse", "3a    ", T},
                                            {"Kopfbereich.Schulname_Zeile1", "Tessaron-Schule", T},
                                            {"Kopfbereich.Schulname_Zeile2", "", T},
                                            {"Kopfbereich.Schulname_Zeile3", "", T},
                                            {"Kopfbereich.Zeugnisdatum", "20.07.2024", T},
                                            {"Kopfbereich.Schuljahr", "", T}}));
}

TEST_F(ListDeclarations, ATableWithoutFieldsOrWithForeignStructureArraysGetsNoDeclaration) {
  const std::string path = smallTable();
  TableStructure foreign;
  foreign.names = {"A"};
  foreign.types = {'C'};
  foreign.lengths = {5};
  foreign.decimals = {0};
  onFirstRecord(path, [&](platform::DBSERVER& t) {
    // An empty structure counts as success with nothing declared. The list itself has one complete
    // column, so the empty result comes from the structure alone, and even the class name is not
    // declared.
    EXPECT_TRUE(LLDEFINEDATA_LISTE(job(), true, TableStructure{}, t, "10/1", {{"D"}, {"1"}, {1}, "", {0}, 4, {0}}));
    // The structure names one field where the table has five. This mismatch is a failure: the
    // function returns false, writes to the error log and declares nothing.
    EXPECT_FALSE(LLDEFINEDATA_NKK(job(), true, foreign, t, "10/1", {}));
  });
  EXPECT_TRUE(fields().empty());
  EXPECT_TRUE(variables().empty());
  EXPECT_NE(errorLog().find("Notenkarteikarte: die Feldlisten passen nicht zur Tabelle"), std::string::npos);
}

// The test calls no declaring function itself, so the values it reads back can only have come
// through the designer command.
TEST_F(ListDeclarations, TheDesignerCommandsUseTheInstalledDeclarations) {
  // ZUNAME_S is exactly as wide as "Muster", so the untrimmed head variable and the trimmed field
  // show the same text.
  plain(data("Beurt_Print.dbf"), {{"R_ID", 'C', 3, 0, ""}, {"RANG", 'C', 2, 0, ""}, {"ZUNAME_S", 'C', 6, 0, ""}},
        {{{"R_ID", Usual("1")}, {"RANG", Usual("1")}, {"ZUNAME_S", Usual("Muster")}}}, "Print", "R_ID+RANG");
  EXPECT_EQ(LLDESIGNBEURTEILUNG(shell()).outcome, DesignOutcome::Designed);
  EXPECT_EQ(variable("Kopfbereich.Zuname"), "Muster");
  EXPECT_EQ(field("ZUNAME_S"), "Muster");
}

// ---- imprints ----

class Imprints : public ListDeclarations {
 protected:
  // The order matters: the base class prepares folders, registries and shell, classTenOne creates
  // the print table of class "10/1" as 10_1.dbf, and only then can the pupil's record be appended
  // to it.
  void SetUp() override {
    ListDeclarations::SetUp();
    schoolSettings(schoolIniFile());
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Schulname_Zeile3", "Grundschule"));
    ASSERT_TRUE(classTenOne());
    record(data("10_1.dbf"), erika());
  }
  // A null imprint selects the complete declaration, otherwise the choice is applied, and all
  // other arguments are the same in both cases. The name hides the fixture's helper "declared"
  // that writes tables, so a test in this class cannot call that one unqualified.
  std::vector<Decl> declared(const ImprintChoice* imprint) {
    job().clearLog();
    std::vector<Decl> out;
    onFirstRecord(data("10_1.dbf"), [&](platform::DBSERVER& t) {
      PrintParameters table{"Lämpel", 10, 590, true, false};
      const ReportParameters p = ReportParameters::of(table, FormEntry{});
      EXPECT_TRUE(imprint ? LLDEFINEDATA_EINDRUCK(job(), false, structureOf(t), t, "10/1", p, *imprint)
                          : LLDEFINEDATA(job(), false, structureOf(t), t, "10/1", p));
    });
    return variables();
  }
};

TEST_F(Imprints, ABlankReportEmptiesTheChosenItemsAndKeepsTheRest) {
  const ImprintChoice blank{false, false, false, false, false};
  declared(&blank);
  for (const char* name : {"Sonstiges.Schulname_Zeile1", "Sonstiges.Schulname_Zeile2", "Sonstiges.Schulname_Zeile3",
                           "Sonstiges.SBBZ_Foerderschwerpunkt", "Sonstiges.Zeugnisdatum", "Sonstiges.Schuljahr",
                           "Sonstiges.Klassenlehrer", "Schuelerdaten.Klasse"}) {
    EXPECT_EQ(variable(name), "") << name;
  }
  EXPECT_EQ(variable("Sonstiges.Schulleiter"), "R. Rektorin");
  EXPECT_EQ(variable("Sonstiges.OrtDatum_LEB"), "Musterstadt, den");
  EXPECT_EQ(variable("Sonstiges.Klassenstufe"), "10");
  EXPECT_EQ(variable("Sonstiges.BildungsgangID"), "590");
  EXPECT_EQ(variable("Sonstiges.Ausrichtung"), "1");
  EXPECT_EQ(variable("Sonstiges.Fontname"), "Trebuchet MS");
  EXPECT_EQ(variable("Sprachniveau.HS_Französisch_2"), "A2");
  // The choice blanks the class but not the pupil's own data, so the surname is still there with
  // all five entries off.
  EXPECT_EQ(variable("Schuelerdaten.ZUNAME_S"), "Mustermann");
}

TEST_F(Imprints, EachEntryGovernsItsOwnItemsAndAllFiveGiveTheCompleteDeclaration) {
  // Kept as a copy, because the next call declares everything anew in the same job. Comparing the
  // whole lists also covers order and types.
  const std::vector<Decl> complete = declared(nullptr);
  const ImprintChoice all{true, true, true, true, true};
  EXPECT_EQ(declared(&all), complete);
  EXPECT_EQ(variable("Sonstiges.Zeugnisdatum"), "01.01.2000");  // the record's Z_DATUM

  // From here on one entry is off at a time: the second governs the report date, the fourth the
  // class and the fifth the class teacher. Each case also checks an item that has to survive.
  const ImprintChoice noDate{true, false, true, true, true};
  declared(&noDate);
  EXPECT_EQ(variable("Sonstiges.Zeugnisdatum"), "");
  EXPECT_EQ(variable("Sonstiges.Schulname_Zeile3"), "Grundschule");

  const ImprintChoice noPupil{true, true, true, false, true};
  declared(&noPupil);
  EXPECT_EQ(variable("Schuelerdaten.Klasse"), "");
  EXPECT_EQ(variable("Schuelerdaten.ZUNAME_S"), "Mustermann");
  EXPECT_EQ(variable("Sonstiges.Klassenlehrer"), "Lämpel");

  const ImprintChoice noTeacher{true, true, true, true, false};
  declared(&noTeacher);
  EXPECT_EQ(variable("Sonstiges.Klassenlehrer"), "");
  EXPECT_EQ(variable("Schuelerdaten.Klasse"), "10/1");
}

}  // namespace
}  // namespace mv
