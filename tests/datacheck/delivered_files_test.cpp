// Laying the delivered files into a template school: projects copied byte for byte, table texts
// written through the live tables' declarations (update tables without index, live tables with their
// orders), the delivered wordings with the two copies the full data update takes, the start-up merge
// folding the update tables in, a bad table text refused with a message that names file, line and
// field and leaving the template untouched; and the repository's own delivered folder laid out without
// a refusal, its wordings filling every text kind.
#include "datacheck/delivered_files.h"

#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include "check_fixture.h"
#include "data/textparse.h"
#include "datacheck/update_merge.h"
#include "datacheck/wording_checks.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"

namespace mv::testing {
namespace {

// Each test puts a delivered tree under source_, lays it into a school folder with
// layDeliveredFiles and then reads the outcome back from disk: raw bytes for projects, records,
// structures and orders for tables. The tree has to be complete before the laying, as later
// changes in source_ reach a school through another laying. Two tests take the repository's own
// folder as source instead, and one names a folder that does not exist. Where the start-up merge
// is tested, the files stand in school 001, and CHECK_NEUDBFS runs over them there.
class DeliveredTest : public CheckTest {
 protected:
  // The base set-up comes first because the lines after it build on base_ and dir(). The template
  // folder is created empty; source_ is just a path until a test puts a file there.
  void SetUp() override {
    CheckTest::SetUp();
    source_ = base_ / "delivered";
    templ_ = dir("000");
    fs::create_directories(templ_);
  }
  // rel is counted from source_. Table texts go below "tables/", followed by the folder they have
  // in the school, so "tables/MRVDaten/NotenWorte.tsv" becomes "MRVDaten/NotenWorte.dbf".
  void put(const std::string& rel, const std::string& bytes) { writeFile(source_ / rel, bytes); }
  // A small delivered tree: two projects, one report, a catalogue update, grade words and the text kinds.
  void smallTree() {
    put("Formulare/Deckblatt.crd", "{\"format\": \"mrv-report\"}\n");
    // The explicit length is needed because the bytes contain a zero: built from the bare literal,
    // the string would end after 4 of its 10 bytes and the copy test would miss the rest.
    put("Formulare/WappenCL3.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
    // The carriage return belongs to the test: a project keeps it on copying, while a table text
    // containing one is refused.
    put("Report/GSB.RPT", "report bytes\r\n");
    // The second row leaves its last three cells empty but keeps their tabs, since a row must have
    // as many values as the heading, here seven.
    put("tables/Formulare/Neu_Deckblaetter.tsv",
        "ID_FORM\tBESCHREIB\tDATEINAME\tSYSTEM\tFONTNAME\tFONTSIZE\tAUSDRUCK\n"
        "9001\tDeckblatt – Grundschule\tDeckblatt.crd\tT\tArial\t10.5\t1\n"
        "9002\tDeckblatt leer\tDeckblatt.crd\tT\t\t\t\n");
    // Without the "Neu_" prefix the text stands for the live table itself, which follows other
    // rules when the files are laid again.
    put("tables/MRVDaten/NotenWorte.tsv",
        "NR\tNOTE\tNOTENWORT\tNOTENTYP\tNOTENWERT\tINFO\n"
        "1\t1\tsehr gut\tG\t1\tF\n"
        "2\t2-\tgut\tI\t2.33\tT\n");
    put("tables/Formulierungen/Def_Texte.tsv", "TEXTE_ID\tTEXT\n1\tVerhalten\n");
  }
  // A path without a closing separator, joined with "/"; templ_ is a string that ends in one, so
  // the tests append relative names to it directly.
  fs::path source_;
  std::string templ_;
};

TEST_F(DeliveredTest, ProjectsAreCopiedAndTablesWrittenThroughTheirDeclarations) {
  smallTree();
  // The second call stands in the failure message and runs just when the first was refused, to
  // fetch its text; on success the files are laid once.
  ASSERT_TRUE(layDeliveredFiles(source_.string(), templ_)) << layDeliveredFiles(source_.string(), templ_).message();
  EXPECT_EQ(readFile(templ_ + "Formulare/Deckblatt.crd"), "{\"format\": \"mrv-report\"}\n");
  EXPECT_EQ(readFile(templ_ + "Formulare/WappenCL3.jpg"), std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
  EXPECT_EQ(readFile(templ_ + "Report/GSB.RPT"), "report bytes\r\n");
  // The folder of the table texts is input to the laying and must not turn up in the school.
  EXPECT_FALSE(fs::exists(templ_ + "tables"));

  // The update table has the declared structure of the live catalogue and no index.
  const std::string sheets = templ_ + "Formulare/Neu_Deckblaetter.dbf";
  // Eight fields although the text names seven columns: the structure comes from the declaration,
  // not from the heading.
  const DbStruct declared = structOf(sheets);
  ASSERT_EQ(declared.size(), 8u);
  EXPECT_EQ(declared[5].name, "FONTSIZE");
  // Four places include the point and the one decimal, so 10.5 just fits, while 123.5 would need
  // five.
  EXPECT_EQ(declared[5].length, 4);
  EXPECT_EQ(declared[5].decimals, 1);
  EXPECT_FALSE(fs::exists(templ_ + "Formulare/Neu_Deckblaetter.cdx"));
  auto rows = readLive(sheets);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("ID_FORM").asInteger(), 9001);
  // Character fields come back padded to their width, hence the trimming. The dash shows that a
  // character beyond ASCII survives the way into the table and back.
  EXPECT_EQ(platform::RTRIM(rows[0].at("BESCHREIB").asString()), "Deckblatt – Grundschule");
  EXPECT_TRUE(rows[0].at("SYSTEM").asLogic());
  EXPECT_DOUBLE_EQ(rows[0].at("FONTSIZE").asFloat(), 10.5);
  EXPECT_EQ(rows[0].at("AUSDRUCK").asInteger(), 1);
  EXPECT_EQ(platform::RTRIM(rows[1].at("FONTNAME").asString()), "");
  // An empty cell in a number column is accepted and reads back as 0.
  EXPECT_EQ(rows[1].at("FONTSIZE").asFloat(), 0);

  // A live table gets its declared orders; a field declared under another symbol goes by its name.
  auto words = readLive(templ_ + "MRVDaten/NotenWorte.dbf");
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(platform::RTRIM(words[1].at("NOTE").asString()), "2-");
  EXPECT_DOUBLE_EQ(words[1].at("NOTENWERT").asFloat(), 2.33);
  EXPECT_TRUE(words[1].at("INFO").asLogic());
  expectOrdersAsDeclared(templ_ + "MRVDaten/NotenWorte.cdx", Symbol("DBNOTENWORTE"));
  auto kinds = readLive(templ_ + "Formulierungen/Def_Texte.dbf");
  ASSERT_EQ(kinds.size(), 1u);
  EXPECT_EQ(platform::RTRIM(kinds[0].at("TEXT").asString()), "Verhalten");
}

TEST_F(DeliveredTest, LayingAgainRenewsUpdateTablesAndKeepsFilledLiveTables) {
  smallTree();
  ASSERT_TRUE(layDeliveredFiles(source_.string(), templ_));
  // One row and two columns in place of two rows and seven: a single record with 9003 afterwards
  // shows that the update table was replaced and not added to.
  put("tables/Formulare/Neu_Deckblaetter.tsv", "ID_FORM\tBESCHREIB\n9003\tNeu geliefert\n");
  // If this text were taken, the table would hold one record when replaced or three when added to;
  // the two expected below rule out both.
  put("tables/MRVDaten/NotenWorte.tsv", "NR\tNOTE\n1\t9\n");
  // This table was not part of the first laying, so it has no live counterpart yet and is written
  // although its neighbours are kept.
  put("tables/Formulierungen/Def_Bereiche.tsv", "BEREICH_ID\tTEXTE_ID\tBEREICH\n1\t1\tArbeiten\n");
  ASSERT_TRUE(layDeliveredFiles(source_.string(), templ_));
  auto sheets = readLive(templ_ + "Formulare/Neu_Deckblaetter.dbf");
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].at("ID_FORM").asInteger(), 9003);
  EXPECT_EQ(readLive(templ_ + "MRVDaten/NotenWorte.dbf").size(), 2u) << "the template's grade words stay";
  EXPECT_EQ(readLive(templ_ + "Formulierungen/Def_Bereiche.dbf").size(), 1u) << "a missing live table is written";
}

TEST_F(DeliveredTest, TheStartUpMergeFoldsEveryDeliveredCatalogueIn) {
  put("tables/Formulare/Neu_Formulare.tsv",
      "ID_FORM\tBESCHREIB\tDATEINAME\tSCHULART\tJ_ZEUGNIS\tSYSTEM\tID_BILD\tAKTUELL\tVON\tBIS\n"
      "90001\tJahreszeugnis\tJZ.crd\t1\tT\tT\t590\tT\t3\t4\n");
  put("tables/Formulare/Neu_Deckblaetter.tsv", "ID_FORM\tBESCHREIB\tDATEINAME\tSYSTEM\n9001\tDeckblatt\tD.crd\tT\n");
  put("tables/Formulare/Neu_Beiblaetter.tsv", "ID_FORM\tBESCHREIB\tDATEINAME\tSYSTEM\n9101\tBeiblatt\tB.crd\tT\n");
  put("tables/MRVDaten/Neu_Faecherkanon.tsv",
      "ID_FACH\tFACH_NR\tNOTE_NR\tKURZ\tBEZEICH\tTYP\tID_BILD\tSTUFE\n1\t1\t1\tD\tDeutsch\tN\t590\t3\n");
  // Laid straight into school 001 and not into the template, because the merge works on the
  // school's folders.
  ASSERT_TRUE(layDeliveredFiles(source_.string(), dir("001")));
  // The school's own sheet stays beside the delivered one.
  makeTable(dir("001/Formulare") + "Beiblaetter.dbf", structOf(dir("001/Formulare") + "Neu_Beiblaetter.dbf"),
            {{{{"ID_FORM", Usual(int64_t(1))}, {"BESCHREIB", Usual("Eigenes")}, {"SYSTEM", Usual(false)}}}});
  // The answer is queued before the merge starts, so that a box shown during the run finds it
  // waiting.
  boxes().reply(platform::gui::BOXREPLYOKAY);
  const MergeOutcome o = CHECK_NEUDBFS(nullptr, false);
  EXPECT_TRUE(o.canon);
  EXPECT_TRUE(o.forms);
  EXPECT_TRUE(o.sheets);
  // Collects one number field in record order, so the comparisons below also check where a merged
  // record ends up.
  auto ids = [](const std::vector<Values>& rows, const char* field) {
    std::vector<int64_t> out;
    for (const Values& v : rows) out.push_back(v.at(field).asInteger());
    return out;
  };
  EXPECT_EQ(ids(readLive(dir("001/Formulare") + "Formulare.dbf"), "ID_FORM"), (std::vector<int64_t>{90001}));
  EXPECT_EQ(ids(readLive(dir("001/Formulare") + "Deckblaetter.dbf"), "ID_FORM"), (std::vector<int64_t>{9001}));
  // The school's record 1 is not a system sheet (SYSTEM is false); it survives the merge and stays
  // ahead of the delivered 9101.
  EXPECT_EQ(ids(readLive(dir("001/Formulare") + "Beiblaetter.dbf"), "ID_FORM"), (std::vector<int64_t>{1, 9101}));
  EXPECT_EQ(ids(readLive(data("Faecherkanon.dbf")), "ID_FACH"), (std::vector<int64_t>{1}));
  // Once folded in, the update table is gone from the school, so the next start does not find it
  // again.
  EXPECT_FALSE(fs::exists(dir("001/Formulare") + "Neu_Formulare.dbf"));
}

// The delivered wordings give the update table of the library and the two copies the full data update
// takes: every wording with the index, and the community-school wordings (kind 12) alone.
TEST_F(DeliveredTest, TheDeliveredWordingsGiveTheUpdateAndTheTwoCopiesOfTheFullUpdate) {
  const std::string head = "TEXTE_ID\tBEREICHNR\tNOTE\tRANG\tSORTER\tBEREICH\tTEXTE\n";
  // One wording of kind 1 and two of kind 12: the full copy must hold three records and the
  // community-school copy the last two.
  put("tables/Formulierungen/Neu_MRVTexte.tsv", head +
                                                    "1\t01\t\t01\t001\tAllgemein\that gefehlt.\n"
                                                    "12\t01\t2\t01\t001\tÜberfachlich\tplant seine Arbeit.\n"
                                                    "12\t02\t1\t01\t002\tFachlich\tkann viel.\n");
  ASSERT_TRUE(layDeliveredFiles(source_.string(), templ_));
  const std::string folder = templ_ + "Formulierungen/";
  // Turns each record into one comparable line, kind, area number and grade, then area and text. A
  // wording without a grade leaves the gap visible, as in "1 01 |Allgemein|hat gefehlt."
  auto texts = [](const std::string& path) {
    std::vector<std::string> out;
    for (const Values& v : readLive(path))
      out.push_back(std::to_string(v.at("TEXTE_ID").asInteger()) + " " + v.at("BEREICHNR").asString() + " " +
                    platform::RTRIM(v.at("NOTE").asString()) + "|" + platform::RTRIM(v.at("BEREICH").asString()) + "|" +
                    platform::RTRIM(v.at("TEXTE").asString()));
    return out;
  };
  const std::vector<std::string> all = {"1 01 |Allgemein|hat gefehlt.", "12 01 2|Überfachlich|plant seine Arbeit.",
                                        "12 02 1|Fachlich|kann viel."};
  EXPECT_EQ(texts(folder + "Neu_MRVTexte.dbf"), all);
  EXPECT_EQ(texts(folder + "MRVTexte_mit_Noten.dbf"), all);
  EXPECT_EQ(texts(folder + "MRVTexte_GMS.dbf"), (std::vector<std::string>{all[1], all[2]}));
  // Each of the three has the library's declared fields; the copy with the grades its order "Rang".
  const DbStruct fields = structOf(folder + "Neu_MRVTexte.dbf");
  ASSERT_EQ(fields.size(), 7u);
  EXPECT_EQ(fields[6].name, "TEXTE");
  EXPECT_EQ(fields[6].length, 500);
  for (const char* copy : {"MRVTexte_mit_Noten.dbf", "MRVTexte_GMS.dbf"}) {
    const DbStruct copied = structOf(folder + copy);
    // Stops the test on a differing field count, since the loop below indexes both structures by
    // the same position.
    ASSERT_EQ(copied.size(), fields.size()) << copy;
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(copied[i].name, fields[i].name) << copy;
  }
  EXPECT_FALSE(fs::exists(folder + "Neu_MRVTexte.cdx"));
  EXPECT_FALSE(fs::exists(folder + "MRVTexte_GMS.cdx"));
  const auto orders = ordersOf(folder + "MRVTexte_mit_Noten.cdx");
  // Has to hold before begin() is dereferenced in the next line; an index without orders would
  // give an empty map.
  ASSERT_EQ(orders.size(), 1u);
  // The kind is right-aligned in two places, so the key of kind 1 begins " 1001" and that of kind
  // 12 "12001", which keeps the kinds in numeric order within a text key.
  EXPECT_EQ(orders.begin()->second.key, "str(Texte_ID,2,0)+SORTER+BEREICHNR+RANG");

  // Laid out again, the copies follow the delivered text.
  put("tables/Formulierungen/Neu_MRVTexte.tsv", head + "12\t01\t\t01\t001\tÜberfachlich\tist neu.\n");
  ASSERT_TRUE(layDeliveredFiles(source_.string(), templ_));
  EXPECT_EQ(texts(folder + "MRVTexte_mit_Noten.dbf"), (std::vector<std::string>{"12 01 |Überfachlich|ist neu."}));
  EXPECT_EQ(texts(folder + "MRVTexte_GMS.dbf"), (std::vector<std::string>{"12 01 |Überfachlich|ist neu."}));
}

// The repository's wordings: for each of the twelve text kinds at least fifteen, in the delivered areas
// with their area number, position and ranks, with grades on the graded kinds, written in the masculine
// form that the pronoun substitution turns feminine; a fresh school's start-up merge takes them all.
TEST_F(DeliveredTest, TheRepositorysWordingsFillEveryTextKindOfAFreshSchool) {
  // The source here is the real delivered folder, so a change to its wordings can require changing
  // the counts and the first and last text expected below.
  ASSERT_TRUE(layDeliveredFiles(MEROVISTA_SOURCE_DIR "/forms/delivered", templ_));
  const std::string folder = templ_ + "Formulierungen/";
  struct Kind {
    int64_t id;
    int count;
    std::set<std::string> grades;  // the grades its wordings carry
  };
  // Kinds without grades carry exactly one value, the empty one. The sets are compared as a whole,
  // so a graded kind must use all six grades and have no ungraded wording.
  const std::set<std::string> none = {""}, six = {"1", "2", "3", "4", "5", "6"};
  const Kind kinds[] = {{1, 16, none}, {2, 18, six},  {3, 18, six},  {4, 16, none}, {5, 18, six},  {6, 18, six},
                        {7, 18, six},  {8, 18, six},  {9, 18, six},  {10, 18, six}, {11, 18, six}, {12, 18, six}};
  // Area of each wording: the delivered areas by kind and name, with their position.
  std::map<std::pair<int64_t, std::string>, std::string> areas;
  for (const Values& a : readLive(folder + "Def_Bereiche.dbf"))
    areas[{a.at("TEXTE_ID").asInteger(), platform::ALLTRIM(a.at("BEREICH").asString())}] = a.at("SORTER").asString();
  const std::vector<Values> rows = readLive(folder + "Neu_MRVTexte.dbf");
  // The total agrees with the table above: two kinds of 16 and ten of 18 give 32 + 180 = 212,
  // which leaves no room for a wording of an unlisted kind.
  EXPECT_EQ(rows.size(), 212u);
  // Whole words of the masculine form that the substitution leaves for a girl.
  const std::regex masculine("(^|[ ,.;:!?()])(er|Er|ihm|Ihm|ihn|Ihn|sein|Sein|seine|Seine|seinen|seinem|seiner|seines|Schüler)"
                             "($|[ ,.;:!?()])");
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.id);
    // Counters, grades and area maps start afresh for each kind, because the same area name may
    // carry another number under another kind.
    int count = 0, feminine = 0;
    std::set<std::string> grades;
    std::map<std::string, std::string> numberOfArea;  // area name → its area number
    std::map<std::string, int> lastRank;
    for (const Values& r : rows) {
      if (r.at("TEXTE_ID").asInteger() != k.id) continue;
      ++count;
      const std::string area = platform::ALLTRIM(r.at("BEREICH").asString());
      const std::string text = platform::ALLTRIM(r.at("TEXTE").asString());
      SCOPED_TRACE(text);
      // An area missing from the delivered areas ends the test here, as known is dereferenced in
      // the next line.
      const auto known = areas.find({k.id, area});
      ASSERT_NE(known, areas.end()) << area;
      EXPECT_EQ(r.at("SORTER").asString(), known->second);
      // emplace keeps an existing entry, so the first wording of an area sets its number and the
      // later ones are held against it: after "01", a "02" in the same area fails.
      auto [number, fresh] = numberOfArea.emplace(area, r.at("BEREICHNR").asString());
      EXPECT_EQ(r.at("BEREICHNR").asString(), number->second) << "one area number per area";
      // Room for two digits and the closing zero.
      char rank[3];
      // A new area starts from 0, so its first wording must be "01". The records of an area must
      // therefore stand in rank order without gaps, even if other areas come between them.
      std::snprintf(rank, sizeof rank, "%02d", ++lastRank[area]);
      EXPECT_EQ(r.at("RANG").asString(), rank) << "ranks 01, 02, ... in each area";
      // Trimming turns a blank grade field into "", the value the ungraded kinds expect.
      grades.insert(platform::ALLTRIM(r.at("NOTE").asString()));
      // Puts the wording into the form for a girl; a masculine word still found in the result is
      // one the substitution does not cover, and the wording has to be rephrased.
      const std::string girl = TEXTPARSE(text, "w");
      if (girl != text) ++feminine;
      EXPECT_FALSE(std::regex_search(girl, masculine)) << girl;
      EXPECT_FALSE(text.empty());
    }
    EXPECT_EQ(count, k.count);
    // Independent of the table above, so lowering a count there cannot take a kind below fifteen
    // unnoticed.
    EXPECT_GE(count, 15);
    EXPECT_EQ(grades, k.grades);
    EXPECT_GT(feminine, 0) << "a wording of the kind has a form the substitution changes";
  }
  EXPECT_EQ(readLive(folder + "MRVTexte_mit_Noten.dbf").size(), 212u);
  const std::vector<Values> community = readLive(folder + "MRVTexte_GMS.dbf");
  // The same 18 that the table above gives for kind 12.
  EXPECT_EQ(community.size(), 18u);
  for (const Values& r : community) EXPECT_EQ(r.at("TEXTE_ID").asInteger(), 12);

  // A school made from the template: its empty library takes every wording at the start-up merge.
  fs::copy(folder, dir("001/Formulierungen"), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The library is created after the copying, empty and with the structure of its update table, so
  // each record found in it later came from the merge.
  ASSERT_TRUE(DBSERVER::DBCREATE(dir("001/Formulierungen") + "MRVTexte.dbf", structOf(folder + "Neu_MRVTexte.dbf")));
  EXPECT_TRUE(CHECK_NEUDBFS(nullptr, false).wordings);
  // The two area checks run over the merged library as well; the 212 records and the empty list of
  // boxes below show that they neither drop a wording nor report anything.
  CHECK_DEFBEREICHE();
  CHECKDEFBEREICHE();
  const std::vector<Values> library = readLive(dir("001/Formulierungen") + "MRVTexte.dbf");
  // Guards the access to record 211 below, the last one counted from 0.
  ASSERT_EQ(library.size(), 212u);
  EXPECT_EQ(platform::RTRIM(library[0].at("TEXTE").asString()), "hat regelmäßig und pünktlich am Unterricht teilgenommen.");
  EXPECT_EQ(platform::RTRIM(library[211].at("TEXTE").asString()),
            "hat die grundlegenden Kompetenzen seines Lernniveaus noch nicht erworben.");
  EXPECT_TRUE(boxes().shown().empty());
}

