// The report-form data declaration over real print tables: every name, value and type of the main
// case (two graded subjects, one verbal subject, 40 fields), the block edges without verbal subjects,
// short subject lists, the list-field form, the teacher edition's settings file read afresh, the print
// parameters from memory, the refusals and the conversions the table layout leaves open.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace mv {
namespace {

using mv::testing::D;
using mv::testing::Decl;
using mv::testing::L;
using mv::testing::N;
using mv::testing::T;
using platform::Usual;
using platform::report::Declared;
using mv::testing::Row;

// Declares the first record of real print tables to the recording job and compares every declared
// name, value and type. A test writes the settings file and the record first, because declare
// opens the table, starts both declaration lists and hands the current record to LLDEFINEDATA in
// one go. What arrives falls into two parts: the table's own fields, as variables with a block
// prefix or as list fields with bare names, and behind them the fixed variables, which
// fixedOfTheFixture lists for comparison. The last tests change the structure or the table itself
// to reach the empty values and the refusals.
class ReportData : public mv::testing::EngineTest {
 protected:
  // Declares the table's first record as a report card of class name would.
  bool declare(const std::string& path, const char* className, bool listFields = false,
               const ReportParameters& p = parameters()) {
    platform::DBSERVER table(path, true, true);
    EXPECT_TRUE(table.USED());
    // Both lists are begun whatever listFields says, since the fixed variables are declared as
    // variables even when the table's columns become list fields.
    job().beginVariables();
    job().beginFields();
    const bool ok = LLDEFINEDATA(job(), listFields, structureOf(table), table, className, p);
    // LLDEFINEDATA reads the record the table stands on. If it moved the pointer, a caller that
    // goes through the pupils one by one would skip or repeat a record.
    EXPECT_EQ(table.RECNO(), 1) << "the record pointer stays";
    return ok;
  }
  static ReportParameters parameters() {
    // These values come back in the fixed variables: the teacher, class level 10, 590 as
    // BildungsgangID, true as Ausrichtung "1" and false as Wappen "0". Logical parameters are thus
    // declared as numbers.
    PrintParameters p{"Lämpel", 10, 590, true, false};
    FormEntry form;
    form.FONTNAME = "Arial";
    form.FONTSIZE = 11;
    form.AUSDRUCK = 2;
    return ReportParameters::of(p, form);
  }
  // The fixed variables with the school settings of the fixture and the report date 01.01.2000.
  static std::vector<Decl> fixedOfTheFixture(const char* zeugnisdatum = "01.01.2000") {
    // The order counts, as the lists are compared element by element. These 17 entries, the 20
    // language levels and the class make 38, the number the teacher edition's test cuts off the
    // end of the list.
    std::vector<Decl> v = {{"Sonstiges.Schulname_Zeile1", "Grundschule Musterstadt", T},
                           {"Sonstiges.Schulname_Zeile2", "Am Markt 1", T},
                           {"Sonstiges.Schulname_Zeile3", "", T},
                           {"Sonstiges.SBBZ_Foerderschwerpunkt", "", T},
                           {"Sonstiges.Schulleiter", "R. Rektorin", T},
                           {"Sonstiges.Klassenlehrer", "Lämpel", T},
                           {"Sonstiges.Klassenstufe", "10", N},
                           {"Sonstiges.Vorsitzender", "", T},
                           {"Sonstiges.Zeugnisdatum", zeugnisdatum, T},
                           {"Sonstiges.Schuljahr", "2023/24", T},
                           {"Sonstiges.Ausrichtung", "1", N},
                           {"Sonstiges.Wappen", "0", N},
                           {"Sonstiges.Fontsize", "11", N},
                           {"Sonstiges.Fontname", "Arial", T},
                           {"Sonstiges.Ausdruck", "2", N},
                           {"Sonstiges.BildungsgangID", "590", N},
                           {"Sonstiges.OrtDatum_LEB", "Musterstadt, den", T}};
    for (const char* level :
         {"HS_Englisch_1", "HS_Englisch_2", "HS_Französisch_1", "HS_Französisch_2", "HS_Spanisch_1", "HS_Spanisch_2",
          "WR_Englisch_1", "WR_Englisch_2", "RS_Englisch_1", "RS_Englisch_2", "RS_Französisch_1", "RS_Französisch_2",
          "RS_Spanisch_1", "RS_Spanisch_2", "GM_Englisch_1", "GM_Englisch_2", "GM_Französisch_1", "GM_Französisch_2",
          "GM_Spanisch_1", "GM_Spanisch_2"}) {
      // The copy into a std::string makes the comparisons below look at the text; on the plain
      // pointer they would compare addresses. Only two levels have a value, the other 18 are
      // declared empty.
      const std::string name = level;
      v.push_back({"Sprachniveau." + name, name == "HS_Französisch_2" ? "A2" : name == "WR_Englisch_1" ? "B1" : "", T});
    }
    // The class comes from the className argument of the call and is declared last, after
    // everything taken from settings and parameters.
    v.push_back({"Schuelerdaten.Klasse", "10/1", T});
    return v;
  }
};

TEST_F(ReportData, EveryFieldOfTheFortyFieldTableGetsItsBlockNamesValueAndType) {
  schoolSettings(schoolIniFile());
  std::optional<PrintTable> table = classTenOne();
  ASSERT_TRUE(table);
  // The values appended to the pupil belong to the columns that depend on the class's subjects:
  // two grades with their levels, and the text, grade and level of the verbal subject.
  Row pupil = erika();
  pupil.push_back({"D", Usual("gut")});
  pupil.push_back({"M", Usual("befriedigend")});
  pupil.push_back({"D_NIVEAU", Usual("G")});
  pupil.push_back({"M_NIVEAU", Usual("M")});
  // The two trailing blanks must survive: the text of a verbal subject is declared as it is
  // stored, whereas the character columns around it arrive without their padding.
  pupil.push_back({"BEM", Usual("Erika liest gern.  ")});
  pupil.push_back({"BEM_NOTE", Usual("2")});
  pupil.push_back({"BEM_NIVEAU", Usual("G")});
  record(table->path, pupil);
  ASSERT_TRUE(declare(table->path, "10/1"));

  // Forty columns give 46 variables: D and M each add a "Faecher." entry with the subject's name,
  // and SPRACHE1 to SPRACHE4 are each declared under both "Noten." and "Sonstiges.". Dates are
  // declared as day numbers: 2451544 is 01.01.2000, so 2451158, 386 days less, is 11.12.1998.
  std::vector<Decl> expected = {
      {"Schuelerdaten.BARCODE", "4711", T},       {"Schuelerdaten.ZUNAME_S", "Mustermann", T},
      {"Schuelerdaten.VORNAME_S", "Erika", T},    {"Schuelerdaten.GESCHLECHT", "w", T},
      {"Schuelerdaten.GEB_DATUM", "2451158", D},  {"Schuelerdaten.GEBURTSORT", "Testhausen", T},
      {"Sonstiges.RELUNTER", "ev", T},            {"Sonstiges.SCHNITT", "2.35", N},
      {"Sonstiges.LOB", "TRUE", L},               {"Sonstiges.PREIS", "FALSE", L},
      {"Sonstiges.ETHIK", "FALSE", L},            {"Kopfnoten.VERHALTEN", "gut", T},
      {"Kopfnoten.MITARBEIT", "sehr gut", T},     {"Noten.D", "gut", T},
      {"Faecher.D", "Deutsch", T},                {"Noten.M", "befriedigend", T},
      {"Faecher.M", "Mathematik", T},             {"Noten.D_NIVEAU", "G", T},
      {"Noten.M_NIVEAU", "M", T},                 {"Texte.BEM", "Erika liest gern.  ", T},
      {"Texte.BEM_NOTE", "2", T},                 {"Texte.BEM_NIVEAU", "G", T},
      {"Noten.SPRACHE1", "Englisch", T},          {"Sonstiges.SPRACHE1", "Englisch", T},
      {"Noten.SPRACHE2", "", T},                  {"Sonstiges.SPRACHE2", "", T},
      {"Noten.SPRACHE3", "", T},                  {"Sonstiges.SPRACHE3", "", T},
      {"Noten.SPRACHE4", "", T},                  {"Sonstiges.SPRACHE4", "", T},
      {"Sonstiges.GESPRAECH", "TRUE", L},         {"Sonstiges.BESTE_MSG", "", T},
      {"Sonstiges.PROJEKTDEZ", "1.5", N},         {"Sonstiges.SCHNITT_HS", "2.0", N},
      {"Sonstiges.RELU_ART", "1", N},             {"Sonstiges.SF_PAR16", "FALSE", L},
      {"Sonstiges.PRAESDEZ", "0.0", N},           {"Sonstiges.NIVEAU", "G", T},
      {"Sonstiges.NOTE", "2", T},                 {"Sonstiges.GMS_DATEN", "", T},
      {"Sonstiges.RELIGION_U", "evangelisch", T}, {"Sonstiges.WAHLPF", "", T},
      {"Sonstiges.PROFIL", "", T},                {"Sonstiges.GMS_ELT_N", "0", N},
      {"Sonstiges.Z_DATUM", "2451544", D},        {"Sonstiges.VORNAMEN_S", "Erika Maria", T}};
  // The fixed variables follow the table's columns. Their Zeugnisdatum 01.01.2000 is the same day
  // as Z_DATUM in the record.
  const std::vector<Decl> fixed = fixedOfTheFixture();
  expected.insert(expected.end(), fixed.begin(), fixed.end());
  EXPECT_EQ(variables(), expected);
  // In the variable form nothing may end up in the field list as well.
  EXPECT_TRUE(fields().empty());
}

TEST_F(ReportData, WithoutVerbalSubjectsSprache1IsAGradeTwiceAndShortSubjectListsStopTheSubjectNames) {
  // All four subjects are graded, so there is no verbal block between the grade levels and
  // SPRACHE1, and the edge between these two blocks is what is tested.
  std::optional<PrintTable> table =
      classTenOne({{11, "D", "N", "Deutsch", 1, 590, 10}, {12, "M", "N", "Mathematik", 2, 590, 10},
                   {14, "E", "N", "Englisch", 4, 590, 10}, {15, "Ku", "N", "Kunst", 5, 590, 10}});
  ASSERT_TRUE(table);
  record(table->path, erika());
  // Three names for four grade columns: only the first three non-memo fields from 14 on get one.
  SETGLOBAL(key::GLAFAECHER, Usual::makeArray({Usual("Deutsch"), Usual("Mathematik"), Usual("Englisch")}));
  ASSERT_TRUE(declare(table->path, "10/1"));
  // The calls are counted because a lookup by name cannot show a repeat: both declarations carry
  // the same name and the same value.
  int sprache1AsGrade = 0;
  for (const auto& call : job().calls()) {
    if (call.op == "defineVariable" && call.args.value(0) == "Noten.SPRACHE1") ++sprache1AsGrade;
  }
  EXPECT_EQ(sprache1AsGrade, 2);
  std::vector<std::string> subjectNames, texts;
  for (const Decl& d : variables()) {
    // rfind with start position 0 matches only at the beginning of the name, so it serves as a
    // test for the prefix.
    if (d.name.rfind("Faecher.", 0) == 0) subjectNames.push_back(d.name + "=" + d.value);
    if (d.name.rfind("Texte.", 0) == 0) texts.push_back(d.name);
  }
  // The fourth grade column, for "Ku", gets no subject name, as the list has run out. The shortage
  // ends the names only; the declaration as a whole still succeeds.
  EXPECT_EQ(subjectNames, (std::vector<std::string>{"Faecher.D=Deutsch", "Faecher.M=Mathematik", "Faecher.E=Englisch"}));
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(variable("Noten.SPRACHE1"), "Englisch");
  EXPECT_EQ(variable("Sonstiges.SPRACHE1"), "Englisch");
  // Columns behind the point where the names ran out are still declared. The column name is in
  // capitals although the subject was given as "Ku".
  EXPECT_EQ(variable("Noten.KU_NIVEAU"), "");
}

TEST_F(ReportData, ListFieldsTakeTheBareNamesAndTheFixedVariablesStayVariables) {
  schoolSettings(schoolIniFile());
  std::optional<PrintTable> table = classTenOne();
  ASSERT_TRUE(table);
  record(table->path, erika());
  ASSERT_TRUE(declare(table->path, "10/1", true));
  const std::vector<Decl> f = fields();
  // Each column appears once: the list form has neither the second SPRACHE entries nor the subject
  // names, so it is 40 here and not 46. The assertion also protects the access to f[39] below.
  ASSERT_EQ(f.size(), 40u);
  EXPECT_EQ(f[0], (Decl{"BARCODE", "4711", T}));
  EXPECT_EQ(f[4], (Decl{"GEB_DATUM", "2451158", D}));
  EXPECT_EQ(f[39], (Decl{"VORNAMEN_S", "Erika Maria", T}));
  EXPECT_EQ(variables(), fixedOfTheFixture());  // no prefixes, no "Faecher."
}

TEST_F(ReportData, TheTeacherEditionReadsTessaronIniAfreshOnEveryCallAndTempIsNotRead) {
  // Must be set before the declaration, as it decides which settings file is read. The school's
  // own file gets a different first line further down, so reading the wrong one would show.
  SETGLOBAL(key::LTESSARON, true);
  const std::string tessaron = dir("001") + "Tessaron.ini";
  schoolSettings(tessaron);
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Schulname_Zeile1", "nicht diese"));
  // [TEMP] as another workstation's print left it: never read for this print.
  for (const char* key : {"Klassenlehrer", "Klassenstufe", "Zentriert", "Wappen", "Fontname", "Fontsize"})
    ASSERT_TRUE(iniWriteString(tessaron, "TEMP", key, "99"));
  std::optional<PrintTable> table = classTenOne();
  ASSERT_TRUE(table);
  Row pupil = erika();
  // The appended entry decides over the date the pupil otherwise has. With an empty date in the
  // record the Zeugnisdatum has to come from the settings.
  pupil.push_back({"Z_DATUM", Usual(platform::Date())});
  record(table->path, pupil);
  ASSERT_TRUE(declare(table->path, "10/1"));
  // Without a report date in the record the setting stands.
  const std::vector<Decl> all = variables();
  // 46 variables from the columns and 38 fixed ones. The size is asserted first because the next
  // step counts back 38 from the end, which a shorter list would not allow.
  ASSERT_EQ(all.size(), 46u + 38u);
  const std::vector<Decl> fixed(all.end() - 38, all.end());
  // 20.07.2024 is the date of the settings file. All other values are those of the normal edition,
  // which also shows that none of the "99" entries in [TEMP] got in.
  EXPECT_EQ(fixed, fixedOfTheFixture("20.07.2024"));
  EXPECT_EQ(variable("Sonstiges.Z_DATUM"), "");
  // A change of the settings file is seen by the next call.
  ASSERT_TRUE(iniWriteString(tessaron, "Setup", "Schulname_Zeile1", "Neuer Name"));
  // The file uses the short key GM_S1 for what is declared as Sprachniveau.GM_Spanisch_1.
  ASSERT_TRUE(iniWriteString(tessaron, "Sprachniveau", "GM_S1", "A1"));
  ASSERT_TRUE(declare(table->path, "10/1"));
  EXPECT_EQ(variable("Sonstiges.Schulname_Zeile1"), "Neuer Name");
  EXPECT_EQ(variable("Sprachniveau.GM_Spanisch_1"), "A1");
}

TEST_F(ReportData, UnknownTypeLettersAndEmptyDatesDeclareEmptyValues) {
  std::optional<PrintTable> table = classTenOne();
  ASSERT_TRUE(table);
  Row pupil = erika();
  pupil.push_back({"GEB_DATUM", Usual(platform::Date())});
  record(table->path, pupil);
  // The table is opened here and not through declare, because declare takes the structure straight
  // from the table and leaves no chance to change it.
  platform::DBSERVER t(table->path, true, true);
  TableStructure s = structureOf(t);
  // Index 6 is the seventh column. The table itself is unchanged and still holds "ev" there, so
  // the empty value below comes from the unknown type letter alone.
  s.types[6] = 'X';  // RELUNTER
  job().beginVariables();
  ASSERT_TRUE(LLDEFINEDATA(job(), false, s, t, "10/1", parameters()));
  EXPECT_EQ(variable("Sonstiges.RELUNTER"), "");
  // Looks up the declaration itself to tell an empty date from one that was never declared: the
  // latter gives a null pointer. The type must stay that of a date even without a value.
  const Declared* date = job().declarations().find(platform::report::DeclKind::Variable, "Schuelerdaten.GEB_DATUM");
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->value, "");
  EXPECT_EQ(date->type, D);
}

