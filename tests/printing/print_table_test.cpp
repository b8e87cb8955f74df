// The report-card print table as built: field layout (name, type, width, decimals), files and orders,
// print parameters in [TEMP] and in memory, the settings-store keys, the deletion list, the canon
// cases that need sound names and pairing, and the refusals that leave everything as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "print_fixture.h"

namespace mv::testing {

using platform::Usual;

namespace {

namespace fs = std::filesystem;
using mv::testing::Field;
using mv::testing::PrintTest;
using mv::testing::kPrintTableHead;
using mv::testing::strings;
using mv::testing::readFile;
using mv::testing::writeFile;
using mv::testing::Subject;
using namespace platform::gui;

// The fixed head and tail as the format fixes them.
const std::vector<Field> kPrintTableTail = {
    {"Sprache1", 'C', 20, 0},  {"Sprache2", 'C', 20, 0},   {"Sprache3", 'C', 20, 0},   {"Sprache4", 'C', 20, 0},
    {"Gespraech", 'L', 1, 0},  {"Beste_Msg", 'C', 15, 0},  {"ProjektDez", 'N', 3, 1},  {"Schnitt_HS", 'N', 3, 1},
    {"Relu_Art", 'N', 1, 0},   {"SF_Par16", 'L', 1, 0},    {"PraesDez", 'N', 3, 1},    {"NIVEAU", 'C', 1, 0},
    {"NOTE", 'C', 3, 0},       {"GMS_Daten", 'C', 50, 0},  {"Religion_U", 'C', 80, 0}, {"WahlPF", 'C', 80, 0},
    {"Profil", 'C', 80, 0},    {"GMS_Elt_N", 'N', 1, 0},   {"Z_Datum", 'D', 8, 0},     {"Vornamen_S", 'C', 240, 0}};

// Puts the subject columns between the 13 head fields and the 20 tail fields, so a canon without
// subjects gives 33. The names go to upper case because the expectations are written in mixed
// case, while the built table carries "D_NIVEAU" for "D_Niveau".
std::vector<Field> layout(std::vector<Field> subjects) {
  std::vector<Field> all = kPrintTableHead;
  all.insert(all.end(), subjects.begin(), subjects.end());
  all.insert(all.end(), kPrintTableTail.begin(), kPrintTableTail.end());
  return mv::testing::upperNames(all);
}

// Shared start for the table tests: class 71 is "7/1" and class 101 is "10.1" in grade 10. A test
// that needs other classes declares DBKLASSEN again after this SetUp.
class PrintTableTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    classes({{71, "7/1"}, {101, "10.1", 10}});
  }
  // Gives the DATEI values in record order, so a test can check the order of the entries and
  // repeated names as well.
  std::vector<std::string> deletionList() { return texts(data("ToDelete.dbf"), "DATEI"); }
};