TEST_F(DeliveredTest, ABadTableTextIsRefusedWithItsPlaceAndNothingIsWritten) {
  const std::string head = "ID_FORM\tBESCHREIB\tSYSTEM\tFONTSIZE\n";
  // message is a part of the refusal and not its full wording, so a case names just the piece that
  // tells its fault apart.
  struct Case {
    std::string file, text, message;
  };
  const std::vector<Case> cases = {
      {"Formulare/Neu_Deckblaetter.tsv", "ID_FORM\tNAME\n1\tx\n",
       "tables/Formulare/Neu_Deckblaetter.tsv, Zeile 1: Die Tabelle Deckblaetter.dbf hat kein Feld \"NAME\"."},
      {"Formulare/Neu_Deckblaetter.tsv", "ID_FORM\tID_FORM\n1\t2\n", "Zeile 1: Das Feld ID_FORM steht zweimal"},
      {"Formulare/Neu_Deckblaetter.tsv", "id_form\n1\n", "hat kein Feld \"id_form\""},
      {"Formulare/Neu_Deckblaetter.tsv", head + "1\tA\tT\t9\n2\tB\tT\n", "Zeile 3: 3 Werte statt 4."},
      {"Formulare/Neu_Deckblaetter.tsv", head + "1\tA\tJ\t9\n", "Zeile 2: Das Feld SYSTEM erwartet \"T\" oder \"F\", nicht \"J\"."},
      {"Formulare/Neu_Deckblaetter.tsv", head + "1\tA\tT\t9,5\n", "Das Feld FONTSIZE erwartet eine Zahl mit \".\""},
      {"Formulare/Neu_Deckblaetter.tsv", head + "1\tA\tT\t9.25\n", "Das Feld FONTSIZE hat mehr als 1 Nachkommastellen"},
      {"Formulare/Neu_Deckblaetter.tsv", head + "1\tA\tT\t123.5\n", "Das Feld FONTSIZE passt nicht in 4 Stellen"},
      {"Formulare/Neu_Deckblaetter.tsv", head + "123456789\tA\tT\t9\n", "Das Feld ID_FORM passt nicht in 8 Stellen"},
      {"Formulare/Neu_Deckblaetter.tsv", head + "1\t" + std::string(101, 'x') + "\tT\t9\n",
       "Das Feld BESCHREIB ist länger als 100 Zeichen"},
      {"Formulare/Neu_Deckblaetter.tsv", head + "1\tPfeil → rechts\tT\t9\n", "Zeichen, die die Tabelle nicht speichern kann"},
      {"Formulare/Neu_Deckblaetter.tsv", head + "1\tA\tT\t9\r\n", "Wagenrückläufe"},
      {"Formulare/Neu_Deckblaetter.tsv", head + "1\tA\tT\t9", "endet nicht mit einem Zeilenende"},
      {"Formulare/Neu_Deckblaetter.tsv", head + "\n", "Zeile 2: 1 Werte statt 4."},
      {"MRVDaten/Neu_Faecherkanon.tsv", "ID_FACH\tZ_DATUM\n1\t20250231\n", "hat kein Feld \"Z_DATUM\""},
      {"MRVDaten/Klassen.tsv", "ID_KLASSE\tZ_DATUM\n1\t20250231\n", "Das Feld Z_DATUM ist kein gültiges Datum: \"20250231\""},
      {"MRVDaten/Klassen.tsv", "ID_KLASSE\tZ_DATUM\n1\t2025-02-01\n", "erwartet ein Datum JJJJMMTT"},
      {"Formulare/Neu_Unbekannt.tsv", "ID_FORM\n1\n", "Für die Tabelle Unbekannt.dbf gibt es keine Deklaration."},
      {"Daten/Klassen.tsv", "ID_KLASSE\n1\n", "Der Ordner Daten gehört nicht zu einer Schule."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + ": " + c.text);
    // Both folders are emptied for each case, so a bad text of the case before cannot cause the
    // refusal and the template's emptiness says something about this case.
    fs::remove_all(source_);
    fs::remove_all(templ_);
    fs::create_directories(templ_);
    // The good tree goes in first and the bad text replaces one of its files or joins it, so there
    // are always projects and tables that could have been laid.
    smallTree();
    put("tables/" + c.file, c.text);
    const platform::Status s = layDeliveredFiles(source_.string(), templ_);
    ASSERT_FALSE(s);
    EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("tables/" + c.file), std::string::npos) << s.message();
    // With good files beside the bad one, an empty template shows that the refusal comes before
    // the first copy and the first table.
    EXPECT_TRUE(fs::is_empty(templ_)) << "nothing is copied or written";
  }
}