TEST_F(ReportData, TablesThatAreNoPrintTablesAreRefusedAndLogged) {
  struct Case {
    const char* what;
    platform::DbStruct fields;
    const char* logged;
  };
  // Each table misses its limit by one: 19 columns where 20 are needed, and 25 columns of which
  // only 12, 13 and 14 have length 20 where four such columns are needed.
  platform::DbStruct nineteen, fewText;
  for (int i = 1; i <= 19; ++i) nineteen.push_back({"F" + std::to_string(i), 'C', 20, 0, ""});
  for (int i = 1; i <= 25; ++i) fewText.push_back({"F" + std::to_string(i), 'C', i >= 12 && i <= 14 ? 20 : 10, 0, ""});
  const Case cases[] = {{"19 fields", nineteen, "zu wenige Felder (19 statt mindestens 20)"},
                        {"three C 20 fields from 12 on", fewText, "weniger als vier Textfelder der Länge 20"}};
  for (const Case& c : cases) {
    // The number of columns goes into the name, giving Falsch19.dbf and Falsch25.dbf, so the
    // second table does not land on the first.
    const std::string path = data(std::string("Falsch") + std::to_string(c.fields.size()) + ".dbf");
    plain(path, c.fields, {{{"F1", Usual("x")}}});
    job().clearLog();
    EXPECT_FALSE(declare(path, "10/1")) << c.what;
    // The structure is checked before the first declaration, so a refused table leaves no
    // half-filled list behind.
    EXPECT_TRUE(variables().empty()) << c.what;
    EXPECT_NE(errorLog().find(c.logged), std::string::npos) << c.what << "\n" << errorLog();
  }
  // Arrays that are not the table's own are refused the same way.
  std::optional<PrintTable> table = classTenOne();
  ASSERT_TRUE(table);
  record(table->path, erika());
  platform::DBSERVER t(table->path, true, true);
  TableStructure s = structureOf(t);
  // One type letter fewer than the table has columns. The table is a proper print table, so only
  // the comparison with its own structure can refuse this call.
  s.types.pop_back();
  EXPECT_FALSE(LLDEFINEDATA(job(), false, s, t, "10/1", parameters()));
  EXPECT_NE(errorLog().find("die Feldlisten passen nicht zur Tabelle"), std::string::npos);
}

}  // namespace
}  // namespace mv
