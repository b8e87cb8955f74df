// The sample tables "Temp" of the designers and previews: the layouts by track and level, the blank
// cover-sheet table, the supplement sheets' table of the whole canon with its two sample pupils, the
// sample print values in [TEMP], the store keys, the deletion list and the refusal of a class "Temp".
#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "print_fixture.h"
#include "printing/sample_table.h"

namespace mv {

using platform::Usual;

namespace {

namespace fs = std::filesystem;
using mv::testing::Field;
using mv::testing::PrintTest;
using mv::testing::kPrintTableHead;
using mv::testing::strings;

// These eighteen columns follow the subject columns in a layout built by sampleLayout. NIVEAU and
// NOTE are fixed names here, so a subject with the short name "NOTE", like row 19 of the canon in
// SetUp, meets a column that already exists.
const std::vector<Field> kSampleTableTail = {
    {"Sprache1", 'C', 20, 0},  {"Sprache2", 'C', 20, 0},   {"Sprache3", 'C', 20, 0},   {"Sprache4", 'C', 20, 0},
    {"Gespraech", 'L', 1, 0},  {"Beste_Msg", 'C', 15, 0},  {"ProjektDez", 'N', 3, 1},  {"Schnitt_HS", 'N', 3, 1},
    {"Relu_Art", 'N', 1, 0},   {"SF_Par16", 'L', 1, 0},    {"PraesDez", 'N', 3, 1},    {"NIVEAU", 'C', 1, 0},
    {"NOTE", 'C', 3, 0},       {"GMS_Daten", 'C', 50, 0},  {"Religion_U", 'C', 80, 0}, {"WahlPF", 'C', 80, 0},
    {"Profil", 'C', 80, 0},    {"Z_Datum", 'D', 8, 0}};

// Puts the subject columns between the common head and the tail in the order given. The names are
// upper-cased because the tables' field names are compared in that form. With no subjects it gives
// the 31 fixed columns, 13 of the head and 18 of the tail.
std::vector<Field> sampleLayout(std::vector<Field> subjects) {
  std::vector<Field> all = kPrintTableHead;
  all.insert(all.end(), subjects.begin(), subjects.end());
  all.insert(all.end(), kSampleTableTail.begin(), kSampleTableTail.end());
  return mv::testing::upperNames(all);
}

class SampleTableTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    // Class 72 bears the name of the sample table in lower case, so its refusal also shows that
    // case does not matter.
    classes({{71, "7/1"}, {72, "temp"}});
    // The rows hold id, short name, kind, name, position, track and level. "bio"/"BIO" and "Ev
    // R"/"EvR" are pairs that become equal once case and blanks are ignored, and "E" is graded in
    // track 590 but verbal in 591.
    canon({{11, "D", "N", " Deutsch ", 1, 592, 9},
           {12, "B K", "", "Bildende Kunst", 2, 592, 9},
           {13, "Sp", "V", "Sport", 3, 592, 9},
           {14, "E", "N", "Englisch", 4, 590, 7},
           {15, "bio", "N", "Biologie", 5, 590, 7},
           {16, "BIO", "N", "Biologie", 5, 591, 8},
           {17, "Ev R", "N", "Ev. Religion", 6, 590, 7},
           {18, "EvR", "N", "Ev. Religion", 6, 591, 8},
           {19, "NOTE", "N", "Note", 7, 591, 8},
           {20, "E", "V", "Englisch", 8, 591, 8},
           {21, "Ma", "V", "Mathematik", 9, 591, 8}});
  }
  std::string temp() { return data("Temp.dbf"); }
  // Keeps repeated rows, so a build that appends to the list instead of replacing it shows up
  // here.
  std::vector<std::string> deletionList() { return texts(data("ToDelete.dbf"), "DATEI"); }
  std::vector<std::string> tempSection() { return section(dir("001") + "Merovista.ini", "TEMP"); }
};

