// The numbering of a new text area, the name rules, and the changes that meet a record another
// workstation holds: each of them changes nothing.
#include <gtest/gtest.h>

#include "texts/text_areas.h"
#include "wording_fixture.h"

namespace mv::testing {
namespace {

using TextAreas = WordingTest;

// Areas and wordings of kind 2 (and others) as they stood, and what a new area of kind 2 gets.
struct NumberingCase {
  const char* name;
  std::vector<Area> areas;
  std::vector<Wording> wordings;
  int32_t id;
  const char* number;  // nullptr: refused
  const char* sorter;
};

std::vector<Area> numberedAreas(int n) {
  std::vector<Area> out;
  for (int i = 1; i <= n; ++i) out.push_back({i, 2, "Bereich " + std::to_string(i), threeDigits(i)});
  return out;
}
std::vector<Wording> numberedWordings(int n) {
  std::vector<Wording> out;
  for (int i = 1; i <= n; ++i) out.push_back({2, twoDigits(i), "01", threeDigits(i), "Bereich " + std::to_string(i)});
  return out;
}

TEST_F(TextAreas, NumberingOfANewArea) {
  const NumberingCase cases[] = {
      {"empty tables", {}, {}, 1, "01", "001"},
      {"after area 08", numberedAreas(8), numberedWordings(8), 9, "09", "009"},
      {"after area 09", numberedAreas(9), numberedWordings(9), 10, "10", "010"},
      // Area 03 was moved to the top and area 01 to the bottom: the last wording in the order "Rang"
      // carries area number 01, yet 02 and 03 are taken.
      {"after moves",
       {{1, 2, "Lesen", "003"}, {2, 2, "Schreiben", "002"}, {3, 2, "Rechnen", "001"}},
       {{2, "01", "01", "003", "Lesen"}, {2, "02", "01", "002", "Schreiben"}, {2, "03", "01", "001", "Rechnen"}},
       4, "04", "004"},
      // The last area lost its last wording: its number is free, its sorter is not.
      {"an area without wordings",
       {{1, 2, "Lesen", "001"}, {2, 2, "Schreiben", "002"}, {3, 2, "Rechnen", "003"}},
       {{2, "01", "01", "001", "Lesen"}, {2, "02", "01", "002", "Schreiben"}},
       4, "03", "004"},
      {"a wording whose area row is gone", {{1, 2, "Lesen", "001"}},
       {{2, "01", "01", "001", "Lesen"}, {2, "02", "01", "007", "Alt"}}, 2, "03", "008"},
      {"other kinds count for the id only", {{50, 3, "Lesen", "005"}, {7, 2, "Lesen", "001"}},
       {{3, "40", "01", "005", "Lesen"}, {2, "01", "01", "001", "Lesen"}}, 51, "02", "002"},
      {"ids beyond 999", {{1000, 3, "A", "001"}, {5, 2, "B", "001"}}, {}, 1001, "01", "002"},
      {"area number 98 taken", {{1, 2, "A", "001"}}, {{2, "98", "01", "001", "A"}}, 2, "99", "002"},
      {"area number 99 taken", {{1, 2, "A", "001"}}, {{2, "99", "01", "001", "A"}}, 0, nullptr, nullptr},
      {"sorter 999 taken", {{1, 2, "A", "999"}}, {{2, "01", "01", "999", "A"}}, 0, nullptr, nullptr},
  };
  for (const NumberingCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& path : {wordingTablePath(), textAreaTablePath()}) {
      platform::DBSERVER::closeAll();
      std::filesystem::remove(path);
    }
    for (const char* cls : {"DBMRVTEXTE", "DBDEFBEREICHE"})
      ASSERT_TRUE(createDeclaredTable(*findTableClass(platform::Symbol(cls))->info,
                                      tablePathOf(*findTableClass(platform::Symbol(cls))->info)));
    addAreas(c.areas);
    addWordings(c.wordings);
    const platform::Result<AreaNumbering> got = numberNewArea(2);
    if (!c.number) {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.status().message(),
                "In diesem Text können keine weiteren Textbereiche angelegt werden: die höchste Bereichsnummer 99 "
                "ist bereits vergeben.");
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(got->id, c.id);
    EXPECT_EQ(got->number, c.number);
    EXPECT_EQ(got->sorter, c.sorter);
  }
}

TEST_F(TextAreas, NamesThatCannotBeTaken) {
  const std::vector<int64_t> rows = addAreas({{1, 2, "Lesen", "001"}, {2, 3, "Schreiben", "001"}});
  const char* empty = "Bitte geben Sie eine Bezeichnung für den Textbereich ein.";
  const char* tooLong = "Die Bezeichnung eines Textbereichs darf höchstens 30 Zeichen lang sein.";
  const char* taken = "In diesem Text gibt es schon einen Textbereich \"Lesen\".";
  const struct {
    std::string name;
    int64_t except;
    const char* problem;
  } cases[] = {
      {"", 0, empty},
      {"   ", 0, empty},
      {std::string(30, 'x'), 0, ""},
      {std::string(30, 'x') + "   ", 0, ""},
      {std::string(31, 'x'), 0, tooLong},
      {std::string(29, 'x') + "äö", 0, tooLong},  // characters, not bytes
      {"Lesen", 0, taken},
      {" Lesen ", 0, taken},
      {"Lesen", rows[0], ""},  // the area keeps its own name
      {"Lesen und Schreiben", 0, ""},
      {"Schreiben", 0, ""},  // an area of another kind
      {"lesen", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(areaNameProblem(2, c.name, c.except), c.problem) << "'" << c.name << "'";
}

TEST_F(TextAreas, ValueForms) {
  EXPECT_EQ(twoDigits(1), "01");
  EXPECT_EQ(twoDigits(10), "10");
  EXPECT_EQ(threeDigits(7), "007");
  EXPECT_EQ(threeDigits(1234), "1234");
  for (const auto& [text, value] : std::vector<std::pair<const char*, int>>{
           {"07", 7}, {" 9", 9}, {"", 0}, {"  ", 0}, {"ab", 0}, {"12x", 12}})
    EXPECT_EQ(leadingNumber(text), value) << text;
}

// An area changed while another workstation holds one of the records the change needs: the change is
// refused as a whole, every table as it was, and nothing is left locked.
TEST_F(TextAreas, ARecordHeldElsewhereStopsTheWholeChange) {
  const std::vector<int64_t> areaRows = addAreas({{1, 2, "Lesen", "001"}, {2, 2, "Schreiben", "002"}});
  const std::vector<int64_t> words = addWordings({{2, "01", "01", "001", "Lesen", "eins"},
                                                  {2, "01", "02", "001", "Lesen", "zwei"},
                                                  {2, "02", "01", "002", "Schreiben", "drei"}});
  const auto tablesBefore = std::make_pair(wordings(), areas());
  const char* busy =
      "Der Textbereich wird gerade an einem anderen Arbeitsplatz bearbeitet. Bitte versuchen Sie es gleich noch "
      "einmal.";
  const struct {
    const char* name;
    bool holdArea;  // else the second wording of "Lesen"
    std::function<platform::Status(DBDEFBEREICHE_VO&)> change;
  } cases[] = {
      {"rename, wording held", false, [&](DBDEFBEREICHE_VO& a) { return renameArea(a, areaRows[0], "Neu"); }},
      {"rename, area held", true, [&](DBDEFBEREICHE_VO& a) { return renameArea(a, areaRows[0], "Neu"); }},
      {"delete, wording held", false,
       [&](DBDEFBEREICHE_VO& a) { return deleteArea(a, areaRows[0]).status(); }},
      {"move, wording held", false, [&](DBDEFBEREICHE_VO& a) { return exchangeAreas(a, areaRows[1], areaRows[0]); }},
      {"move, area held", true, [&](DBDEFBEREICHE_VO& a) { return exchangeAreas(a, areaRows[1], areaRows[0]); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto shown = openAreas("SORTER");
    ASSERT_NE(shown, nullptr);
    // The other workstation: its own opening of the table, holding the record.
    DBMRVTEXTE_VO otherWords(platform::Usual(wordingTablePath()), platform::Usual(true));
    DBDEFBEREICHE_VO otherAreas(platform::Usual(textAreaTablePath()), platform::Usual(true));
    ASSERT_TRUE(c.holdArea ? otherAreas.RLOCK(areaRows[0]) : otherWords.RLOCK(words[1]));
    const platform::Status s = c.change(*shown);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.message(), busy);
    EXPECT_TRUE(shown->LOCKLIST().empty());
    otherWords.UNLOCK();
    otherAreas.UNLOCK();
    EXPECT_EQ(std::make_pair(wordings(), areas()), tablesBefore);
  }
  // Once the record is free again the same change goes through.
  auto shown = openAreas("SORTER");
  EXPECT_TRUE(renameArea(*shown, areaRows[0], "Neu"));
  EXPECT_EQ(areas()[0].name, "Neu");
  EXPECT_EQ(wordings()[1].area, "Neu");
}

TEST_F(TextAreas, AnAreaThatIsGoneIsNotChanged) {
  const std::vector<int64_t> rows = addAreas({{1, 2, "Lesen", "001"}});
  auto shown = openAreas("SORTER");
  ASSERT_TRUE(deleteArea(*shown, rows[0]));
  const platform::Status s = renameArea(*shown, rows[0], "Neu");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.message(), "Den Textbereich gibt es nicht mehr.");
  EXPECT_FALSE(renameArea(*shown, 0, "Neu"));
}

}  // namespace
}  // namespace mv::testing