TEST_F(DeliveredTest, AMissingDeliveredFolderIsNamed) {
  // The folder is never created, so the refusal concerns the source as a whole and not a file in
  // it.
  const platform::Status s = layDeliveredFiles((base_ / "fehlt").string(), templ_);
  ASSERT_FALSE(s);
  EXPECT_NE(s.message().find("Die mitgelieferten Formulare fehlen"), std::string::npos) << s.message();
}

TEST_F(DeliveredTest, TheRepositorysDeliveredFolderLaysOutWithoutARefusal) {
  const platform::Status s = layDeliveredFiles(MEROVISTA_SOURCE_DIR "/forms/delivered", templ_);
  // On a refusal the message gives the file and line to correct in the delivered folder.
  ASSERT_TRUE(s) << s.message();
  EXPECT_TRUE(fs::exists(templ_ + "Formulare/Neu_Deckblaetter.dbf"));
  EXPECT_TRUE(fs::exists(templ_ + "Formulare/Neu_Beiblaetter.dbf"));
  EXPECT_TRUE(fs::exists(templ_ + "Formulare/Notenliste.lst"));
  EXPECT_TRUE(fs::exists(templ_ + "Formulare/WappenCL3.jpg"));
  // Asks just for some records, so the delivered grade words can change without touching this
  // test.
  EXPECT_GT(readLive(templ_ + "MRVDaten/NotenWorte.dbf").size(), 0u);
}

}  // namespace
}  // namespace mv::testing