TEST_F(PrintTableTest, TwoGradedAndOneVerbalSubjectGiveTheFortyFieldsInTheirBlocks) {
  // Class 71 is in grade 7 of track 590. English is entered for grade 8 and Kunst for track 591,
  // so neither may give a column. The blanks around "Deutsch" are there to show that the full name
  // is trimmed on its way into GLAFAECHER.
  canon({{11, "D", "N", " Deutsch ", 1}, {12, "M", "N", "Mathematik", 2}, {13, "Sp", "V", "Sport", 3},
         {14, "E", "N", "Englisch", 4, 590, 8}, {15, "Ku", "N", "Kunst", 5, 591, 7}});
  std::optional<PrintTable> table = CREATEZEUGDBF(71);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->baseName, "7_1");
  EXPECT_EQ(table->className, "7/1");
  EXPECT_EQ(table->path, data("7_1.dbf"));
  EXPECT_TRUE(table->held());
  // Graded subjects come first as one block of grade columns and one block of level columns. The
  // verbal subject follows with its memo, note and level together. That is 13 + 7 + 20 = 40
  // fields.
  EXPECT_EQ(fieldsOf(data("7_1.dbf")),
            layout({{"D", 'C', 20, 0}, {"M", 'C', 20, 0}, {"D_Niveau", 'C', 3, 0}, {"M_Niveau", 'C', 3, 0},
                    {"Sp", 'M', 10, 0}, {"Sp_Note", 'C', 3, 0}, {"Sp_Niveau", 'C', 3, 0}}));
  // The four positions match the four entries of GLPOSITION below. The table is opened a second
  // time here while the returned PrintTable still holds it, so the hold has to allow other
  // readers.
  EXPECT_EQ(gradePositions(platform::DBSERVER(data("7_1.dbf"), true, true).DBSTRUCT()), 4);
  for (const char* f : {"7_1.dbf", "7_1.fpt", "7_1.cdx"}) EXPECT_TRUE(fs::exists(data(f))) << f;
  {
    platform::DBSERVER t(data("7_1.dbf"), true, true);
    EXPECT_EQ(t.RECCOUNT(), 0);
    EXPECT_TRUE(fs::exists(data("7_1.cdx")));
    // ORDINFO gives an optional, so both results are asserted before they are dereferenced. The
    // keys join fixed-width fields: the surname takes 50 characters, so the forename starts after
    // 51 characters in Bestand1 and after 50 in Bestand2, however short the surname is.
    auto b1 = t.ORDINFO("Bestand1");
    auto b2 = t.ORDINFO("Bestand2");
    ASSERT_TRUE(b1);
    ASSERT_TRUE(b2);
    EXPECT_EQ(b1->keyExpr, "geschlecht+zuname_s+vorname_s");
    EXPECT_EQ(b2->keyExpr, "zuname_s+vorname_s");
  }
  // The print parameters, in memory and in [TEMP] in their order.
  EXPECT_EQ(table->parameters, (PrintParameters{"Lämpel", 7, 590, true, false}));
  // The section is compared as a list, so the order of the lines counts too. The two flags are
  // stored as digits: true in memory is "Zentriert=1", false is "Wappen=0".
  EXPECT_EQ(section(dir("001") + "Merovista.ini", "TEMP"),
            (std::vector<std::string>{"Klassenlehrer=Lämpel", "Klassenstufe=7", "BildungsgangID=590", "Zentriert=1",
                                      "Wappen=0"}));
  EXPECT_EQ(strings(GETGLOBAL(key::GLPOSITION)), (std::vector<std::string>{".T.", ".T.", ".T.", ".T."}));
  // Holds the trimmed full names of the graded subjects; Sport is verbal and goes to GLMEMOTEXT
  // instead.
  EXPECT_EQ(strings(GETGLOBAL(key::GLAFAECHER)), (std::vector<std::string>{"Deutsch", "Mathematik"}));
  Usual memo = GETGLOBAL(key::GLMEMOTEXT);
  ASSERT_TRUE(memo.isArray());
  ASSERT_EQ(memo.asArray()->size(), 1u);
  // Each verbal subject is an array of its own inside GLMEMOTEXT, here the subject number as text
  // and the short name.
  EXPECT_EQ(strings(memo.asArray()->at(0)), (std::vector<std::string>{"13", "Sp"}));
  // The names are listed without their folder, and the index and memo files are named beside the
  // table so that all three can be removed.
  EXPECT_EQ(deletionList(), (std::vector<std::string>{"7_1.dbf", "7_1.cdx", "7_1.fpt"}));
  EXPECT_EQ(fieldsOf(data("ToDelete.dbf")), (std::vector<Field>{{"DATEI", 'C', 50, 0}}));
  // No short name had to be changed to become a field name, so there is nothing to note.
  EXPECT_TRUE(table->layout.notes.empty());
}

