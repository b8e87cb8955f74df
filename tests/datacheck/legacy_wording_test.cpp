// The older per-area wording tables: their declarations (names, fields, orders), the table classes
// opening their files in the wording folder with or without an order, and the field spec the entry
// window reuses.
#include "datacheck/legacy_wording.h"

#include "check_fixture.h"
#include "core/common/utilities.h"
#include "data/order_port.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv::testing {
namespace {

// Checks the older wording tables at two levels: what their declarations say, and what the table
// classes do with real files. The first two tests read only declaration data and field specs, so
// they need no files on disk. The last one creates every table from the shared list, fills each
// with the same three texts, and then opens some through their own classes, which are given no
// path and must find the file themselves. The path helper here therefore has to name the same
// folder those classes resolve to.
class LegacyTables : public CheckTest {
 protected:
  std::string words(const std::string& f) const { return dir("001/Formulierungen") + f; }
};

TEST_F(LegacyTables, DeclarationsNameTheirFilesFieldsAndOrders) {
  struct Want { const char* name; const char* defaultFile; const char* bag; const char* tag; int order; size_t fields; };
  // Row position matters: each row is compared with the list entry at the same index, so a new
  // table must go in at the same place in both.
  const Want want[11] = {
      {"dbBemerk_vo", "Hinweise.dbf", "HINWEISE", "HINWEISE", 1, 2},
      {"dbVerbal1_vo", "Verbal1.dbf", "VERBAL", "VERBAL", 1, 3},
      {"dbVerbal2_vo", "Verbal2.dbf", "VERBAL2", "VERBAL2", 1, 3},
      {"dbAGs_vo", "Ags.dbf", "AGS", "AGS", 0, 2},
      {"dbVerh1_vo", "Verh1.dbf", "VERH1", "VERH1", 1, 3},
      {"dbVerh2_vo", "Verh2.dbf", "VERH2", "VERH2", 1, 3},
      {"dbArbeit1_vo", "Arbeit1.dbf", "ARBEIT1", "ARBEIT1", 1, 3},
      {"dbArbeit2_vo", "Arbeit2.dbf", "ARBEIT2", "ARBEIT2", 1, 3},
      {"dbLernen1_vo", "Lernen1.dbf", "LERNEN1", "LERNEN1", 1, 3},
      {"dbLernen2_vo", "Lernen2.dbf", "LERNEN2", "LERNEN2", 1, 3},
      {"dbProjekt_vo", "Proj_verbal.DBF", "PROJ_VERBAL.CDX", "TEXTE", 1, 3},
  };
  const auto& all = legacyWordingTables();
  // Stops the test on a mismatch, because the loop below indexes the 11 expected rows by the
  // list's own size.
  ASSERT_EQ(all.size(), 11u);
  for (size_t i = 0; i < all.size(); ++i) {
    const DeclarationInfo& info = *all[i].info;
    SCOPED_TRACE(info.name);
    // The kind is the one-based position in the list: dbBemerk_vo at index 0 has kind 1,
    // dbProjekt_vo at index 10 has kind 11.
    EXPECT_EQ(all[i].kind, static_cast<int>(i) + 1);
    EXPECT_EQ(info.name, want[i].name);
    EXPECT_EQ(info.defaultFile, want[i].defaultFile);
    EXPECT_EQ(info.order, want[i].order);
    EXPECT_EQ(info.driver, "DBFCDX");
    EXPECT_EQ(info.folder, TableFolder::Wording);
    EXPECT_FALSE(info.typedAccessors);
    EXPECT_FALSE(info.fieldInfo);
    auto fields = info.fieldDesc();
    ASSERT_EQ(fields.size(), want[i].fields);
    EXPECT_EQ(fields[0].fieldName, "BEREICH");
    EXPECT_EQ(fields[0].spec->length(), 30);
    EXPECT_EQ(fields[1].fieldName, "TEXTE");
    EXPECT_EQ(fields[1].spec->type(), 'C');
    EXPECT_EQ(fields[1].spec->length(), 256);
    EXPECT_EQ(fields[1].spec->label().caption, "Texte");
    // dbBemerk_vo and dbAGs_vo have two fields and skip this; the others carry a one-digit number
    // as third field.
    if (fields.size() == 3) {
      EXPECT_EQ(fields[2].spec->type(), 'N');
      EXPECT_EQ(fields[2].spec->length(), 1);
    }
    auto orders = flattenIndexList(info.indexList());
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].bag, want[i].bag);
    EXPECT_EQ(orders[0].tag, want[i].tag);
    // Only the first five characters sort, so "01.02 c" and "01.02 a" share the key "01.02".
    EXPECT_EQ(orders[0].key, "SUBSTR(TEXTE,1,5)");
    EXPECT_FALSE(orders[0].unique);
    EXPECT_FALSE(orders[0].descending);
    EXPECT_EQ(orders[0].forCond, "");
  }
}

