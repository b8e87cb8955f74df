// The three tables of the wording library as the structure check makes and keeps them: the fields and
// orders written out, the older wording layout rebuilt with its data, the kind table's field TEXT
// reached as BEZ and left alone, the order "Rang" walked, values cut to their fields, and the table
// classes opening the wording folder's files whatever they are given.
#include <gtest/gtest.h>

#include "check_fixture.h"
#include "data/school_files.h"
#include "platform/runtime/strings.h"

namespace mv::testing {
namespace {

using WordingTables = CheckTest;

// Lets the structure check make or rebuild the three tables of the wording folder, then looks at
// the result both through the raw files and through the table classes. Most tests call DBCHECK
// first, because the classes need a table to open. Records are written inside a block of their
// own, so that the handle is gone and the data committed before the file is read back.
std::string words(const std::string& file) { return wordingFolder() + file; }

// What a compound index holds, in the form the tables' description writes it.
struct OrderRow {
  const char* name;
  // Compared as plain text, so blanks count: "a + b" and "a+b" would be different keys here
  // although they sort alike.
  const char* key;
};

TEST_F(WordingTables, TheCheckMakesTheTablesAsDescribed) {
  const struct {
    const char* cls;
    const char* file;
    DbStruct fields;
    const char* bag;
    std::vector<OrderRow> orders;
  } tables[] = {
      {"DBMRVTEXTE",
       "MRVTexte.dbf",
       {{"TEXTE_ID", 'N', 2, 0, ""}, {"BEREICHNR", 'C', 2, 0, ""}, {"NOTE", 'C', 1, 0, ""}, {"RANG", 'C', 2, 0, ""},
        {"SORTER", 'C', 3, 0, ""}, {"BEREICH", 'C', 30, 0, ""}, {"TEXTE", 'C', 500, 0, ""}},
       "MRVTexte.cdx",
       {{"RANG", "str(Texte_ID,2,0)+SORTER+BEREICHNR+RANG"}}},
      {"DBDEFTEXTE",
       "Def_Texte.dbf",
       {{"TEXTE_ID", 'N', 8, 0, ""}, {"TEXT", 'C', 50, 0, ""}},
       "Def_Texte.cdx",
       {{"TEXTE_ID", "TEXTE_ID"}}},
      {"DBDEFBEREICHE",
       "Def_Bereiche.dbf",
       {{"BEREICH_ID", 'N', 8, 0, ""}, {"TEXTE_ID", 'N', 8, 0, ""}, {"BEREICH", 'C', 50, 0, ""},
        {"SORTER", 'C', 3, 0, ""}},
       "Def_Bereiche.cdx",
       {{"BEREICH_ID", "str(BEREICH_ID,3,0) + str(TEXTE_ID,3,0)"},
        {"TEXTE_ID", "str(Texte_ID,3,0)+str(Bereich_ID,3,0)"},
        {"SORTER", "SORTER+str(BEREICH_ID,3,0) + str(TEXTE_ID,3,0)"}}},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.file);
    // No file is there yet, so the check has to create the table and its index, and report that.
    const CheckReport r = DBCHECK(words(t.file), Symbol(t.cls));
    EXPECT_TRUE(r.created);
    const DbStruct got = structOf(words(t.file));
    ASSERT_EQ(got.size(), t.fields.size());
    for (size_t i = 0; i < got.size(); ++i) {
      // The position is compared as well as the name: a table with the right fields in another
      // order would fail.
      EXPECT_EQ(Symbol(got[i].name), Symbol(t.fields[i].name)) << i;
      EXPECT_EQ(got[i].type, t.fields[i].type) << t.fields[i].name;
      EXPECT_EQ(got[i].length, t.fields[i].length) << t.fields[i].name;
      EXPECT_EQ(got[i].decimals, t.fields[i].decimals) << t.fields[i].name;
    }
    const auto stored = ordersOf(words(t.bag));
    // The count is checked before the names, so an additional order in the index fails too and not
    // just a missing one.
    ASSERT_EQ(stored.size(), t.orders.size());
    for (const OrderRow& o : t.orders) {
      ASSERT_TRUE(stored.count(o.name)) << o.name;
      EXPECT_EQ(stored.at(o.name).key, o.key);
      EXPECT_EQ(stored.at(o.name).forCond, "");
      // Several wordings may share a key. A unique order would leave all but the first of them out
      // when the table is walked by it.
      EXPECT_FALSE(stored.at(o.name).unique);
      EXPECT_FALSE(stored.at(o.name).descending);
    }
    // A second check finds nothing to do.
    const CheckReport again = DBCHECK(words(t.file), Symbol(t.cls));
    EXPECT_FALSE(again.created || again.upgraded || again.reindexed);
  }
}

TEST_F(WordingTables, TheOlderWordingLayoutIsRebuiltWithItsData) {
  // No SORTER, TEXTE 156 wide, the older key; and a table with the declared fields in another order.
  const DbStruct older = {{"TEXTE_ID", 'N', 2, 0, ""}, {"BEREICHNR", 'C', 2, 0, ""}, {"NOTE", 'C', 1, 0, ""},
                          {"RANG", 'C', 2, 0, ""},     {"BEREICH", 'C', 30, 0, ""},  {"TEXTE", 'C', 156, 0, ""}};
  // These are exactly the declared fields with TEXTE moved to the front. Names, types and widths
  // all match, so the order alone must lead to a rebuild.
  const DbStruct shuffled = {{"TEXTE", 'C', 500, 0, ""},    {"TEXTE_ID", 'N', 2, 0, ""}, {"BEREICHNR", 'C', 2, 0, ""},
                             {"NOTE", 'C', 1, 0, ""},       {"RANG", 'C', 2, 0, ""},     {"SORTER", 'C', 3, 0, ""},
                             {"BEREICH", 'C', 30, 0, ""}};
  for (const DbStruct* layout : {&older, &shuffled}) {
    SCOPED_TRACE(layout == &older ? "older layout" : "fields in another order");
    // Handles from the first layout have to be closed before the files are removed, since an open
    // file may refuse deletion. The old index goes too, or it would be found next to the new
    // table.
    DBSERVER::closeAll();
    fs::remove(words("MRVTexte.dbf"));
    fs::remove(words("MRVTexte.cdx"));
    makeTable(words("MRVTexte.dbf"), *layout,
              {TableRecord{{{"TEXTE_ID", Usual(int64_t{9})}, {"BEREICHNR", Usual("02")}, {"NOTE", Usual("3")},
                    {"RANG", Usual("01")}, {"BEREICH", Usual("Lesen")}, {"TEXTE", Usual("Er liest gern.")}}},
               TableRecord{{{"TEXTE_ID", Usual(int64_t{10})}, {"BEREICHNR", Usual("01")}, {"RANG", Usual("02")},
                    {"BEREICH", Usual("Rechnen")}, {"TEXTE", Usual("Er rechnet sicher.")}}}});
    // Only the older layout starts with an index, holding the key without SORTER. The shuffled one
    // has none, so both the replacing and the making of the order are covered. The block closes
    // the table before the check needs it.
    if (layout == &older) {
      DBSERVER t(words("MRVTexte.dbf"), false);
      ASSERT_TRUE(t.ORDCREATE("", "RANG", "str(Texte_ID,2,0)+BEREICHNR+NOTE+RANG"));
    }
    const CheckReport r = DBCHECK(words("MRVTexte.dbf"), Symbol("DBMRVTEXTE"));
    EXPECT_TRUE(r.upgraded);
    const DbStruct got = structOf(words("MRVTexte.dbf"));
    const char* names[] = {"TEXTE_ID", "BEREICHNR", "NOTE", "RANG", "SORTER", "BEREICH", "TEXTE"};
    ASSERT_EQ(got.size(), 7u);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(Symbol(got[i].name), Symbol(names[i]));
    EXPECT_EQ(got[6].length, 500);
    const auto rows = readLive(words("MRVTexte.dbf"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("TEXTE_ID").asInteger(), 9);
    EXPECT_EQ(rows[0].at("BEREICHNR").asString(), "02");
    EXPECT_EQ(rows[0].at("NOTE").asString(), "3");
    // A field new to the table is filled with blanks to its width of three. The value is not
    // trimmed here, so that the width is checked too.
    EXPECT_EQ(rows[0].at("SORTER").asString(), "   ");
    EXPECT_EQ(platform::RTRIM(rows[0].at("BEREICH").asString()), "Lesen");
    EXPECT_EQ(platform::RTRIM(rows[0].at("TEXTE").asString()), "Er liest gern.");
    EXPECT_EQ(platform::RTRIM(rows[1].at("TEXTE").asString()), "Er rechnet sicher.");
    const auto orders = ordersOf(words("MRVTexte.cdx"));
    // The older order RANG was replaced under the same name, not kept beside the new one.
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders.at("RANG").key, "str(Texte_ID,2,0)+SORTER+BEREICHNR+RANG");
  }
}

TEST_F(WordingTables, TheKindNameIsBezThroughItsClassAndTextInTheFile) {
  DBCHECK(words("Def_Texte.dbf"), Symbol("DBDEFTEXTE"));
  {
    DBDEFTEXTE kinds;
    ASSERT_TRUE(kinds.USED());
    ASSERT_TRUE(kinds.APPEND());
    kinds.TEXTE_ID(4);
    // Assigning through BEZ gives back the field's value, padded to 50 characters, hence the
    // trimming. The raw read further down proves that the same value lies in the file under TEXT.
    EXPECT_EQ(platform::RTRIM(kinds.BEZ("AGs / EBAs")), "AGs / EBAs");
    ASSERT_TRUE(kinds.COMMIT());
  }
  const auto rows = readLive(words("Def_Texte.dbf"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(platform::RTRIM(rows[0].at("TEXT").asString()), "AGs / EBAs");
  // The check compares the file's field names: TEXT is what the declaration asks for.
  const auto before = picture(base_);
  const CheckReport r = DBCHECK(words("Def_Texte.dbf"), Symbol("DBDEFTEXTE"));
  EXPECT_FALSE(r.created || r.upgraded || r.reindexed);
  // The report could be empty although files were written, so the files themselves are compared
  // too.
  EXPECT_EQ(picture(base_), before);
}

TEST_F(WordingTables, OrderRangSortsByKindSorterAreaNumberAndRank) {
  DBCHECK(words("MRVTexte.dbf"), Symbol("DBMRVTEXTE"));
  const struct {
    int kind;
    const char* sorter;
    const char* number;
    const char* rank;
  } rows[] = {
      {10, "001", "01", "01"},  // 1
      {2, "002", "01", "01"},   // 2: the area's position counts before its number
      {2, "001", "02", "02"},   // 3
      {9, "001", "01", "01"},   // 4: kind 9 before kind 10, " 9" < "10"
      {2, "001", "02", "01"},   // 5
      {2, "001", "01", "03"},   // 6
  };
  {
    DBMRVTEXTE texts;
    for (const auto& r : rows) {
      ASSERT_TRUE(texts.APPEND());
      texts.TEXTE_ID(r.kind);
      texts.SORTER(r.sorter);
      texts.BEREICHNR(r.number);
      texts.RANG(r.rank);
    }
    ASSERT_TRUE(texts.COMMIT());
  }
  DBMRVTEXTE texts;
  // The order is stored as RANG and asked for as "Rang", so the name must be found whatever its
  // case.
  ASSERT_TRUE(texts.SETORDER("Rang"));
  std::vector<int64_t> order;
  for (texts.GOTOP(); !texts.EOF(); texts.SKIP()) order.push_back(texts.RECNO());
  // The keys put the kind first, right-aligned in two places, then sorter, number and rank. Record
  // 6 has " 2" 001 01 03, record 5 " 2" 001 02 01, record 3 " 2" 001 02 02 and record 2 " 2" 002
  // 01 01; then come kind 9 (record 4) and kind 10 (record 1). Left-aligned, "10" would sort
  // before "2 " and "9 ".
  EXPECT_EQ(order, (std::vector<int64_t>{6, 5, 3, 2, 4, 1}));
}

TEST_F(WordingTables, ValuesAreCutToTheirFields) {
  DBCHECK(words("MRVTexte.dbf"), Symbol("DBMRVTEXTE"));
  const std::string exact(500, 'w');
  const std::string area40 = "Arbeits- und Sozialverhalten im Unterricht";  // 42 characters
  {
    DBMRVTEXTE texts;
    ASSERT_TRUE(texts.APPEND());
    // 500 characters fill the field exactly and must come back without loss or padding.
    texts.TEXTE(exact);
    ASSERT_TRUE(texts.APPEND());
    // With 501 characters the last one, the x, must be dropped and the write must still succeed.
    texts.TEXTE(exact + "x");
    texts.BEREICH(area40);
    ASSERT_TRUE(texts.COMMIT());
  }
  const auto rows = readLive(words("MRVTexte.dbf"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("TEXTE").asString(), exact);
  EXPECT_EQ(rows[1].at("TEXTE").asString(), exact);
  // The first 30 of the 42 characters, cut in the middle of the word "im".
  EXPECT_EQ(rows[1].at("BEREICH").asString(), "Arbeits- und Sozialverhalten i");
}

TEST_F(WordingTables, TheClassOpensTheWordingFolderWhateverItIsGiven) {
  DBCHECK(words("MRVTexte.dbf"), Symbol("DBMRVTEXTE"));
  {
    DBMRVTEXTE texts;
    // The ranks are appended in falling order, so that record order and index order differ: record
    // 2 sorts first. The checks below can then tell which of the two is active.
    for (const char* rank : {"02", "01"}) {
      ASSERT_TRUE(texts.APPEND());
      texts.TEXTE_ID(2);
      texts.RANG(rank);
    }
    ASSERT_TRUE(texts.COMMIT());
  }
  // The folder exists but holds no table. A class that used the path it was given would therefore
  // fail to open anything.
  fs::create_directories(base_ / "elsewhere");
  const std::string elsewhere = (base_ / "elsewhere" / "MRVTexte.dbf").string();
  auto opened = createTable(Symbol("DBMRVTEXTE"), Usual(elsewhere), Usual(true), Usual(false));
  ASSERT_NE(opened, nullptr);
  ASSERT_TRUE(opened->USED());
  // Compared in capitals, because the path may be spelled in another case and still name the same
  // file.
  EXPECT_EQ(platform::UPPER(opened->fullPath()), platform::UPPER(words("MRVTexte.dbf")));
  EXPECT_EQ(opened->CONCURRENCYCONTROL(), 0);
  EXPECT_TRUE(opened->isShared());
  EXPECT_EQ(platform::UPPER(opened->ORDNAME()), "RANG");
  // Opening must also move to the top of the order. Both records are of kind 2 with blank sorter
  // and number, so rank "01" in record 2 comes before "02" in record 1.
  EXPECT_EQ(opened->RECNO(), 2) << "first in the order";
  opened->CLOSE();

  // Without its index file it opens in record order.
  DBSERVER::closeAll();
  fs::remove(words("MRVTexte.cdx"));
  DBMRVTEXTE bare;
  ASSERT_TRUE(bare.USED());
  EXPECT_EQ(bare.ORDNAME(), "");
  // Record 1 has the higher rank and would come second in the order, so standing on it shows that
  // no order is active.
  EXPECT_EQ(bare.RECNO(), 1);
}

}  // namespace
}  // namespace mv::testing
