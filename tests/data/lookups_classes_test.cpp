// Class, class-cache, track and form look-ups on small class and form tables.
#include "data/lookups_classes.h"

#include "lookup_fixture.h"
#include "platform/gui/testing.h"

namespace mv {

using platform::Usual;

using platform::Date;
using platform::Symbol;

namespace {

using platform::gui::testing::BoxScript;
using testing::Row;
using testing::ymd;

Row klasse(int64_t id, const char* name, const char* es, const char* art, int stufe, int64_t bild = 0,
           int64_t form = 0, Date datum = {}, const char* lehrer = "") {
  return {{"ID_KLASSE", Usual(id)}, {"KLASSE", Usual(name)},     {"ES_KLASSE", Usual(es)},
          {"ART", Usual(art)},      {"STUFE", Usual(stufe)},     {"ID_BILD", Usual(bild)},
          {"ID_FORM", Usual(form)}, {"Z_DATUM", Usual(datum)},   {"KUERZEL1", Usual(lehrer)}};
}

class ClassLookups : public testing::LookupTree {
 protected:
  void SetUp() override {
    LookupTree::SetUp();
    Row deleted = klasse(31, "gone", "gone", "2", 7, 592, 5, ymd(2025, 1, 1), "X");
    deleted.push_back({"*", Usual(true)});
    declared("DBKLASSEN", klassen(),
             {klasse(4711, "5a", "GMS5a", "7", 5, 9291, 123, ymd(2025, 2, 1), "M. Muster"),
              klasse(22, "9b", "GMS9b", "7", 9), klasse(23, "10c", "GMS10c", "7", 10),
              klasse(24, "11d", "GMS11d", "7", 11), klasse(25, "4e", "4e", "7", 4),
              klasse(26, "7f", "7f", "2", 9), deleted,
              // the same id twice: the scan finds the first in record order
              klasse(40, "first", "f", "3", 6, 594), klasse(40, "second", "s", "3", 6, 594)});
  }
};

TEST_F(ClassLookups, OneClassByIdAndByName) {
  EXPECT_EQ(GETSCHULART(4711), "7");
  EXPECT_EQ(GETSTUFE(4711), 5);
  EXPECT_EQ(GETBILDUNGSGANGFROMKLASSENID(4711), 9291);
  EXPECT_EQ(HOLEFORMULAR_ID(4711), 123);
  EXPECT_EQ(GETZEUGNISDATUMFROMID(4711), ymd(2025, 2, 1));
  EXPECT_EQ(GETKLASSEFROMID(4711), platform::PADR("5a", 14));
  EXPECT_EQ(GETKLASSENLEHRER(" 5a "), platform::PADR("M. Muster", 30));
  EXPECT_EQ(GETKLASSEFROMID(40), platform::PADR("first", 14));
  EXPECT_EQ(GETSTUFE(40), 6);  // the order holds one of the two
  for (int64_t unknown : {999, 31}) {  // 31 is deleted
    EXPECT_EQ(GETSCHULART(unknown), "") << unknown;
    EXPECT_EQ(GETSTUFE(unknown), 0);
    EXPECT_EQ(GETBILDUNGSGANGFROMKLASSENID(unknown), 0);
    EXPECT_EQ(HOLEFORMULAR_ID(unknown), 0);
    EXPECT_TRUE(GETZEUGNISDATUMFROMID(unknown).isEmpty());
    EXPECT_EQ(GETKLASSEFROMID(unknown), "");
  }
  EXPECT_EQ(GETKLASSENLEHRER("gone"), "");
  EXPECT_EQ(GETKLASSENLEHRER("5"), "");
}

TEST_F(ClassLookups, FileNameCaseDoesNotMatter) {
  std::filesystem::rename(klassen(), file("001/MRVDaten/KLASSEN.DBF"));
  std::filesystem::rename(file("001/MRVDaten/Klassen.cdx"), file("001/MRVDaten/KLASSEN.CDX"));
  EXPECT_EQ(GETSTUFE(4711), 5);
  EXPECT_EQ(GETKLASSENLEHRER("5a"), platform::PADR("M. Muster", 30));
}

TEST_F(ClassLookups, CommunitySchoolCases) {
  struct Case { int64_t id; bool sonderfall, sonderfall10, notenOn, notenOff; };
  const Case cases[] = {
      {25, false, false, false, false},  // level 4
      {4711, false, false, true, false}, // level 5
      {22, true, false, true, false},    // level 9
      {23, false, true, false, false},   // level 10
      {24, false, false, true, false},   // level 11
      {26, false, false, false, false},  // type "2", level 9
      {999, false, false, false, false},
  };
  for (const char* value : {"1", "0", ""}) {
    if (*value) setting("LEB_Plus_Noten", value);
    for (const Case& c : cases) {
      EXPECT_EQ(ISTGMSSONDERFALL(c.id), c.sonderfall) << c.id;
      EXPECT_EQ(ISTGMSSONDERFALL_10(c.id), c.sonderfall10) << c.id;
      EXPECT_EQ(ISTGMSSONDERFALLNOTEN(c.id), std::string(value) == "1" ? c.notenOn : c.notenOff)
          << c.id << " key " << value;
    }
  }
}

TEST_F(ClassLookups, TeacherEditionReadsItsOwnSettingsFile) {
  setting("LEB_Plus_Noten", "1");
  SETGLOBAL(key::LTESSARON, Usual(true));
  EXPECT_FALSE(ISTGMSSONDERFALLNOTEN(22));
  ASSERT_TRUE(iniWriteString(editionIniFile(), "Setup", "LEB_Plus_Noten", "1"));
  EXPECT_TRUE(ISTGMSSONDERFALLNOTEN(22));
}

TEST_F(ClassLookups, ClassCacheInOrderArtStufeAndItsDisplayTexts) {
  EXPECT_TRUE(GETKLASSEN().empty());  // no cache under the key
  SETGLOBAL(key::GLKLASSENDBF, Usual("no cache"));
  EXPECT_TRUE(GETKLASSEN().empty());
  storeClassCache(buildClassCache());
  EXPECT_EQ(GETKLASSEN(), (std::vector<std::string>{"7f   (7f)", "first   (f)", "second   (s)", "4e   (4e)",
                                                    "5a   (GMS5a)", "9b   (GMS9b)", "10c   (GMS10c)",
                                                    "11d   (GMS11d)"}));
  auto cache = classCache();
  ASSERT_NE(cache, nullptr);
  cache->GOTO(5);
  EXPECT_EQ(cache->FIELDGET(1).asFloat(), 4711.0);
  std::filesystem::remove(klassen());
  std::filesystem::remove(file("001/MRVDaten/Klassen.cdx"));
  testing::LookupTree::declared("DBKLASSEN", klassen(), {});
  storeClassCache(buildClassCache());
  EXPECT_TRUE(GETKLASSEN().empty());
}

TEST_F(ClassLookups, ClassCacheKeepsItsOwnRecordOrder) {
  auto cache = std::make_shared<INDEXEDRAMDBF>();
  ASSERT_TRUE(cache->CREATE(std::vector<RamFieldDef>{{Symbol("ID_KLASSE"), RAMFLOAT, 0, true},
                                                     {Symbol("KLASSE"), RAMSTRING, 14, true},
                                                     {Symbol("ES_KLASSE"), RAMSTRING, 14, true},
                                                     {Symbol("FOLGEKL"), RAMSTRING, 14, false}}));
  for (auto [name, es] : {std::pair{"9b", "GMS9b"}, {"5a", "GMS5a"}, {"7c", "7c"}}) {
    cache->APPEND();
    cache->FIELDPUT(2, Usual(name));
    cache->FIELDPUT(3, Usual(es));
  }
  storeClassCache(cache);
  EXPECT_EQ(GETKLASSEN(), (std::vector<std::string>{"9b   (GMS9b)", "5a   (GMS5a)", "7c   (7c)"}));
}

TEST_F(ClassLookups, ExternalCandidateClasses) {
  append(klassen(), {{{"ID_KLASSE", Usual(9999999)}, {"KLASSE", Usual("SF_RS")}, {"ART", Usual("r")}}});
  {
    BoxScript script;
    script.reply(platform::gui::BOXREPLYOKAY);
    EXPECT_FALSE(CHECKSCHULFREMDE("RS"));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Info");
    EXPECT_EQ(script.shown()[0].icon, platform::gui::BoxIcon::Exclamation);
    EXPECT_EQ(script.shown()[0].text.toStdString(),
              "Es ist bereits eine Klasse für Schulfremde (RS) vorhanden.\r\n"
              "Eine zweite solche Klasse kann nicht angelegt werden!");
  }
  BoxScript none;
  EXPECT_TRUE(CHECKSCHULFREMDE("HS"));
  EXPECT_TRUE(CHECKSCHULFREMDE("WRS"));
  EXPECT_FALSE(CHECKSCHULFREMDE("XY"));
  EXPECT_EQ(GETSCHULART(9999999), "r");
}

TEST_F(ClassLookups, DistinctClassNamesInLevelOrder) {
  append(klassen(), {klasse(50, "5a", "x", "1", 5)});
  std::vector<std::string> names;
  for (const std::string& n : GETEXISTKLASSEN()) names.push_back(platform::RTRIM(n));
  EXPECT_EQ(names, (std::vector<std::string>{"4e", "5a", "first", "second", "7f", "9b", "10c", "11d"}));
  EXPECT_EQ(existKlassen().size(), names.size());
}

TEST(Tracks, FixedListAndPositions) {
  const std::vector<Bildungsgang> expected = {
      {590, "Grundschule", "1"}, {592, "Hauptschule", "2"}, {594, "Realschule", "3"},
      {41, "Förderschule", "4"}, {597, "Gymnasium, 8-jährig", "5"}, {596, "Gymnasium, 9-jährig", "5"},
      {36810, "Schulfremde (RS)", "0"}, {36820, "Schulfremde (HS)", "0"}, {36830, "Schulfremde (WRS)", "0"},
      {9268, "Werkrealschule", "2"}, {9290, "Gemeinschaftsschule Primarstufe", "7"},
      {9291, "Gemeinschaftsschule Sekundarstufe", "7"}};
  auto tracks = GETBILDUNGSGAENGE();
  EXPECT_EQ(tracks, expected);
  tracks[0].id = 1;
  EXPECT_EQ(GETBILDUNGSGAENGE(), expected);
  const std::pair<int64_t, int64_t> positions[] = {{1, 590}, {10, 9268}, {12, 9291}, {0, 0}, {13, 0}, {-1, 0}};
  for (auto [n, id] : positions) EXPECT_EQ(GETBILDUNGSGANGID(n), id) << n;
}

TEST_F(ClassLookups, FormCatalogueFirstRowCounts) {
  declared("DBFORMULARE", file("001/Formulare/Formulare.dbf"),
           {{{"ID_FORM", Usual(5)}, {"ID_BILD", Usual(590)}, {"BIS", Usual(4)}},
            {{"ID_FORM", Usual(77)}, {"ID_BILD", Usual(592)}, {"BIS", Usual(9)}},
            {{"ID_FORM", Usual(77)}, {"ID_BILD", Usual(594)}, {"BIS", Usual(10)}}});
  EXPECT_EQ(GETBGANGFROMFORMID(77), 592);
  EXPECT_EQ(GETSTUFEFROMFORMID(77), 9);
  EXPECT_EQ(GETBGANGFROMFORMID(5), 590);
  EXPECT_EQ(GETBGANGFROMFORMID(78), 0);
  EXPECT_EQ(GETSTUFEFROMFORMID(78), 0);
}

}  // namespace
}  // namespace mv
