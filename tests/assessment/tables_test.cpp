// The two assessment tables as declared: fields, captions, help contexts, index lists and defaults of
// "Beurteilung.dbf" and "Beurteilung_S.dbf"; how the table classes open them; the structure check
// rebuilding a table of another layout and an index of another key; the table check creating missing
// files empty. (The reorganisation's pack of the tick table is tested with the reorganisation.)
#include <filesystem>

#include "assessment_fixture.h"
#include "data/order_port.h"
#include "data/tables.h"
#include "datacheck/structure_check.h"

namespace mv::testing {
namespace {

// One expected field of a table. There is no column for decimals because expectFields demands 0
// for every field.
struct FieldRow {
  const char* name;
  char type;
  int length;
  const char* caption;
};

// Expected fields of the catalogue table in declared order, which counts because expectFields
// compares position by position. A caption is the field name with a blank for the underscore and
// only the first letter of each word large: "BGANG_ID" becomes "Bgang Id".
const FieldRow kCatalogue[] = {
    {"BGANG_ID", 'N', 8, "Bgang Id"}, {"R_ID", 'C', 2, "R Id"},      {"RUBRIK", 'C', 50, "Rubrik"},
    {"RANG", 'C', 2, "Rang"},         {"RTEXT", 'C', 150, "Rtext"},  {"CHECK1", 'L', 1, "Check1"},
    {"CHECK2", 'L', 1, "Check2"},     {"CHECK3", 'L', 1, "Check3"},  {"CHECK4", 'L', 1, "Check4"},
};
// Expected fields of the tick table. They serve twice: against the declaration, and against the
// layout read back from the file after the structure check has rebuilt it, so a changed
// declaration needs its change here once.
const FieldRow kTicks[] = {
    {"BARCODE", 'C', 7, "Barcode"}, {"ZUNAME_S", 'C', 50, "Zuname S"}, {"VORNAME_S", 'C', 10, "Vorname S"},
    {"KLASSE", 'C', 28, "Klasse"},  {"R_ID", 'C', 2, "R Id"},          {"RANG", 'C', 2, "Rang"},
    {"CHECK1", 'L', 1, "Check1"},   {"CHECK2", 'L', 1, "Check2"},      {"CHECK3", 'L', 1, "Check3"},
    {"CHECK4", 'L', 1, "Check4"},
};

// Compares a declaration with its expected rows. Help context and spec class are built from the
// name: for RANG in the catalogue they are "dbBeurteilung_vo_RANG" and "DBBEURTEILUNG_VO_RANG".
// The two prefixes differ in case, so both are passed in.
void expectFields(const FieldDesc& desc, const FieldRow* rows, size_t count, const std::string& prefix,
                  const std::string& cls) {
  // Guards the indexing below: with another count the helper returns here. An ASSERT leaves only
  // this function, so the calling test still runs on.
  ASSERT_EQ(desc.size(), count);
  for (size_t i = 0; i < count; ++i) {
    // Names the field in each failure message, since the checks below would otherwise look alike
    // for all rows.
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(desc[i].symbol, Symbol(rows[i].name));
    EXPECT_EQ(desc[i].fieldName, rows[i].name);
    EXPECT_EQ(desc[i].spec->type(), rows[i].type);
    EXPECT_EQ(desc[i].spec->length(), rows[i].length);
    EXPECT_EQ(desc[i].spec->decimals(), 0);
    EXPECT_EQ(desc[i].spec->label().caption, rows[i].caption);
    EXPECT_EQ(desc[i].spec->label().helpContext, prefix + rows[i].name);
    EXPECT_EQ(desc[i].spec->className(), cls + "_" + rows[i].name);
  }
}

// The key of a stored order, "" when the index file or the order is missing.
std::string storedKey(const std::string& bag, const std::string& order) {
  // A failed lookup becomes "", so a comparison with a real key fails as a plain mismatch instead
  // of reading a result that is not there.
  auto stored = engineOrderPort().orderInfo(bag, order);
  return stored ? stored.value().key : std::string();
}

using TablesTest = AssessmentTest;

TEST_F(TablesTest, TheDeclarationsAreTheTablesLayouts) {
  expectFields(DBBEURTEILUNG_VO::fieldDesc(), kCatalogue, std::size(kCatalogue), "dbBeurteilung_vo_",
               "DBBEURTEILUNG_VO");
  expectFields(DBBEURTEILUNG_S_VO::fieldDesc(), kTicks, std::size(kTicks), "dbBeurteilung_S_vo_",
               "DBBEURTEILUNG_S_VO");
  // Both catalogue entries name the order "RUBRIK" but with different keys, R_ID alone and
  // R_ID+RANG.
  const IndexList catalogue{{"BEURTEIL", "", {{"RUBRIK", true, true, "R_ID", ""}}},
                            {"beurteilung.cdx", "", {{"RUBRIK", true, true, "R_ID+RANG", ""}}}};
  // The blanks around the plus belong to the expected key. The index test further down relies on
  // this very spelling.
  const IndexList ticks{{"BEURTEIL", "", {{"RANG", true, true, "R_ID + RANG", ""}}}};
  EXPECT_EQ(DBBEURTEILUNG_VO::indexList(), catalogue);
  EXPECT_EQ(DBBEURTEILUNG_S_VO::indexList(), ticks);
  for (const DeclarationInfo* info : {&DBBEURTEILUNG_VO::declaration(), &DBBEURTEILUNG_S_VO::declaration()}) {
    EXPECT_EQ(info->defaultPath, "");
    EXPECT_EQ(info->driver, "DBFCDX");
    EXPECT_EQ(info->order, 1);
  }
  EXPECT_EQ(DBBEURTEILUNG_VO::declaration().defaultFile, "BEURTEILUNG.DBF");
  EXPECT_EQ(DBBEURTEILUNG_S_VO::declaration().defaultFile, "BEURTEILUNG_S.DBF");
}

TEST_F(TablesTest, TheTableClassesOpenTheirFilesSharedInTheDataFolder) {
  DBBEURTEILUNG catalogue(Usual("anderswo.dbf"), Usual(false), Usual(true));  // arguments are ignored
  ASSERT_TRUE(catalogue.USED());
  EXPECT_EQ(catalogue.CONCURRENCYCONTROL(), 0);
  EXPECT_TRUE(catalogue.isShared());
  EXPECT_FALSE(catalogue.isReadOnly());
  // Compared as paths, so a doubled separator makes no difference. The file name is appended
  // straight to data_, which therefore has to end with a separator.
  EXPECT_EQ(std::filesystem::path(catalogue.fullPath()), std::filesystem::path(data_ + "Beurteilung.dbf"));
  EXPECT_TRUE(catalogue.openReport().orderSelected) << "its own compound index holds order 1";
  DBBEURTEILUNG_S ticks;
  ASSERT_TRUE(ticks.USED());
  EXPECT_EQ(std::filesystem::path(ticks.fullPath()), std::filesystem::path(data_ + "Beurteilung_S.dbf"));
  EXPECT_FALSE(ticks.openReport().orderSelected) << "\"BEURTEIL\" names no file";
  EXPECT_EQ(ticks.ORDNAME(), "");
  // A new statement: BGANG_ID 0 and the four flags false.
  ASSERT_TRUE(catalogue.APPEND());
  EXPECT_EQ(catalogue.BGANG_ID(), 0);
  EXPECT_FALSE(catalogue.CHECK1() || catalogue.CHECK2() || catalogue.CHECK3() || catalogue.CHECK4());
}

TEST_F(TablesTest, TheStructureCheckRebuildsAnotherLayoutKeepingTheValues) {
  // No table may still be open here, because its files are deleted and created anew next.
  platform::DBSERVER::closeAll();
  const std::string path = sheetPath();
  // The index goes together with the table; left behind, it would belong to records and fields
  // that no longer exist.
  for (const char* f : {"Beurteilung_S.dbf", "Beurteilung_S.cdx"}) std::filesystem::remove(data_ + f);
  // Fields in another order, VORNAME_S wider, KLASSE missing, one field more.
  ASSERT_TRUE(platform::DBSERVER::DBCREATE(
      path, {{"R_ID", 'C', 2, 0, ""}, {"BARCODE", 'C', 7, 0, ""}, {"VORNAME_S", 'C', 30, 0, ""},
             {"ZUNAME_S", 'C', 50, 0, ""}, {"RANG", 'C', 2, 0, ""}, {"CHECK2", 'L', 1, 0, ""}, {"ALT", 'C', 5, 0, ""}}));
  {
    // Opened unshared and writable. The block ends the table object's life before DBCHECK has to
    // work on the same file.
    platform::DBSERVER t(path, false, false);
    ASSERT_TRUE(t.USED());
    ASSERT_TRUE(t.APPEND());
    for (const auto& [field, value] : std::vector<std::pair<const char*, Usual>>{
             {"R_ID", Usual("03")}, {"BARCODE", Usual("0000009")}, {"VORNAME_S", Usual("Anna")},
             {"ZUNAME_S", Usual("Ast")}, {"RANG", Usual("04")}, {"CHECK2", Usual(true)}, {"ALT", Usual("x")}})
      ASSERT_TRUE(t.FIELDPUT(field, value)) << field;
  }
  // The wanted layout is chosen by the symbol of the table class, not derived from the file name.
  const CheckReport report = DBCHECK(path, Symbol("DBBEURTEILUNG_S"));
  EXPECT_TRUE(report.upgraded);
  platform::DbStruct layout;
  {
    // Reads the layout from the file itself, so the check does not merely compare the declaration
    // with itself.
    platform::DBSERVER t(path, true, true);
    ASSERT_TRUE(t.USED());
    layout = t.DBSTRUCT();
  }
  // Seven fields were created; ALT goes, and KLASSE, CHECK1, CHECK3 and CHECK4 come in, which
  // makes ten. The ASSERT also keeps the loop within kTicks.
  ASSERT_EQ(layout.size(), std::size(kTicks));
  for (size_t i = 0; i < layout.size(); ++i) {
    EXPECT_EQ(layout[i].name, kTicks[i].name);
    EXPECT_EQ(layout[i].type, kTicks[i].type);
    EXPECT_EQ(layout[i].length, kTicks[i].length);
  }
  const std::vector<SheetRecord> rows = sheet();
  ASSERT_EQ(rows.size(), 1u);
  // Values follow their field names, not their positions: R_ID moved from first to fifth place and
  // still holds "03". Of the four marks only CHECK2 was stored; the flags added by the rebuild
  // read as false.
  EXPECT_EQ(tickLine(rows[0].rid, rows[0].rang, rows[0].check), "03/04:.x..");
  EXPECT_EQ(rows[0].firstName, "Anna");
  EXPECT_EQ(rows[0].barcode, "0000009");
  // The old table had no KLASSE, so the new field starts empty.
  EXPECT_EQ(rows[0].klasse, "");
}

TEST_F(TablesTest, AnIndexOfAnotherKeyIsRebuiltWithTheDeclaredKey) {
  platform::DBSERVER::closeAll();
  const std::string bag = data_ + "Beurteilung_S.cdx";
  // Deleting must succeed, which proves that the index was there under this name before the test
  // puts its own in its place.
  ASSERT_TRUE(std::filesystem::remove(bag));
  {
    platform::DBSERVER t(sheetPath(), false, false);
    ASSERT_TRUE(t.USED());
    // No index file is named; the assertion on the stored key below shows that the order lands in
    // the table's own Beurteilung_S.cdx.
    ASSERT_TRUE(t.ORDCREATE("", "RANG", "R_ID+RANG"));
  }
  ASSERT_EQ(storedKey(bag, "RANG"), "R_ID+RANG");
  // "R_ID+RANG" and "R_ID + RANG" would sort alike and differ only in two blanks. The check still
  // rebuilds, so keys are compared by their text.
  EXPECT_TRUE(DBCHECK(sheetPath(), Symbol("DBBEURTEILUNG_S")).reindexed);
  EXPECT_EQ(storedKey(bag, "RANG"), "R_ID + RANG");
  EXPECT_FALSE(DBCHECK(sheetPath(), Symbol("DBBEURTEILUNG_S")).reindexed) << "a second check finds nothing to do";
}

TEST_F(TablesTest, TheTableCheckCreatesMissingFilesEmpty) {
  platform::DBSERVER::closeAll();
  // The result of the deletion is ignored here: the test only needs the files to be gone, whether
  // or not each one existed.
  for (const char* f : {"Beurteilung.dbf", "Beurteilung.cdx", "Beurteilung_S.dbf", "Beurteilung_S.cdx"})
    std::filesystem::remove(data_ + f);
  FILECHECK();
  for (const char* f : {"Beurteilung.dbf", "Beurteilung_S.dbf"}) {
    // Opened shared and read-only, so that looking at the new table does not change it.
    platform::DBSERVER t(data_ + f, true, true);
    ASSERT_TRUE(t.USED()) << f;
    EXPECT_EQ(t.RECCOUNT(), 0) << f;
  }
  // The check creates more than the bare table: the tick index exists as well, with the key
  // spelled as declared.
  EXPECT_EQ(storedKey(data_ + "Beurteilung_S.cdx", "RANG"), "R_ID + RANG");
}

}  // namespace
}  // namespace mv::testing