TEST_F(SampleTableTest, TrackAndLevelGiveTheClassColumnsWithNarrowLevels) {
  // 0 and 0 stand for track 592, level 9; an empty TYP is graded, "B K" loses its blank.
  std::optional<PrintTable> table = CREATEZEUGDBF_DUMMY(0, 0);
  ASSERT_TRUE(table);
  // The graded subjects come first with their 20-character columns, then their one-character
  // levels. The verbal "Sp" follows as a memo with its own grade and level columns.
  EXPECT_EQ(fieldsOf(temp()), sampleLayout({{"D", 'C', 20, 0}, {"BK", 'C', 20, 0}, {"D_Niveau", 'C', 1, 0},
                                            {"BK_Niveau", 'C', 1, 0}, {"Sp", 'M', 10, 0}, {"Sp_Note", 'C', 3, 0},
                                            {"Sp_Niveau", 'C', 1, 0}}));
  {
    // The table is opened in a block of its own, so this server is gone before the remaining
    // checks run.
    platform::DBSERVER t(temp(), true, true);
    EXPECT_EQ(t.RECCOUNT(), 0);
    ASSERT_TRUE(t.ORDINFO("Bestand1"));
    EXPECT_EQ(t.ORDINFO("Bestand1")->keyExpr, "geschlecht+zuname_s+vorname_s");
    ASSERT_TRUE(t.ORDINFO("Bestand2"));
    EXPECT_EQ(t.ORDINFO("Bestand2")->keyExpr, "zuname_s+vorname_s");
  }
  // Four entries belong to two graded subjects and one verbal one; a layout without subjects has
  // two, as the next test shows.
  EXPECT_EQ(strings(GETGLOBAL(key::GLPOSITION)), (std::vector<std::string>{".T.", ".T.", ".T.", ".T."}));
  // The canon stores " Deutsch " with blanks around it, so this also checks that the names are
  // trimmed.
  EXPECT_EQ(strings(GETGLOBAL(key::GLAFAECHER)), (std::vector<std::string>{"Deutsch", "Bildende Kunst"}));
  // Must hold before at(0) is read below. "Sp" is the one verbal subject of 592/9, kept as its id
  // and short name.
  ASSERT_EQ(GETGLOBAL(key::GLMEMOTEXT).asArray()->size(), 1u);
  EXPECT_EQ(strings(GETGLOBAL(key::GLMEMOTEXT).asArray()->at(0)), (std::vector<std::string>{"13", "Sp"}));
  // The level and track are the ones put in for 0 and 0, not the zeros that were passed.
  EXPECT_EQ(table->parameters, (PrintParameters{"Lehrer Lämpel", 9, 592, true, true}));
  EXPECT_EQ(deletionList(), (std::vector<std::string>{"Temp.dbf", "Temp.cdx", "Temp.fpt"}));
}

TEST_F(SampleTableTest, OneValueOtherThanZeroIsTakenAsItIs) {
  // The replacement needs both values to be zero. Track 0 with level 9 stays as given, matches no
  // row of the canon and so gives a table without subject columns.
  ASSERT_TRUE(CREATEZEUGDBF_DUMMY(0, 9));
  EXPECT_EQ(fieldsOf(temp()), sampleLayout({}));
  EXPECT_EQ(strings(GETGLOBAL(key::GLPOSITION)).size(), 2u);
  ASSERT_TRUE(CREATEZEUGDBF_DUMMY(590, 7));
  EXPECT_EQ(fieldsOf(temp()), sampleLayout({{"E", 'C', 20, 0}, {"bio", 'C', 20, 0}, {"EvR", 'C', 20, 0},
                                            {"E_Niveau", 'C', 1, 0}, {"bio_Niveau", 'C', 1, 0},
                                            {"EvR_Niveau", 'C', 1, 0}}));
}

TEST_F(SampleTableTest, BlankCoverTableHasTheThirtyOneFixedFieldsAndSampleValues) {
  // A class print table and its [TEMP] keys before: the blank build replaces only three keys and
  // empties the subject lists.
  ASSERT_TRUE(CREATEZEUGDBF_DUMMY(590, 7));
  // These two keys are planted by hand so that the check of the section below can show that the
  // blank build leaves them alone.
  iniWriteString(editionIniFile(), "TEMP", "Klassenstufe", "7");
  iniWriteString(editionIniFile(), "TEMP", "BildungsgangID", "590");
  // The 590/7 build has already entered its files, so the list is removed to leave just the rows
  // of the blank builds.
  fs::remove(data("ToDelete.dbf"));
  std::optional<PrintTable> table = CREATEZEUGDBF_DUMMY2();
  ASSERT_TRUE(table);
  EXPECT_EQ(fieldsOf(temp()), sampleLayout({}));
  EXPECT_EQ(fieldsOf(temp()).size(), 31u);
  // Without a verbal subject there is no memo column, hence no memo file. The deletion list names
  // "Temp.fpt" all the same.
  EXPECT_FALSE(fs::exists(data("Temp.fpt")));
  EXPECT_EQ(platform::DBSERVER(temp(), true, true).RECCOUNT(), 0);
  EXPECT_EQ(tempSection(), (std::vector<std::string>{"Klassenlehrer=Lehrer Lämpel", "Zentriert=1", "Wappen=1",
                                                     "Klassenstufe=7", "BildungsgangID=590"}));
  EXPECT_EQ(strings(GETGLOBAL(key::GLPOSITION)), (std::vector<std::string>{".T.", ".T."}));
  EXPECT_TRUE(GETGLOBAL(key::GLMEMOTEXT).asArray()->empty());
  // The 590/7 build before had three graded subjects, so an empty list here means it was cleared
  // and not merely never filled.
  EXPECT_TRUE(GETGLOBAL(key::GLAFAECHER).asArray()->empty());
  // The list was created again; a second build appends its three rows once more.
  ASSERT_TRUE(CREATEZEUGDBF_DUMMY2());
  EXPECT_EQ(deletionList(),
            (std::vector<std::string>{"Temp.dbf", "Temp.cdx", "Temp.fpt", "Temp.dbf", "Temp.cdx", "Temp.fpt"}));
}