TEST_F(PrintTableTest, OutsideReaderSeesTheSameFields) {
  MV_REQUIRE_TOOL(mv::testing::haveDbfread(), "python3-dbfread");
  canon({{11, "D", "N", "Deutsch", 1}, {13, "Sp", "V", "Sport", 3}});
  ASSERT_TRUE(CREATEZEUGDBF(71));
  // The dump is compared as one text, so a change in the order, name, type, width or decimals of a
  // field fails here. A new table has no records, so the field list is the whole output; the dump
  // of ToDelete.dbf below has one more line per record.
  EXPECT_EQ(mv::testing::dbfDump(data("7_1.dbf")),
            "[[\"BARCODE\", \"C\", 8, 0], [\"ZUNAME_S\", \"C\", 50, 0], [\"VORNAME_S\", \"C\", 100, 0], "
            "[\"GESCHLECHT\", \"C\", 1, 0], [\"GEB_DATUM\", \"D\", 8, 0], [\"GEBURTSORT\", \"C\", 100, 0], "
            "[\"RELUNTER\", \"C\", 20, 0], [\"SCHNITT\", \"N\", 5, 2], [\"LOB\", \"L\", 1, 0], [\"PREIS\", \"L\", 1, 0], "
            "[\"ETHIK\", \"L\", 1, 0], [\"VERHALTEN\", \"C\", 20, 0], [\"MITARBEIT\", \"C\", 20, 0], "
            "[\"D\", \"C\", 20, 0], [\"D_NIVEAU\", \"C\", 3, 0], [\"SP\", \"M\", 10, 0], [\"SP_NOTE\", \"C\", 3, 0], "
            "[\"SP_NIVEAU\", \"C\", 3, 0], [\"SPRACHE1\", \"C\", 20, 0], [\"SPRACHE2\", \"C\", 20, 0], "
            "[\"SPRACHE3\", \"C\", 20, 0], [\"SPRACHE4\", \"C\", 20, 0], [\"GESPRAECH\", \"L\", 1, 0], "
            "[\"BESTE_MSG\", \"C\", 15, 0], [\"PROJEKTDEZ\", \"N\", 3, 1], [\"SCHNITT_HS\", \"N\", 3, 1], "
            "[\"RELU_ART\", \"N\", 1, 0], [\"SF_PAR16\", \"L\", 1, 0], [\"PRAESDEZ\", \"N\", 3, 1], "
            "[\"NIVEAU\", \"C\", 1, 0], [\"NOTE\", \"C\", 3, 0], [\"GMS_DATEN\", \"C\", 50, 0], "
            "[\"RELIGION_U\", \"C\", 80, 0], [\"WAHLPF\", \"C\", 80, 0], [\"PROFIL\", \"C\", 80, 0], "
            "[\"GMS_ELT_N\", \"N\", 1, 0], [\"Z_DATUM\", \"D\", 8, 0], [\"VORNAMEN_S\", \"C\", 240, 0]]\n");
  EXPECT_EQ(mv::testing::dbfDump(data("ToDelete.dbf")),
            "[[\"DATEI\", \"C\", 50, 0]]\n[\"7_1.dbf\"]\n[\"7_1.cdx\"]\n[\"7_1.fpt\"]\n");
}

TEST_F(PrintTableTest, ACanonWithoutSubjectsGivesTheFixedFieldsOnly) {
  // The one subject belongs to grade 8 and class 71 is in grade 7, so the canon has a row but none
  // for this class.
  canon({{14, "E", "N", "Englisch", 4, 590, 8}});
  std::optional<PrintTable> table = CREATEZEUGDBF(71);
  ASSERT_TRUE(table);
  EXPECT_EQ(fieldsOf(data("7_1.dbf")), layout({}));
  // Two positions remain without any subject, against four with two graded subjects in the first
  // test.
  EXPECT_EQ(strings(GETGLOBAL(key::GLPOSITION)).size(), 2u);
  // With no subjects both keys still hold an array, an empty one, and not nil as after a refused
  // build.
  EXPECT_TRUE(GETGLOBAL(key::GLMEMOTEXT).asArray()->empty());
  EXPECT_TRUE(GETGLOBAL(key::GLAFAECHER).asArray()->empty());
}

