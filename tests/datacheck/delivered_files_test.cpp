// Laying the delivered files into a template school: projects copied byte for byte, table texts
// written through the live tables' declarations (update tables without index, live tables with their
// orders), the start-up merge folding the update tables in, a bad table text refused with a message
// that names file, line and field and leaving the template untouched; and the repository's own
// delivered folder laid out without a refusal.
#include "datacheck/delivered_files.h"

#include "check_fixture.h"
#include "datacheck/update_merge.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"

namespace mv::testing {
namespace {

class DeliveredTest : public CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    source_ = base_ / "delivered";
    templ_ = dir("000");
    fs::create_directories(templ_);
  }
  void put(const std::string& rel, const std::string& bytes) { writeFile(source_ / rel, bytes); }
  // A small delivered tree: two projects, one report, a catalogue update, grade words and the text kinds.
  void smallTree() {
    put("Formulare/Deckblatt.crd", "{\"format\": \"mrv-report\"}\n");
    put("Formulare/WappenCL3.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
    put("Report/GSB.RPT", "report bytes\r\n");
    put("tables/Formulare/Neu_Deckblaetter.tsv",
        "ID_FORM\tBESCHREIB\tDATEINAME\tSYSTEM\tFONTNAME\tFONTSIZE\tAUSDRUCK\n"
        "9001\tDeckblatt – Grundschule\tDeckblatt.crd\tT\tArial\t10.5\t1\n"
        "9002\tDeckblatt leer\tDeckblatt.crd\tT\t\t\t\n");
    put("tables/MRVDaten/NotenWorte.tsv",
        "NR\tNOTE\tNOTENWORT\tNOTENTYP\tNOTENWERT\tINFO\n"
        "1\t1\tsehr gut\tG\t1\tF\n"
        "2\t2-\tgut\tI\t2.33\tT\n");
    put("tables/Formulierungen/Def_Texte.tsv", "TEXTE_ID\tTEXT\n1\tVerhalten\n");
  }
  fs::path source_;
  std::string templ_;
};

TEST_F(DeliveredTest, ProjectsAreCopiedAndTablesWrittenThroughTheirDeclarations) {
  smallTree();
  ASSERT_TRUE(layDeliveredFiles(source_.string(), templ_)) << layDeliveredFiles(source_.string(), templ_).message();
  EXPECT_EQ(readFile(templ_ + "Formulare/Deckblatt.crd"), "{\"format\": \"mrv-report\"}\n");
  EXPECT_EQ(readFile(templ_ + "Formulare/WappenCL3.jpg"), std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
  EXPECT_EQ(readFile(templ_ + "Report/GSB.RPT"), "report bytes\r\n");
  EXPECT_FALSE(fs::exists(templ_ + "tables"));

  // The update table has the declared structure of the live catalogue and no index.
  const std::string sheets = templ_ + "Formulare/Neu_Deckblaetter.dbf";
  const DbStruct declared = structOf(sheets);
  ASSERT_EQ(declared.size(), 8u);
  EXPECT_EQ(declared[5].name, "FONTSIZE");
  EXPECT_EQ(declared[5].length, 4);
  EXPECT_EQ(declared[5].decimals, 1);
  EXPECT_FALSE(fs::exists(templ_ + "Formulare/Neu_Deckblaetter.cdx"));
  auto rows = readLive(sheets);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("ID_FORM").asInteger(), 9001);
  EXPECT_EQ(platform::RTRIM(rows[0].at("BESCHREIB").asString()), "Deckblatt – Grundschule");
  EXPECT_TRUE(rows[0].at("SYSTEM").asLogic());
  EXPECT_DOUBLE_EQ(rows[0].at("FONTSIZE").asFloat(), 10.5);
  EXPECT_EQ(rows[0].at("AUSDRUCK").asInteger(), 1);
  EXPECT_EQ(platform::RTRIM(rows[1].at("FONTNAME").asString()), "");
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
  put("tables/Formulare/Neu_Deckblaetter.tsv", "ID_FORM\tBESCHREIB\n9003\tNeu geliefert\n");
  put("tables/MRVDaten/NotenWorte.tsv", "NR\tNOTE\n1\t9\n");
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
  ASSERT_TRUE(layDeliveredFiles(source_.string(), dir("001")));
  // The school's own sheet stays beside the delivered one.
  makeTable(dir("001/Formulare") + "Beiblaetter.dbf", structOf(dir("001/Formulare") + "Neu_Beiblaetter.dbf"),
            {{{{"ID_FORM", Usual(int64_t(1))}, {"BESCHREIB", Usual("Eigenes")}, {"SYSTEM", Usual(false)}}}});
  boxes().reply(platform::gui::BOXREPLYOKAY);
  const MergeOutcome o = CHECK_NEUDBFS(nullptr, false);
  EXPECT_TRUE(o.canon);
  EXPECT_TRUE(o.forms);
  EXPECT_TRUE(o.sheets);
  auto ids = [](const std::vector<Values>& rows, const char* field) {
    std::vector<int64_t> out;
    for (const Values& v : rows) out.push_back(v.at(field).asInteger());
    return out;
  };
  EXPECT_EQ(ids(readLive(dir("001/Formulare") + "Formulare.dbf"), "ID_FORM"), (std::vector<int64_t>{90001}));
  EXPECT_EQ(ids(readLive(dir("001/Formulare") + "Deckblaetter.dbf"), "ID_FORM"), (std::vector<int64_t>{9001}));
  EXPECT_EQ(ids(readLive(dir("001/Formulare") + "Beiblaetter.dbf"), "ID_FORM"), (std::vector<int64_t>{1, 9101}));
  EXPECT_EQ(ids(readLive(data("Faecherkanon.dbf")), "ID_FACH"), (std::vector<int64_t>{1}));
  EXPECT_FALSE(fs::exists(dir("001/Formulare") + "Neu_Formulare.dbf"));
}

TEST_F(DeliveredTest, ABadTableTextIsRefusedWithItsPlaceAndNothingIsWritten) {
  const std::string head = "ID_FORM\tBESCHREIB\tSYSTEM\tFONTSIZE\n";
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
    fs::remove_all(source_);
    fs::remove_all(templ_);
    fs::create_directories(templ_);
    smallTree();
    put("tables/" + c.file, c.text);
    const platform::Status s = layDeliveredFiles(source_.string(), templ_);
    ASSERT_FALSE(s);
    EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("tables/" + c.file), std::string::npos) << s.message();
    EXPECT_TRUE(fs::is_empty(templ_)) << "nothing is copied or written";
  }
}

TEST_F(DeliveredTest, AMissingDeliveredFolderIsNamed) {
  const platform::Status s = layDeliveredFiles((base_ / "fehlt").string(), templ_);
  ASSERT_FALSE(s);
  EXPECT_NE(s.message().find("Die mitgelieferten Formulare fehlen"), std::string::npos) << s.message();
}

TEST_F(DeliveredTest, TheRepositorysDeliveredFolderLaysOutWithoutARefusal) {
  const platform::Status s = layDeliveredFiles(MEROVISTA_SOURCE_DIR "/forms/delivered", templ_);
  ASSERT_TRUE(s) << s.message();
  EXPECT_TRUE(fs::exists(templ_ + "Formulare/Neu_Deckblaetter.dbf"));
  EXPECT_TRUE(fs::exists(templ_ + "Formulare/Neu_Beiblaetter.dbf"));
  EXPECT_TRUE(fs::exists(templ_ + "Formulare/Notenliste.lst"));
  EXPECT_TRUE(fs::exists(templ_ + "Formulare/WappenCL3.jpg"));
  EXPECT_GT(readLive(templ_ + "MRVDaten/NotenWorte.dbf").size(), 0u);
}

}  // namespace
}  // namespace mv::testing
