// What the list windows of the report forms and the school-year setup rely on: their filter texts as
// they write them, bare table names in the default folder, statistics tables opened read-only, and the
// controlling order of an index file named with SETINDEX.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_test_util.h"

namespace mv::platform {
namespace {

using tabletest::FailureRecorder;
using tabletest::TableFolder;

class ListWindowTables : public TableFolder {
 protected:
  void TearDown() override {
    setTableDefaultFolder("");
    TableFolder::TearDown();
  }
  // One table with the fields the windows filter on.
  void makeCatalogue() {
    ASSERT_TRUE(DBSERVER::DBCREATE(file("katalog.dbf"),
                                   {{"ID_BILD", 'N', 8, 0}, {"AKTUELL", 'L', 1, 0}, {"VON", 'N', 2, 0},
                                    {"BIS", 'N', 2, 0}, {"J_ZEUGNIS", 'L', 1, 0}, {"SYSTEM", 'L', 1, 0},
                                    {"ID_KLASSE", 'N', 8, 0}, {"STUFE", 'N', 2, 0}, {"ID_FACH", 'N', 8, 0},
                                    {"NOTENTYP", 'C', 1, 0}, {"BGANG_ID", 'N', 8, 0}, {"NOTCOUNTED", 'L', 1, 0},
                                    {"AUSWAHL", 'L', 1, 0}, {"BESCHREIB", 'C', 100, 0}}));
    struct Row {
      int64_t bild; bool aktuell; int64_t von, bis; bool jahr, system; int64_t klasse, stufe, fach;
      const char* typ; int64_t bgang; bool notCounted, auswahl; const char* text;
    };
    const Row rows[] = {
        {592, true, 5, 10, true, true, 11, 5, 7, "I", 592, false, true, "Jahreszeugnis WRS"},
        {592, true, 5, 10, false, false, 12, 9, 8, "G", 5920, true, false, "Halbjahresinformation"},
        {592, false, 5, 10, true, true, 11, 5, 7, "P", 592, false, false, "Jahreszeugnis alt"},
        {592, true, 11, 13, true, false, 13, 11, 9, "I", 59, true, true, "Abschluss"},
        {9268, true, 5, 10, false, true, 11, 10, 7, "V", 9268, false, true, "GMS"},
    };
    DBSERVER t(file("katalog.dbf"), false);
    for (const Row& r : rows) {
      ASSERT_TRUE(t.APPEND());
      t.FIELDPUT("ID_BILD", Usual(r.bild));
      t.FIELDPUT("AKTUELL", Usual(r.aktuell));
      t.FIELDPUT("VON", Usual(r.von));
      t.FIELDPUT("BIS", Usual(r.bis));
      t.FIELDPUT("J_ZEUGNIS", Usual(r.jahr));
      t.FIELDPUT("SYSTEM", Usual(r.system));
      t.FIELDPUT("ID_KLASSE", Usual(r.klasse));
      t.FIELDPUT("STUFE", Usual(r.stufe));
      t.FIELDPUT("ID_FACH", Usual(r.fach));
      t.FIELDPUT("NOTENTYP", Usual(r.typ));
      t.FIELDPUT("BGANG_ID", Usual(r.bgang));
      t.FIELDPUT("NOTCOUNTED", Usual(r.notCounted));
      t.FIELDPUT("AUSWAHL", Usual(r.auswahl));
      t.FIELDPUT("BESCHREIB", Usual(r.text));
    }
    ASSERT_TRUE(t.CLOSE());
  }
  static std::vector<int64_t> visible(DBSERVER& t) {
    std::vector<int64_t> out;
    for (t.GOTOP(); !t.EOF(); t.SKIP()) out.push_back(t.RECNO());
    return out;
  }
};

TEST_F(ListWindowTables, TheWindowsFilterTextsAreTakenAsWritten) {
  makeCatalogue();
  DBSERVER t(file("katalog.dbf"), true);
  struct Case { const char* filter; std::vector<int64_t> rows; };
  const Case cases[] = {
      {"ID_Bild=592.and. Aktuell=.T..and. Von<=5.and. Bis>=5", {1, 2}},
      {"ID_Bild=592.and. Aktuell=.T..and. Von<=5.and. Bis>=5.and. J_Zeugnis=.F.", {2}},
      {"ID_Bild=592.and. Aktuell=.T..and. Von<=5.and. Bis>=5.and. J_Zeugnis=.T.", {1}},
      {"ID_Bild=592.and. J_Zeugnis=.T..and. Aktuell=.T..and. Von<=10.and. Bis>=10", {1}},
      {"ID_Bild=592.and. J_Zeugnis=.F..and. Von<=9.and. Bis>=9.and. Aktuell=.T.", {2}},
      {"ID_Bild=592.and. Von<=12.and. Bis>=12.and. Aktuell=.T.", {4}},
      {"ID_Bild=0.and. Aktuell=.T..and. Von<=0.and. Bis>=0", {}},
      {"ID_Klasse=11", {1, 3, 5}},
      {"ID_bild=9268", {5}},
      {"J_Zeugnis=.T.", {1, 3, 4}},
      {"System=.F.", {2, 4}},
      {"ID_Bild=592.and. Stufe=5", {1, 3}},
      {"ID_Fach=7", {1, 3, 5}},
      {"Notentyp='I'", {1, 4}},
      {"BGang_ID==592", {1, 3}},
      {"NotCounted=.T.", {2, 4}},
      {"Auswahl=.T.", {1, 4, 5}},
      {"BESCHREIB='Jahres'", {1, 3}},       // "=" on text compares the length of the right side
      {"BESCHREIB=='Jahres'", {}},          // "==" the whole text
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(t.SETFILTER(c.filter)) << c.filter;
    EXPECT_EQ(t.DBFILTER(), c.filter);
    EXPECT_EQ(visible(t), c.rows) << c.filter;
  }
  // An empty view is at its end at once, and reads the empty values there.
  ASSERT_TRUE(t.SETFILTER("ID_Bild=1"));
  t.GOTOP();
  EXPECT_TRUE(t.EOF());
  EXPECT_EQ(t.FIELDGET("ID_BILD").asInteger(), 0);
  EXPECT_EQ(t.FIELDGET("NOTENTYP").asString(), " ");
  EXPECT_FALSE(t.FIELDGET("AKTUELL").asLogic());
  t.CLEARFILTER();
  EXPECT_EQ(t.DBFILTER(), "");
  EXPECT_EQ(visible(t).size(), 5u);
}

TEST_F(ListWindowTables, BareNamesOpenAndAreCreatedInTheDefaultFolder) {
  makeCatalogue();
  setTableDefaultFolder(dir_.string());
  ASSERT_TRUE(DBSERVER::DBCREATE("Neu.dbf", {{"NAME", 'C', 10, 0}}));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "Neu.dbf"));
  DBSERVER bare("KATALOG");  // extension added, letter case ignored
  ASSERT_TRUE(bare.USED());
  EXPECT_EQ(std::filesystem::path(bare.fullPath()), dir_ / "katalog.dbf");
  EXPECT_EQ(bare.RECCOUNT(), 5);
  // A name with a folder is not moved; without a default folder the current folder counts.
  const std::string elsewhere = (dir_ / "sub").string();
  std::filesystem::create_directories(elsewhere);
  ASSERT_TRUE(DBSERVER::DBCREATE(elsewhere + "/Neu.dbf", {{"NAME", 'C', 10, 0}}));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "sub" / "Neu.dbf"));
  setTableDefaultFolder("");
  FailureRecorder failures;
  DBSERVER missing("katalog.dbf");
  EXPECT_FALSE(missing.USED());
  ASSERT_EQ(failures.seen.size(), 1u);
  EXPECT_EQ(failures.seen[0].osCode, 2);
}