// The canon cases that need sound names and pairing: each row a canon, the subject columns expected
// between head and tail, and the notes that say what was changed.
TEST_F(PrintTableTest, CanonCasesGetSoundFieldNames) {
  struct Case {
    const char* what;
    std::vector<Subject> canon;
    std::vector<Field> columns;
    std::vector<std::string> notes;
  };
  // Field names hold at most 10 characters. "Geschichte_Niveau" is cut to "Geschichte", which the
  // grade column already has, so its last character gives way to a digit: "Geschicht1". "Profil"
  // clashes with a tail field and has room for the digit: "Profil1". Its level column is still
  // formed from the short name, as "Profil_Niv". A cut or a dropped blank alone gives no note; a
  // clash or a replaced character does. The notes follow the column order, so Profil comes before
  // Geschichte_Niveau.
  const Case cases[] = {
      {"a TYP other than N and V is graded",
       {{1, "D", "N", "Deutsch", 1}, {2, "Ku", "X", "Kunst", 2}, {3, "Mu", "", "Musik", 3}},
       {{"D", 'C', 20, 0}, {"Ku", 'C', 20, 0}, {"Mu", 'C', 20, 0}, {"D_Niveau", 'C', 3, 0}, {"Ku_Niveau", 'C', 3, 0},
        {"Mu_Niveau", 'C', 3, 0}},
       {}},
      {"blanks go, names collide after the cut and with fixed fields",
       {{1, "Ev R", "N", "Ev. Religion", 1}, {2, "Geschichte", "N", "Geschichte", 2}, {3, "Profil", "N", "Profil", 3},
        {4, "Mu/Kü", "V", "Musik", 4}},
       {{"EvR", 'C', 20, 0}, {"Geschichte", 'C', 20, 0}, {"Profil1", 'C', 20, 0}, {"EvR_Niveau", 'C', 3, 0},
        {"Geschicht1", 'C', 3, 0}, {"Profil_Niv", 'C', 3, 0}, {"Mu_Kue", 'M', 10, 0}, {"Mu_Kue_Not", 'C', 3, 0},
        {"Mu_Kue_Niv", 'C', 3, 0}},
       {"Spalte \"Profil\": der Feldname Profil ist schon vergeben, die Spalte heißt Profil1.",
        "Spalte \"Geschichte_Niveau\": der Feldname Geschichte ist schon vergeben, die Spalte heißt Geschicht1.",
        "Spalte \"Mu/Kü\": als Feldname Mu_Kue angelegt.", "Spalte \"Mu/Kü_Note\": als Feldname Mu_Kue_Not angelegt.",
        "Spalte \"Mu/Kü_Niveau\": als Feldname Mu_Kue_Niv angelegt."}},
      {"an eight-character verbal short name",
       {{1, "Religion", "V", "Religion", 1}},
       {{"Religion", 'M', 10, 0}, {"Religion_N", 'C', 3, 0}, {"Religion_1", 'C', 3, 0}},
       {"Spalte \"Religion_Niveau\": der Feldname Religion_N ist schon vergeben, die Spalte heißt Religion_1."}},
      {"NOTE_NR 49 names no grade field",
       {{1, "Inf", "N", "Informatik", 49}},
       {{"Inf", 'C', 20, 0}, {"Inf_Niveau", 'C', 3, 0}},
       {"Fach Inf: die Notennummer 49 nennt kein Notenfeld der Schülertabelle, die Spalte bleibt leer."}},
  };
  // All cases build the same class, so each one also replaces the table of the case before. A
  // subject left over from an earlier canon would show up as an extra column.
  for (const Case& c : cases) {
    canon(c.canon);
    std::optional<PrintTable> table = CREATEZEUGDBF(71);
    ASSERT_TRUE(table) << c.what;
    EXPECT_EQ(fieldsOf(data("7_1.dbf")), layout(c.columns)) << c.what;
    std::vector<std::string> notes = table->layout.notes;
    EXPECT_EQ(notes, c.notes) << c.what;
  }
}

TEST_F(PrintTableTest, ClassNamesGiveTheBaseNames) {
  // The subjects are entered for grade 10 because class 101 is in that grade; with the values used
  // for class 71 they would not belong to it.
  canon({{11, "D", "N", "Deutsch", 1, 590, 10}, {13, "Sp", "V", "Sport", 3, 590, 10}});
  std::optional<PrintTable> table = CREATEZEUGDBF(101);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->baseName, "10_1");
  for (const char* f : {"10_1.dbf", "10_1.fpt", "10_1.cdx"}) EXPECT_TRUE(fs::exists(data(f))) << f;
  // Outer blanks are dropped, and each of the ten separators becomes one underscore. The dot is
  // among them, which is why "10.1" gives "10_1".
  EXPECT_EQ(printTableBaseName(" a.b/c\\d'e:f*g\"h<i>j|k "), "a_b_c_d_e_f_g_h_i_j_k");
}

