// Wording-library checks over fixture tables: the conversion of the older per-area tables (split of the
// coded TEXTE, kinds in order, no conversion into a table with records, dated renames), the first
// filling of kinds and areas, and the area numbering copied into the wordings.
#include "datacheck/wording_checks.h"

#include "check_fixture.h"
#include "datacheck/legacy_wording.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"

namespace mv::testing {
namespace {

// Runs the wording-library checks against small tables in the folder 001/Formulierungen and judges
// them by what the tables hold afterwards. The fixture lays down the wordings, the older per-area
// tables and the areas; a test then calls one check and reads the records, fields or index back.
// Where a check must leave things alone, a picture of the folder taken before is compared with one
// taken after. Several tests call the same check twice, because a repeated run must find nothing
// left to do.
class WordingTest : public CheckTest {
 protected:
  std::string words(const std::string& f) const { return dir("001/Formulierungen") + f; }
  // Rows may leave out fields, as most tests do; a field left out reads back blank. Each call
  // describes the whole table, so a test that needs other rows removes the old file first.
  void makeTexts(const std::vector<TableRecord>& rows) {
    makeTable(words("MRVTexte.dbf"),
              {{"TEXTE_ID", 'N', 2, 0, ""}, {"BEREICHNR", 'C', 2, 0, ""}, {"NOTE", 'C', 1, 0, ""}, {"RANG", 'C', 2, 0, ""},
               {"SORTER", 'C', 3, 0, ""}, {"BEREICH", 'C', 30, 0, ""}, {"TEXTE", 'C', 500, 0, ""}},
              rows);
  }
  // Each pair is the area name and the coded text, such as "01.03 Erster". NOTE is declared but
  // not filled, so the conversion has to get along with an empty one.
  void makeLegacy(const std::string& file, const std::vector<std::pair<std::string, std::string>>& rows) {
    std::vector<TableRecord> r;
    for (const auto& [area, texte] : rows) r.push_back({{{"BEREICH", Usual(area)}, {"TEXTE", Usual(texte)}}});
    makeTable(words(file), {{"BEREICH", 'C', 30, 0, ""}, {"TEXTE", 'C', 256, 0, ""}, {"NOTE", 'N', 1, 0, ""}}, r);
  }
  void makeAreas(const std::vector<TableRecord>& rows) {
    makeTable(words("Def_Bereiche.dbf"),
              {{"BEREICH_ID", 'N', 8, 0, ""}, {"TEXTE_ID", 'N', 8, 0, ""}, {"BEREICH", 'C', 50, 0, ""}, {"SORTER", 'C', 3, 0, ""}},
              rows);
  }
  // Character fields come back padded with blanks to their width, so comparisons need the trimmed
  // value. A field name the table lacks makes at() throw and fails the test instead of comparing
  // as empty.
  static std::string s(const Values& v, const std::string& f) { return platform::RTRIM(v.at(f).asString()); }
  // Builds the suffix the conversion gives a renamed table, day first with leading zeros, as in
  // 05.03.2024. That is ten characters and the closing null, which fits the buffer.
  static std::string today() {
    platform::Date d = platform::Date::today();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day(), d.month(), d.year());
    return buf;
  }
};

TEST(LegacyWording, SplitTakesAreaRankAndWording) {
  struct Case { std::string in; LegacyWording want; };
  // The cases fix the positions: two characters of area, one separator, two of rank, one
  // separator, the rest as wording. "12-99-x" shows that the separators need not be a dot and a
  // blank, and "0" that a text too short for a part gives an empty part rather than an error.
  const std::vector<Case> cases = {{"01.03 Er arbeitet.", {"01", "03", "Er arbeitet."}},
                                   {"12-99-x", {"12", "99", "x"}},
                                   {"01.03 ", {"01", "03", ""}},
                                   {"0", {"0", "", ""}},
                                   {"", {"", "", ""}}};
  for (const Case& c : cases) EXPECT_EQ(splitLegacyWording(c.in), c.want) << c.in;
}

TEST(LegacyWording, ElevenTablesInKindOrderWithTheirFields) {
  const auto& all = legacyWordingTables();
  ASSERT_EQ(all.size(), 11u);
  for (size_t i = 0; i < all.size(); ++i) {
    // The position in the list decides the kind: index 0 must be kind 1 and index 10 kind 11. A
    // table inserted in the middle would shift the kinds of those after it and fail here.
    EXPECT_EQ(all[i].kind, static_cast<int>(i) + 1);
    auto fields = all[i].info->fieldDesc();
    // These two tables are declared with two fields, the others with three.
    bool twoFields = all[i].file == "Hinweise.dbf" || all[i].file == "AGs.dbf";
    ASSERT_EQ(fields.size(), twoFields ? 2u : 3u) << all[i].file;
  }
}

TEST_F(WordingTest, LegacyTableWithLongTexteReadsAsItIs) {
  // 6 + 249 + 1 = 256 characters, exactly the width of the field. The closing z is the last one
  // that fits, so a text cut by even one character is noticed.
  std::string texte = "01.02 " + std::string(249, 'x') + "z";
  makeLegacy("AGs.dbf", {{"Sport", texte}});
  auto got = readLive(words("AGs.dbf"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].at("TEXTE").asString(), texte);
  EXPECT_EQ(structOf(words("AGs.dbf"))[1].length, 256);
}

TEST_F(WordingTest, ConversionFillsAnEmptyTableKindByKindAndRenames) {
  makeTexts({});
  makeLegacy("Verbal1.dbf", {{"Arbeit", "02.01 Zweiter"}});
  // The name is in capitals although the list spells it Hinweise.dbf, so the table must be found
  // whatever its case. It is also made after Verbal1.dbf, yet its records must come first because
  // it is the lower kind.
  makeLegacy("HINWEISE.DBF", {{"Allgemein", "01.03 Erster"}, {"Allgemein", "01.04 Noch einer"}});
  std::ofstream(words("Hinweise.cdx")) << "index of the remarks";
  // The result counts converted records, not tables: one from Verbal1 and two from HINWEISE.
  EXPECT_EQ(CHECK_FORMULIERUNGEN(), 3);
  auto got = readLive(words("MRVTexte.dbf"));
  ASSERT_EQ(got.size(), 3u);
  struct Want { int64_t kind; std::string nr, rang, area, text; };
  const std::vector<Want> want = {{1, "01", "03", "Allgemein", "Erster"},
                                  {1, "01", "04", "Allgemein", "Noch einer"},
                                  {2, "02", "01", "Arbeit", "Zweiter"}};
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].at("TEXTE_ID").asInteger(), want[i].kind);
    EXPECT_EQ(s(got[i], "BEREICHNR"), want[i].nr);
    EXPECT_EQ(s(got[i], "RANG"), want[i].rang);
    EXPECT_EQ(s(got[i], "BEREICH"), want[i].area);
    EXPECT_EQ(s(got[i], "TEXTE"), want[i].text);
    // The older tables have no sort number, so the conversion leaves this field blank.
    EXPECT_EQ(s(got[i], "SORTER"), "");
  }
  // The new name is the name as found on disk plus the date, so the capitals stay.
  EXPECT_TRUE(fs::exists(words("HINWEISE.DBF_" + today())));
  EXPECT_TRUE(fs::exists(words("Verbal1.dbf_" + today())));
  EXPECT_FALSE(fs::exists(words("Verbal1.dbf")));
  EXPECT_TRUE(fs::exists(words("Hinweise.cdx")));  // the index keeps its name
  // A second run (also under the conversion's second name) finds nothing to convert.
  EXPECT_EQ(CHECK_FORMULIERUNGEN(), 0);
  EXPECT_EQ(CHECK_FORMULIERUNGEN2(), 0);
}