TEST_F(ListWindowTables, StatisticsTablesAreReadSharedAndNeverWritten) {
  makeCatalogue();
  const std::string before = readBytes("katalog.dbf");
  {
    DBSERVER writer(file("katalog.dbf"), true);  // another workstation keeps it open
    DBSERVER stats(file("katalog.dbf"), true, true);
    ASSERT_TRUE(stats.USED());
    EXPECT_TRUE(stats.isReadOnly());
    ASSERT_TRUE(stats.SETFILTER("BGang_ID==9268"));
    stats.GOTOP();
    EXPECT_EQ(stats.RECNO(), 5);
    FailureRecorder failures;
    EXPECT_FALSE(stats.FIELDPUT("BGANG_ID", Usual(int64_t{1})));
    EXPECT_FALSE(stats.APPEND());
    EXPECT_EQ(failures.seen.size(), 2u);
  }
  EXPECT_EQ(readBytes("katalog.dbf"), before);
}

TEST_F(ListWindowTables, TheFirstOrderOfANamedIndexFileControls) {
  makeCatalogue();
  {
    DBSERVER t(file("katalog.dbf"), false);
    ASSERT_TRUE(t.ORDCREATE(file("formen.cdx"), "Beschreib", "BESCHREIB"));
    ASSERT_TRUE(t.ORDCREATE(file("formen.cdx"), "Klasse", "str(ID_KLASSE,8,0)+BESCHREIB"));
  }
  DBSERVER s(file("katalog.dbf"), true);
  EXPECT_EQ(s.ORDNUMBER(), 0);
  ASSERT_TRUE(s.SETINDEX(file("formen.cdx")));
  EXPECT_EQ(s.ORDNAME(), "BESCHREIB");
  EXPECT_EQ(visible(s), (std::vector<int64_t>{4, 5, 2, 1, 3}));
  EXPECT_TRUE(s.SEEK(Usual("GMS")));
  EXPECT_TRUE(s.FOUND());
  EXPECT_EQ(s.RECNO(), 5);
  EXPECT_TRUE(s.SEEK(Usual("Zeugnis")));
  EXPECT_FALSE(s.FOUND());
  ASSERT_TRUE(s.SETORDER("klasse"));
  EXPECT_EQ(visible(s), (std::vector<int64_t>{5, 1, 3, 2, 4}));
}

}  // namespace
}  // namespace mv::platform