TEST_F(PrintTableTest, BuildingTwiceReplacesTheTableAndListsItAgain) {
  canon({{11, "D", "N", "Deutsch", 1}});
  ASSERT_TRUE(CREATEZEUGDBF(71));
  {
    // The record makes the later count of 0 meaningful: it shows that the table was made anew and
    // not kept. The block closes this server before the second build has to replace the file.
    platform::DBSERVER t(data("7_1.dbf"), true);
    ASSERT_TRUE(t.APPEND());
    t.FIELDPUT("Barcode", Usual("0000001"));
  }
  std::optional<PrintTable> again = CREATEZEUGDBF(71);  // the earlier build's hold is ended first
  ASSERT_TRUE(again);
  EXPECT_EQ(platform::DBSERVER(data("7_1.dbf"), true, true).RECCOUNT(), 0);
  // Entries are appended without a check for duplicates, so two builds of one class leave six
  // records.
  EXPECT_EQ(deletionList(), (std::vector<std::string>{"7_1.dbf", "7_1.cdx", "7_1.fpt", "7_1.dbf", "7_1.cdx",
                                                      "7_1.fpt"}));
}

TEST_F(PrintTableTest, TeacherEditionWritesTheParametersIntoItsOwnSettingsFile) {
  canon({});
  // The flag has to be set before the build, since it decides which settings file receives [TEMP].
  SETGLOBAL(key::LTESSARON, Usual(true));
  ASSERT_TRUE(CREATEZEUGDBF(71));
  EXPECT_EQ(section(dir("001") + "Tessaron.ini", "TEMP").size(), 5u);
  EXPECT_FALSE(fs::exists(dir("001") + "Merovista.ini"));
}

TEST_F(PrintTableTest, RefusedBuildsWriteAndDeleteNothing) {
  canon({{11, "D", "N", "Deutsch", 1}});
  // The value 999 is a marker: a build that got as far as the parameters would replace it with the
  // five lines of the class.
  writeFile(dir("001") + "Merovista.ini", "[TEMP]\r\nBildungsgangID=999\r\n");
  pupils({{{"BARCODE", Usual("0000001")}, {"ID_KLASSE", Usual(int64_t{71})}}});
  const std::string pupilTable = readFile(schueler());
  // A table of the data folder that is no print table, under a class's name.
  plain(data("Extra.dbf"), {{"KEY", 'C', 5, 0}}, {{{"KEY", Usual("x")}}});
  // "Schueler" would overwrite the pupil table and "Extra" a table with foreign fields. "todelete"
  // is refused although no ToDelete.dbf exists yet, so the name alone decides there, in any letter
  // case. Number 4711 has no row at all.
  declared("DBKLASSEN", klassen(), {{{"ID_KLASSE", Usual(int64_t{8})}, {"KLASSE", Usual("Extra")}},
                                    {{"ID_KLASSE", Usual(int64_t{5})}, {"KLASSE", Usual("Schueler")}},
                                    {{"ID_KLASSE", Usual(int64_t{7})}, {"KLASSE", Usual("todelete")}},
                                    {{"ID_KLASSE", Usual(int64_t{6})}, {"KLASSE", Usual("  ")}}});
  const std::string extra = readFile(data("Extra.dbf"));
  // A null text means that the wording is not compared for that case; the result and the caption
  // still are.
  struct Case { int64_t id; BuildResult result; const char* caption; const char* text; };
  const Case cases[] = {
      {5, BuildResult::ReservedName, "Hinweis",
       "Die Klasse Schueler kann nicht gedruckt werden: ihre Drucktabelle hieße Schueler.dbf wie eine Tabelle des "
       "Datenverzeichnisses, die dabei ersetzt würde.\r\nBitte geben Sie der Klasse einen anderen Namen."},
      {7, BuildResult::ReservedName, "Hinweis", nullptr},
      {8, BuildResult::ReservedName, "Hinweis", nullptr},
      {6, BuildResult::NoName, "Hinweis", "Die gewählte Klasse hat keinen Namen und kann nicht gedruckt werden."},
      {4711, BuildResult::UnknownClass, "Info", "Die gewählte Klasse (Nummer 4711) gibt es nicht mehr."},
  };
  for (const Case& c : cases) {
    // The inner function is asked first for the reason as a result code. CREATEZEUGDBF then runs
    // for the same class and has to give no table and show the reason in a box, for which the
    // reply is queued beforehand.
    EXPECT_EQ(buildPrintTable(c.id, PrintTableKind::ReportCard).result, c.result) << c.id;
    boxes().reply(BOXREPLYOKAY);
    EXPECT_FALSE(CREATEZEUGDBF(c.id)) << c.id;
    ASSERT_FALSE(boxes().shown().empty());
    EXPECT_EQ(boxes().shown().back().caption.toStdString(), c.caption) << c.id;
    if (c.text) {
      EXPECT_EQ(boxes().shown().back().text.toStdString(), c.text) << c.id;
    }
  }
  // Whole files are compared byte by byte, so even a rewritten header in the pupil table or in
  // Extra.dbf would be noticed.
  EXPECT_EQ(readFile(schueler()), pupilTable);
  EXPECT_EQ(readFile(data("Extra.dbf")), extra);
  EXPECT_FALSE(fs::exists(data("ToDelete.dbf")));
  EXPECT_EQ(section(dir("001") + "Merovista.ini", "TEMP"), (std::vector<std::string>{"BildungsgangID=999"}));
  EXPECT_TRUE(GETGLOBAL(key::GLPOSITION).isNil());
}

