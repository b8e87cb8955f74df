// The two sheet catalogues as the table check makes them: "Deckblaetter.dbf" and "Beiblaetter.dbf" read
// back field by field with their one order "FORM", and a catalogue whose index is missing.
#include <gtest/gtest.h>

#include "data/school_files.h"
#include "forms/sheet_catalogue.h"
#include "platform/os/nocase.h"
#include "platform/table/file_io.h"
#include "tests/datacheck/declared_tables.h"

namespace mv::testing {
namespace {

// Expected shape of one field in the made file. Entries are matched to the file by position, so
// the sequence in kSheetFields is checked as well as the names.
struct Field {
  const char* name;
  char type;
  int length;
  int decimals;
};
// The catalogue layout other programs of the school read: the same in both files.
constexpr Field kSheetFields[] = {{"ID_FORM", 'N', 8, 0},  {"BESCHREIB", 'C', 100, 0}, {"DATEINAME", 'C', 50, 0},
                                  {"SYSTEM", 'L', 1, 0},   {"FONTNAME", 'C', 20, 0},  {"FONTSIZE", 'N', 4, 1},
                                  {"AUSDRUCK", 'N', 3, 0}, {"GRUPPE", 'C', 100, 0}};

using SheetTables = DeclaredTablesTest;

TEST_F(SheetTables, TheTableCheckMakesBothCataloguesWithTheirFieldsAndOrderForm) {
  for (const auto& [cls, file, index] : {std::tuple{"DBDECKBLAETTER", "Deckblaetter.dbf", "Deckblaetter.cdx"},
                                         std::tuple{"DBBEIBLAETTER", "Beiblaetter.dbf", "Beiblaetter.cdx"}}) {
    SCOPED_TRACE(file);
    const std::string path = dir("001/Formulare") + file;
    // The report must say created, so this relies on the school's forms folder holding neither
    // catalogue before the check runs.
    const CheckReport report = DBCHECK(path, Symbol(cls));
    EXPECT_TRUE(report.created);
    ASSERT_TRUE(platform::fileExists(std::string_view(path)));
    const DbStruct fields = structOf(path);
    // Fatal on purpose: the loop below indexes kSheetFields with the file's own field count, and a
    // longer file would read past the array's end.
    ASSERT_EQ(fields.size(), std::size(kSheetFields));
    for (size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(fields[i].name, kSheetFields[i].name) << i;
      EXPECT_EQ(fields[i].type, kSheetFields[i].type) << kSheetFields[i].name;
      EXPECT_EQ(fields[i].length, kSheetFields[i].length) << kSheetFields[i].name;
      EXPECT_EQ(fields[i].decimals, kSheetFields[i].decimals) << kSheetFields[i].name;
    }
    const auto orders = ordersOf(platform::resolvePath(dir("001/Formulare") + index));
    ASSERT_EQ(orders.size(), 1u);
    // Must stay fatal too, because at("FORM") throws when the order is missing.
    ASSERT_EQ(orders.count("FORM"), 1u);
    EXPECT_EQ(orders.at("FORM").key, "ID_FORM");
    EXPECT_EQ(orders.at("FORM").forCond, "");
    EXPECT_FALSE(orders.at("FORM").unique);  // equal numbers are allowed
    EXPECT_FALSE(orders.at("FORM").descending);
    EXPECT_FALSE(platform::fileExists(std::string_view(platform::withExtension(path, ".fpt"))));  // no memo file
  }
}

TEST_F(SheetTables, AFormOrderAllowsEqualIdsAndWithoutItsIndexTheTableOpensInFileOrder) {
  const std::string path = dir("001/Formulare") + "Deckblaetter.dbf";
  writeDeclared("DBDECKBLAETTER", path,
                {{{{"ID_FORM", Usual(int64_t{5})}, {"BESCHREIB", Usual("Erst")}}},
                 {{{"ID_FORM", Usual(int64_t{2})}, {"BESCHREIB", Usual("Zweit")}}},
                 {{{"ID_FORM", Usual(int64_t{2})}, {"BESCHREIB", Usual("Gleich")}}}});
  {
    // The inner block ends the life of this open table before its index file is removed and the
    // catalogue is opened a second time.
    auto sheets = openSheets(SheetKind::Cover, /*ordered=*/true, true);
    ASSERT_NE(sheets, nullptr);
    std::vector<std::string> seen;
    for (sheets->GOTOP(); !sheets->EOF(); sheets->SKIP())
      seen.push_back(platform::ALLTRIM(sheets->FIELDGET("BESCHREIB").asString()));
    // Records were written with ids 5, 2, 2. By ID_FORM the two rows of id 2 come first, in record
    // order ("Zweit" is record 2, "Gleich" record 3), then id 5.
    EXPECT_EQ(seen, (std::vector<std::string>{"Zweit", "Gleich", "Erst"}));
  }
  ASSERT_TRUE(std::filesystem::remove(platform::nativePath(platform::resolvePath(dir("001/Formulare") + "Deckblaetter.cdx"))));
  DBDECKBLAETTER table;
  ASSERT_TRUE(table.USED());
  // Order number 0 means no order is active, so the table starts on record 1, the row with id 5,
  // where the index would have put a row of id 2 first.
  EXPECT_EQ(table.ORDNUMBER(), 0);
  EXPECT_EQ(platform::ALLTRIM(table.BESCHREIB()), "Erst");
  EXPECT_EQ(table.ID_FORM(), 5);
}

}  // namespace
}  // namespace mv::testing