TEST_F(WordingTest, NoConversionIntoATableWithRecordsEvenDeletedOnes) {
  for (bool deleted : {false, true}) {
    fs::remove(words("MRVTexte.dbf"));
    // In the second round the only record is marked deleted. It still occupies the table, so the
    // table does not count as empty and the older one must stay unconverted under its own name.
    makeTexts({{{{"TEXTE_ID", Usual(int64_t{3})}}, deleted}});
    makeLegacy("Verbal2.dbf", {{"A", "01.01 x"}});
    EXPECT_EQ(CHECK_FORMULIERUNGEN(), 0);
    EXPECT_TRUE(fs::exists(words("Verbal2.dbf")));
  }
}

TEST_F(WordingTest, UnreadableTablePostponesTheWholeConversion) {
  makeTexts({});
  makeLegacy("Hinweise.dbf", {{"A", "01.01 x"}});
  // Hinweise.dbf is readable and comes earlier in the order, yet it must not be converted alone:
  // once the wordings held its records, the rule against filling a table with records would keep
  // the other tables out for good.
  std::ofstream(words("Verbal2.dbf"), std::ios::binary) << "not a table";
  auto before = picture(dir("001/Formulierungen"));
  EXPECT_EQ(CHECK_FORMULIERUNGEN(), 0);
  // An equal picture proves that nothing was appended and nothing renamed.
  EXPECT_EQ(picture(dir("001/Formulierungen")), before);
  fs::remove(words("Verbal2.dbf"));
  EXPECT_EQ(CHECK_FORMULIERUNGEN(), 1);
}