TEST_F(LegacyTables, EntryWindowFieldSpecOfTheVerbalTable) {
  DBVERBAL_VO_TEXTE spec;
  EXPECT_EQ(spec.className(), "DBVERBAL_VO_TEXTE");
  // The help context here carries no table number, unlike those of the numbered tables checked
  // below.
  EXPECT_EQ(spec.label(), (HYPERLABEL{platform::Symbol("TEXTE"), "Texte", "", "dbVerbal_vo_TEXTE"}));
  EXPECT_EQ(spec.type(), 'C');
  EXPECT_EQ(spec.length(), 256);
  EXPECT_EQ(spec.decimals(), 0);
  // The remarks table names its specs after "dbBemerk_vo"; the NOTE spec of the first verbal table after
  // its own declaration.
  auto remarks = DBBEMERKUNG_VO::fieldDesc();
  EXPECT_EQ(remarks[1].spec->className(), "DBBEMERK_VO_TEXTE");
  EXPECT_EQ(remarks[1].spec->label().helpContext, "dbBemerk_vo_TEXTE");
  auto verbal = DBVERBAL1_VO::fieldDesc();
  EXPECT_EQ(verbal[2].spec->className(), "DBVERBAL1_VO_NOTE");
  EXPECT_EQ(verbal[2].spec->label().helpContext, "dbVerbal1_vo_NOTE");
  EXPECT_EQ(DBAGS_VO::fieldDesc()[1].spec->label().helpContext, "dbAGs_vo_TEXTE");
}

TEST_F(LegacyTables, TableClassesOpenTheirFileInTheWordingFolder) {
  // Two wordings of equal area and rank stay in record order; the AGs table asks for no order.
  const std::vector<std::string> texts = {"02.01 b", "01.02 c", "01.02 a"};
  for (const LegacyWordingTable& t : legacyWordingTables()) {
    ASSERT_TRUE(createDeclaredTable(*t.info, words(t.file))) << t.file;
    DBSERVER w(words(t.file), false, false);
    for (const std::string& text : texts) {
      ASSERT_TRUE(w.APPEND());
      // Only the text is filled in, as the order key uses no other field.
      ASSERT_TRUE(w.FIELDPUT("TEXTE", Usual(text)));
    }
  }
  {
    DBAGS ags;
    ASSERT_TRUE(ags.USED()) << ags.STATUS().message();
    EXPECT_TRUE(platform::sameFileName(ags.fullPath(), words("AGs.dbf")));
    // The declaration does list an order AGS, yet order number 0 leaves it unselected on opening.
    EXPECT_EQ(ags.NORDER, 0);
    EXPECT_FALSE(ags.openReport().orderSelected);
    EXPECT_EQ(ags.CONCURRENCYCONTROL(), 0);
  }
  DBVERH1 verh;
  ASSERT_TRUE(verh.USED());
  EXPECT_TRUE(verh.openReport().orderSelected);
  EXPECT_EQ(platform::UPPER(verh.ORDNAME()), "VERH1");
  std::vector<std::string> ordered;
  // The field is 256 characters wide, so trailing blanks are trimmed before comparing.
  for (verh.GOTOP(); !verh.EOF(); verh.SKIP()) ordered.push_back(platform::RTRIM(verh.TEXTE().asString()));
  // The keys are "02.01", "01.02", "01.02": record 2 comes before record 3, then record 1. Sorting
  // by the whole text would put "01.02 a" first.
  EXPECT_EQ(ordered, (std::vector<std::string>{"01.02 c", "01.02 a", "02.01 b"}));
  DBPROJEKT projekt;
  ASSERT_TRUE(projekt.USED());
  EXPECT_TRUE(platform::sameFileName(projekt.fullPath(), words("Proj_Verbal.dbf")));
  // The order name is the tag, which for this table differs from its bag, PROJ_VERBAL.CDX.
  EXPECT_EQ(platform::UPPER(projekt.ORDNAME()), "TEXTE");
}

}  // namespace
}  // namespace mv::testing