TEST_F(PrintTableTest, AnEmptyClassTableIsToldAndNothingIsBuilt) {
  // The "*" entry marks the record as deleted. The table therefore has a record but no class, and
  // has to be treated as empty and not as lacking number 71.
  declared("DBKLASSEN", klassen(), {{{"ID_KLASSE", Usual(int64_t{71})}, {"KLASSE", Usual("7/1")}, {"*", Usual(true)}}});
  canon({{11, "D", "N", "Deutsch", 1}});
  boxes().reply(BOXREPLYOKAY);
  EXPECT_FALSE(CREATEZEUGDBF(71));
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].caption, "Info");
  EXPECT_EQ(boxes().shown()[0].icon, BoxIcon::Information);
  EXPECT_EQ(boxes().shown()[0].text.toStdString(), "Es wurden noch keine Klassen aus VELMARKISTE eingelesen!");
  EXPECT_FALSE(fs::exists(data("7_1.dbf")));
  EXPECT_FALSE(fs::exists(data("ToDelete.dbf")));
  EXPECT_FALSE(fs::exists(dir("001") + "Merovista.ini"));
  EXPECT_TRUE(GETGLOBAL(key::GLPOSITION).isNil());
}

TEST_F(PrintTableTest, AnEarlierPrintTableOfTheClassIsReplacedButAForeignTableIsNot) {
  canon({{11, "D", "N", "Deutsch", 1}});
  // A print table left by an earlier run, in other letter case and not listed.
  ASSERT_TRUE(platform::DBSERVER::DBCREATE(data("7_1.DBF"), {{"BARCODE", 'C', 8, 0}, {"ZUNAME_S", 'C', 50, 0},
                                                              {"VORNAME_S", 'C', 100, 0}, {"ALT", 'C', 1, 0}}));
  std::optional<PrintTable> table = CREATEZEUGDBF(71);
  ASSERT_TRUE(table);
  // 33 fixed fields plus D and D_Niveau.
  EXPECT_EQ(fieldsOf(table->path).size(), 35u);
  int dbfs = 0;
  for (const auto& e : fs::directory_iterator(dir("001/MRVDaten")))
    if (platform::UPPER(e.path().filename().string()) == "7_1.DBF") ++dbfs;
  EXPECT_EQ(dbfs, 1);
}

}  // namespace
}  // namespace mv::testing