TEST_F(WordingTest, TakenDatedNameKeepsTheFileButConvertsIt) {
  makeTexts({});
  makeLegacy("Lernen1.dbf", {{"A", "01.01 x"}});
  // The target of the rename already exists. The records are converted all the same, and the
  // source keeps its old name rather than replacing the earlier file. A later run does not take it
  // over twice, since the wordings then hold records.
  std::ofstream(words("Lernen1.dbf_" + today())) << "earlier";
  EXPECT_EQ(CHECK_FORMULIERUNGEN(), 1);
  EXPECT_TRUE(fs::exists(words("Lernen1.dbf")));
}

TEST_F(WordingTest, KindsAndAreasFilledOnceFromTheWordings) {
  makeTable(words("Def_Texte.dbf"), {{"TEXTE_ID", 'N', 8, 0, ""}, {"TEXT", 'C', 50, 0, ""}}, {});
  makeAreas({});
  // Leaves out TEXTE, because the areas are derived from the kind, the number, the sort number and
  // the area name alone.
  auto w = [](int64_t kind, const char* nr, const char* sorter, const char* rang, const char* area) {
    return TableRecord{{{"TEXTE_ID", Usual(kind)}, {"BEREICHNR", Usual(nr)}, {"SORTER", Usual(sorter)},
                {"RANG", Usual(rang)}, {"BEREICH", Usual(area)}}};
  };
  // Kind 2: area 01 in two runs (its sort numbers differ), area 02 between them.
  makeTexts({w(2, "01", "003", "01", "Spät"), w(1, "01", "", "02", "Eins"), w(2, "01", "001", "01", "Früh"),
             w(2, "02", "002", "01", "Mitte"), w(1, "01", "", "01", "Eins")});
  CHECK_DEFBEREICHE();
  auto kinds = readLive(words("Def_Texte.dbf"));
  ASSERT_EQ(kinds.size(), 12u);
  EXPECT_EQ(s(kinds[3], "TEXT"), "AGs / EBAs");
  EXPECT_EQ(s(kinds[11], "TEXT"), "Lernentwicklungsbericht");
  auto areas = readLive(words("Def_Bereiche.dbf"));
  // Kind 1 gives one area, as both its wordings belong to "Eins". Kind 2 gives three, and each of
  // the ten kinds 3 to 12, having no wordings, gets one area without a name.
  ASSERT_EQ(areas.size(), 1u + 3u + 10u);
  // Ordered by kind and then sort number, kind 2 reads 001 Früh, 002 Mitte, 003 Spät. Früh and
  // Spät share area number 01 but are not neighbours there, so each becomes an area of its own.
  const std::vector<std::pair<int64_t, std::string>> want = {{1, "Eins"}, {2, "Früh"}, {2, "Mitte"}, {2, "Spät"}, {3, ""}};
  for (size_t i = 0; i < want.size(); ++i) {
    // The ids run on from 1 across the kinds and do not start again with each kind.
    EXPECT_EQ(areas[i].at("BEREICH_ID").asInteger(), static_cast<int64_t>(i) + 1);
    EXPECT_EQ(areas[i].at("TEXTE_ID").asInteger(), want[i].first);
    EXPECT_EQ(s(areas[i], "BEREICH"), want[i].second);
  }
  // Both tables hold records now, so a second run must not add the kinds or areas again.
  CHECK_DEFBEREICHE();
  EXPECT_EQ(readLive(words("Def_Bereiche.dbf")).size(), 14u);
  EXPECT_EQ(readLive(words("Def_Texte.dbf")).size(), 12u);
}

