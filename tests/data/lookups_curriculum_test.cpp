// The new-curriculum rule: the school year of the report date against the level, for primary and
// secondary classes; and the look-up of a class by id, with its report date or the active period's.
#include <gtest/gtest.h>

#include "data/lookups_curriculum.h"
#include "data/lookups_pupils.h"
#include "lookup_fixture.h"

namespace mv {
namespace {

using platform::Date;
using platform::Usual;
using testing::Row;
using testing::ymd;

TEST(NewCurriculum, ByTheSchoolYearOfTheReportDateTheLevelAndTheSchoolType) {
  struct Case {
    Date date;
    int64_t level;
    bool primary;
    bool expected;
  };
  const std::vector<Case> cases = {
      {ymd(2016, 7, 31), 1, true, false},   // still the school year 2015/16
      {ymd(2016, 8, 1), 2, true, true},     // 2016/17: levels 1 and 2
      {ymd(2017, 2, 1), 3, true, false},
      {ymd(2017, 9, 15), 3, true, true},    // 2017/18: up to level 3
      {ymd(2018, 9, 15), 4, true, true},
      {ymd(2017, 2, 1), 6, false, true},    // 2016/17: levels 5 and 6
      {ymd(2017, 2, 1), 7, false, false},
      {ymd(2020, 2, 1), 9, false, true},    // 2019/20: up to level 9
      {ymd(2020, 2, 1), 10, false, false},
      {ymd(2024, 2, 1), 13, false, true},
      {Date(), 1, true, false},             // no date: the old curriculum
  };
  for (const Case& c : cases)
    EXPECT_EQ(newCurriculumApplies(c.date, c.level, c.primary), c.expected)
        << platform::DTOC(c.date) << " level " << c.level << (c.primary ? " primary" : "");
}

class CurriculumLookup : public testing::LookupTree {};

Row curriculumKlasse(int64_t id, const char* art, int stufe, int64_t bild, Date datum) {
  return {{"ID_KLASSE", Usual(id)}, {"ART", Usual(art)},         {"STUFE", Usual(stufe)},
          {"ID_BILD", Usual(bild)}, {"Z_DATUM", Usual(datum)}};
}

TEST_F(CurriculumLookup, ClassesByTheirReportDateOrThePeriods) {
  declared("DBKLASSEN", klassen(),
           {curriculumKlasse(1, "1", 3, 590, ymd(2017, 9, 1)), curriculumKlasse(2, "3", 3, 9290, ymd(2017, 9, 1)),
            curriculumKlasse(3, "3", 7, 594, ymd(2017, 9, 1)), curriculumKlasse(4, "3", 7, 594, Date())});
  EXPECT_TRUE(ISTNEUERBILDUNGSPLAN(1));
  EXPECT_TRUE(ISTNEUERBILDUNGSPLAN(2));   // the community school's primary stage counts as primary
  EXPECT_TRUE(ISTNEUERBILDUNGSPLAN(3));
  EXPECT_FALSE(ISTNEUERBILDUNGSPLAN(4));  // no date, no active period
  EXPECT_FALSE(ISTNEUERBILDUNGSPLAN(99));
  declared("DBZEITABSCHNITT", file("001/Zeitabschnitt.dbf"),
           {{{"AKTIV", Usual(true)}, {"PFAD", Usual("2019_2020_1")}, {"Z_DATUM", Usual(ymd(2020, 2, 1))}}});
  EXPECT_TRUE(ISTNEUERBILDUNGSPLAN(4));
}

TEST_F(CurriculumLookup, TheSortOrderIsOneWhenNotSet) {
  EXPECT_EQ(GETSORTIERUNG(), "1");
  EXPECT_EQ(pupilSortOrder(), "Bestand1");
  setting("Sortierung", "2");
  EXPECT_EQ(GETSORTIERUNG(), "2");
  EXPECT_EQ(pupilSortOrder(), "Bestand2");
}

}  // namespace
}  // namespace mv