TEST_F(SampleTableTest, SupplementTableTakesEveryCanonNameOnceAndTwoSamplePupils) {
  // The second run meets the table of the first. Two pupils and one set of columns afterwards show
  // that it is rebuilt and not extended.
  for (int run = 0; run < 2; ++run) ASSERT_TRUE(CREATEZEUGDBF_BEIBLATT());
  // Order "Dummy" (upper-cased short name, "B K" before "BIO"): graded first, then verbal; "Ev R"/"EvR", "bio"/"BIO",
  // "NOTE" and the verbal "E" of another track give no second column.
  std::vector<Field> expected = {
      {"Barcode", 'C', 8, 0},    {"Zuname_s", 'C', 50, 0},  {"Vorname_s", 'C', 100, 0}, {"Geschlecht", 'C', 1, 0},
      {"Geb_Datum", 'D', 8, 0},  {"Geburtsort", 'C', 100, 0}, {"RelUnter", 'C', 20, 0}, {"Schnitt", 'N', 5, 2},
      {"Lob", 'L', 1, 0},        {"Preis", 'L', 1, 0},      {"Ethik", 'L', 1, 0},       {"Gespraech", 'L', 1, 0},
      {"Beste_Msg", 'C', 15, 0}, {"ProjektDez", 'N', 3, 1}, {"Schnitt_HS", 'N', 3, 1},  {"Relu_Art", 'N', 1, 0},
      {"SF_Par16", 'L', 1, 0},   {"PraesDez", 'N', 3, 1},   {"NIVEAU", 'C', 1, 0},      {"NOTE", 'C', 3, 0},
      {"GMS_Daten", 'C', 50, 0}, {"Religion_U", 'C', 80, 0}, {"WahlPF", 'C', 80, 0},    {"Profil", 'C', 80, 0},
      {"Z_Datum", 'D', 8, 0},    {"Sprache1", 'C', 21, 0},  {"Sprache2", 'C', 21, 0},   {"Sprache3", 'C', 21, 0},
      {"Sprache4", 'C', 21, 0},  {"Verhalten", 'C', 20, 0}, {"Mitarbeit", 'C', 20, 0},
      {"BK", 'C', 20, 0},        {"bio", 'C', 20, 0},       {"D", 'C', 20, 0},          {"E", 'C', 20, 0},
      {"EvR", 'C', 20, 0},       {"Ma", 'M', 10, 0},        {"Sp", 'M', 10, 0}};
  // Compared in upper case, so this proves one column for "bio" and "BIO" but not which spelling
  // was taken.
  EXPECT_EQ(fieldsOf(temp()), mv::testing::upperNames(expected));
  EXPECT_EQ(texts(temp(), "ZUNAME_S"), (std::vector<std::string>{"Mustermann", "Musterfrau"}));
  EXPECT_EQ(texts(temp(), "VORNAME_S"), (std::vector<std::string>{"Max", "Susi"}));
  EXPECT_EQ(texts(temp(), "GEBURTSORT"), (std::vector<std::string>{"Testhausen", "Testhausen"}));
  const std::vector<Usual> born = column(temp(), "GEB_DATUM");
  ASSERT_EQ(born.size(), 2u);
  EXPECT_EQ(born[0].asDate(), mv::testing::ymd(1999, 10, 10));
  EXPECT_EQ(born[1].asDate(), mv::testing::ymd(1999, 10, 11));
  // Unlike the two other sample builds, this one enters nothing in the deletion list.
  EXPECT_FALSE(fs::exists(data("ToDelete.dbf")));
}

TEST_F(SampleTableTest, AClassNamedTempIsRefusedAndTheSampleStays) {
  // Builds a sample table first, so that there is a layout the refused call could have
  // overwritten.
  ASSERT_TRUE(CREATEZEUGDBF_DUMMY(0, 0));
  const auto before = fieldsOf(temp());
  // The answer is queued before the call because the message box appears inside it.
  boxes().reply(platform::gui::BOXREPLYOKAY);
  EXPECT_FALSE(CREATEZEUGDBF(72));
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].caption, "Hinweis");
  EXPECT_EQ(fieldsOf(temp()), before);
}

}  // namespace
}  // namespace mv