TEST_F(WordingTest, AreaNumbersRenumberedOnlyWhenOneIsMissingAndCopiedIntoWordings) {
  auto a = [](int64_t id, int64_t kind, const char* name, const char* sorter) {
    return TableRecord{{{"BEREICH_ID", Usual(id)}, {"TEXTE_ID", Usual(kind)}, {"BEREICH", Usual(name)}, {"SORTER", Usual(sorter)}}};
  };
  auto w = [](int64_t kind, const char* area, const char* sorter) {
    return TableRecord{{{"TEXTE_ID", Usual(kind)}, {"BEREICH", Usual(area)}, {"SORTER", Usual(sorter)}}};
  };
  struct Case { std::vector<TableRecord> areas; std::vector<std::string> wantAreas, wantWords; };
  const std::vector<Case> cases = {
      // one number missing: every kind numbered anew by area id
      {{a(2, 1, "Lesen", "007"), a(1, 1, "Rechnen", ""), a(3, 2, "Sport", "009")},
       {"002", "001", "001"}, {"002", "001", "001", "xyz"}},
      // every number set: kept
      {{a(2, 1, "Lesen", "007"), a(1, 1, "Rechnen", "005"), a(3, 2, "Sport", "009")},
       {"007", "005", "009"}, {"007", "005", "009", "xyz"}},
  };
  // In the first case Rechnen has no number, so even the set ones are replaced: kind 1 by id gives
  // Rechnen (1) 001 and Lesen (2) 002, and kind 2 starts again with Sport 001, losing its 009. The
  // wanted values stand in record order, which is why Lesen's 002 comes first.
  for (const Case& c : cases) {
    fs::remove(words("Def_Bereiche.dbf"));
    fs::remove(words("MRVTexte.dbf"));
    makeAreas(c.areas);
    // The first wording must find the area "Lesen" despite its leading blank and longer name.
    // Rechnen shows that an existing number is overwritten, and Kunst, which has no area, that a
    // wording without a match keeps its own.
    makeTexts({w(1, " Lesen und Schreiben", ""), w(1, "Rechnen", "999"), w(2, "Sport", ""), w(2, "Kunst", "xyz")});
    CHECKDEFBEREICHE();
    auto areas = readLive(words("Def_Bereiche.dbf"));
    for (size_t i = 0; i < c.wantAreas.size(); ++i) EXPECT_EQ(s(areas[i], "SORTER"), c.wantAreas[i]) << i;
    auto texts = readLive(words("MRVTexte.dbf"));
    for (size_t i = 0; i < c.wantWords.size(); ++i) EXPECT_EQ(s(texts[i], "SORTER"), c.wantWords[i]) << i;
  }
}

TEST_F(WordingTest, OldestLayoutGetsTheNoteFieldKeepingEveryWording) {
  // 181 characters, with a "!" at the end that would be missing if the rebuilt field were too
  // narrow.
  const std::string longText = std::string(180, 'w') + "!";
  makeTable(words("MRVTexte.dbf"),
            {{"TEXTE_ID", 'N', 2, 0, ""}, {"BEREICHNR", 'C', 2, 0, ""}, {"RANG", 'C', 2, 0, ""},
             {"BEREICH", 'C', 30, 0, ""}, {"TEXTE", 'C', 200, 0, ""}},
            {{{{"TEXTE_ID", Usual(int64_t{2})}, {"BEREICHNR", Usual("01")}, {"RANG", Usual("03")},
               {"BEREICH", Usual("Lesen")}, {"TEXTE", Usual(longText)}}},
             {{{"TEXTE_ID", Usual(int64_t{1})}, {"BEREICHNR", Usual("02")}, {"TEXTE", Usual("weg")}}, true},
             {{{"TEXTE_ID", Usual(int64_t{1})}, {"BEREICHNR", Usual("01")}, {"TEXTE", Usual("kurz")}}}});
  std::ofstream(words("MRVTexte.cdx")) << "old index";
  ASSERT_TRUE(CHECKNOTENFELD());
  auto fields = structOf(words("MRVTexte.dbf"));
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_EQ(fields[2].name, "NOTE");
  EXPECT_EQ(fields[5].name, "TEXTE");
  EXPECT_EQ(fields[5].length, 200);  // never narrower than the old texts
  auto got = readLive(words("MRVTexte.dbf"));
  // Three records went in, but the one marked deleted is not among those read back.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(s(got[0], "TEXTE"), longText);
  EXPECT_EQ(s(got[0], "RANG"), "03");
  EXPECT_EQ(s(got[1], "TEXTE"), "kurz");
  auto orders = ordersOf(words("MRVTexte.cdx"));
  ASSERT_EQ(orders.size(), 1u);
  // The plain text written to the index file before is replaced by a real index. Its key has NOTE
  // but no SORTER, since the table does not have that field at this stage.
  EXPECT_EQ(orders.begin()->second.key, "str(Texte_ID,2,0)+BEREICHNR+NOTE+RANG");
  EXPECT_FALSE(fs::exists(words("MRVTEXTE_X.dbf")));
  // The table has its NOTE field now: nothing more to do.
  auto before = picture(dir("001/Formulierungen"));
  EXPECT_FALSE(CHECKNOTENFELD());
  EXPECT_EQ(picture(dir("001/Formulierungen")), before);
}

TEST_F(WordingTest, OldestLayoutHeldElsewhereStaysForLater) {
  makeTable(words("MRVTexte.dbf"), {{"TEXTE_ID", 'N', 2, 0, ""}, {"TEXTE", 'C', 100, 0, ""}},
            {{{{"TEXTE_ID", Usual(int64_t{1})}}}});
  auto before = picture(dir("001/Formulierungen"));
  {
    // An open handle elsewhere is enough to make the check give up without touching the folder.
    // The handle ends with this block, so the same call can succeed below.
    DBSERVER other(words("MRVTexte.dbf"), true, true);
    EXPECT_FALSE(CHECKNOTENFELD());
  }
  EXPECT_EQ(picture(dir("001/Formulierungen")), before);
  EXPECT_TRUE(CHECKNOTENFELD());
}

TEST_F(WordingTest, AreaNumberingWaitsWhileAnotherWorkstationLocksTheAreas) {
  makeAreas({{{{"BEREICH_ID", Usual(int64_t{1})}, {"TEXTE_ID", Usual(int64_t{1})}, {"BEREICH", Usual("Lesen")}}}});
  makeTexts({{{{"TEXTE_ID", Usual(int64_t{1})}, {"BEREICH", Usual("Lesen")}, {"SORTER", Usual("007")}}}});
  {
    DBSERVER other(words("Def_Bereiche.dbf"), true, false);
    // The locked record is the only area, and it has no number yet. The numbering therefore cannot
    // be stored while the lock is held.
    ASSERT_TRUE(other.RLOCK(1));
    CHECKDEFBEREICHE();
    EXPECT_EQ(s(readLive(words("Def_Bereiche.dbf"))[0], "SORTER"), "");
    EXPECT_EQ(s(readLive(words("MRVTexte.dbf"))[0], "SORTER"), "007");  // no empty number spread
  }
  // The lock went with the other handle, so the area now gets 001, and that number replaces the
  // 007 in the wording.
  CHECKDEFBEREICHE();
  EXPECT_EQ(s(readLive(words("Def_Bereiche.dbf"))[0], "SORTER"), "001");
  EXPECT_EQ(s(readLive(words("MRVTexte.dbf"))[0], "SORTER"), "001");
}

TEST_F(WordingTest, AreaNumberingWithoutAreaTableDoesNothing) {
  makeTexts({{{{"TEXTE_ID", Usual(int64_t{1})}, {"SORTER", Usual("5")}}}});
  // The picture covers the whole fixture folder, so a missing area table created by the check
  // would be noticed as well as a changed sort number.
  auto before = picture(base_);
  CHECKDEFBEREICHE();
  EXPECT_EQ(picture(base_), before);
}

}  // namespace
}  // namespace mv::testing
