// The delivered catalogue of report forms and the delivered subject canon as the installation writes
// them: unique ids from the delivered range or the fixed community-school ids, bare file names present
// in the forms folder with the kind of their extension, tracks and school types of the track list,
// interim and annual forms for every track, the reprint group, and a canon whose primary levels 3 and
// 4 keep the demo school's subjects in their order.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "forms/form_catalogue.h"
#include "tests/forms/delivered/delivered_fixture.h"

namespace mv::testing {
namespace {

const std::set<int64_t> kFixedIds = {71504, 71000, 73026, 71001, 71499, 71502, 73024, 80004, 71539};

TEST(DeliveredCatalogue, EveryRowIsAValidDeliveredForm) {
  const std::vector<TsvRow> rows = deliveredCatalogue();
  ASSERT_FALSE(rows.empty());
  std::set<int64_t> ids;
  std::set<std::string> files;
  for (const TsvRow& r : rows) {
    const int64_t id = num(r, "ID_FORM");
    const std::string file = r.at("DATEINAME");
    SCOPED_TRACE(file);
    EXPECT_TRUE(ids.insert(id).second) << "id " << id << " twice";
    EXPECT_TRUE(kFixedIds.count(id) || (id >= 70000 && id <= 70999)) << id;
    EXPECT_TRUE(files.insert(platform::UPPER(file)).second) << "file twice";
    EXPECT_TRUE(isBareFormFileName(file));
    EXPECT_TRUE(std::filesystem::is_regular_file(kDelivered + "Formulare/" + file)) << "exact name in the folder";
    const std::string ext = platform::LOWER(std::filesystem::path(file).extension().string());
    EXPECT_TRUE(ext == ".crd" || ext == ".lbl") << ext;
    EXPECT_LE(file.size(), 50u);
    EXPECT_LE(r.at("BESCHREIB").size(), 100u);
    EXPECT_FALSE(r.at("BESCHREIB").empty());
    EXPECT_EQ(r.at("SYSTEM"), "T");
    EXPECT_EQ(r.at("AKTUELL"), "T");
    EXPECT_EQ(r.at("FONTNAME"), "Arial");
    EXPECT_EQ(r.at("FONTSIZE"), "10");
    EXPECT_EQ(r.at("AUSDRUCK"), "0");
    const int64_t track = num(r, "ID_BILD");
    EXPECT_NE(schoolTypeOf(track), "") << "track " << track;
    EXPECT_EQ(r.at("SCHULART"), schoolTypeOf(track));
    EXPECT_GE(num(r, "VON"), 1);
    EXPECT_LE(num(r, "VON"), num(r, "BIS"));
    EXPECT_LE(num(r, "BIS"), 13);
    EXPECT_TRUE(r.at("J_ZEUGNIS") == "T" || r.at("J_ZEUGNIS") == "F");
    if (r.at("GRUPPE") == "Nachdruck") {
      EXPECT_EQ(r.at("J_ZEUGNIS"), "T") << "the reprint lists annual forms only";
    }
    // Interim forms say so in their description, as the print choice shows it.
    if (r.at("J_ZEUGNIS") == "F" && id < 71000) {
      EXPECT_NE(r.at("BESCHREIB").find("Halbjahresinformation"), std::string::npos);
    }
  }
  for (int64_t id : kFixedIds) EXPECT_TRUE(ids.count(id)) << "fixed id " << id;
  EXPECT_TRUE(files.count("ZERTIFIKAT_PROJEKTARBEIT_BP2016.CRD"));
  EXPECT_TRUE(std::filesystem::is_regular_file(kDelivered + "Formulare/Vorlage_fuer_2_Spalten.lbl"));
}

// The fixed forms of the community-school levels 9 and 10: their level and kind.
TEST(DeliveredCatalogue, TheSpecialLevelFormsOfTheCommunitySchool) {
  struct Case {
    int64_t id;
    int64_t level;
    const char* annual;
  };
  const Case cases[] = {{71504, 9, "F"},  {71000, 9, "F"},  {73026, 9, "T"},  {71001, 9, "T"}, {71499, 10, "F"},
                        {71502, 10, "F"}, {73024, 10, "T"}, {80004, 10, "T"}, {71539, 10, "T"}};
  const std::vector<TsvRow> rows = deliveredCatalogue();
  for (const Case& c : cases) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const TsvRow& r) { return num(r, "ID_FORM") == c.id; });
    ASSERT_NE(it, rows.end()) << c.id;
    EXPECT_EQ(num(*it, "ID_BILD"), 9291) << c.id;
    EXPECT_EQ(num(*it, "VON"), c.level) << c.id;
    EXPECT_EQ(num(*it, "BIS"), c.level) << c.id;
    EXPECT_EQ(it->at("J_ZEUGNIS"), c.annual) << c.id;
  }
}

// Every track of the track list has an interim and an annual form for each level it teaches (the
// external candidates sit one examination: an annual form only), and the final and leaving reports
// are in the reprint group.
TEST(DeliveredCatalogue, EveryTrackAndLevelHasItsForms) {
  const std::vector<TsvRow> rows = deliveredCatalogue();
  const std::set<int64_t> external = {36810, 36820, 36830};
  for (const Bildungsgang& track : GETBILDUNGSGAENGE()) {
    SCOPED_TRACE(track.name);
    std::set<int64_t> levels;
    for (const TsvRow& c : deliveredCanon())
      if (num(c, "ID_BILD") == track.id) levels.insert(num(c, "STUFE"));
    ASSERT_FALSE(levels.empty());
    for (int64_t level : levels) {
      bool interim = false, annual = false;
      for (const TsvRow& r : rows) {
        if (num(r, "ID_BILD") != track.id || num(r, "VON") > level || num(r, "BIS") < level) continue;
        (r.at("J_ZEUGNIS") == "T" ? annual : interim) = true;
      }
      EXPECT_TRUE(annual) << "level " << level;
      EXPECT_EQ(interim, !external.count(track.id)) << "level " << level;
    }
  }
  int reprints = 0;
  for (const TsvRow& r : rows) {
    const std::string d = r.at("BESCHREIB");
    const bool finalOrLeaving = d.find("Abgangszeugnis") != std::string::npos ||
                                (d.find("Abschlusszeugnis") != std::string::npos && num(r, "ID_FORM") != 73026);
    EXPECT_EQ(r.at("GRUPPE") == "Nachdruck", finalOrLeaving) << d;
    reprints += finalOrLeaving;
  }
  EXPECT_EQ(reprints, 19);
}

TEST(DeliveredCanon, RowsAreUniqueAndThePrimaryLevelsKeepTheDemoSubjects) {
  std::set<int64_t> ids;
  std::map<std::pair<int64_t, int64_t>, std::set<int64_t>> numbers;
  for (const TsvRow& r : deliveredCanon()) {
    EXPECT_TRUE(ids.insert(num(r, "ID_FACH")).second) << num(r, "ID_FACH");
    const int64_t nr = num(r, "NOTE_NR");
    EXPECT_GE(nr, 1);
    EXPECT_LE(nr, 48);
    const std::pair<int64_t, int64_t> trackLevel(num(r, "ID_BILD"), num(r, "STUFE"));
    EXPECT_TRUE(numbers[trackLevel].insert(nr).second) << "grade number twice";
    EXPECT_TRUE(r.at("TYP") == "N" || r.at("TYP") == "V");
    EXPECT_LE(r.at("KURZ").size(), 3u) << "a verbal subject keeps its grade and level columns";
    EXPECT_EQ(r.at("KILL"), "F") << "delivered rows";
  }
  for (int64_t level : {3, 4}) {
    std::vector<std::string> got;
    for (const TsvRow& r : canonOf(590, level))
      got.push_back(r.at("KURZ") + " " + r.at("BEZEICH") + " " + r.at("TYP") + " " + r.at("NOTE_NR"));
    EXPECT_EQ(got, (std::vector<std::string>{"D Deutsch N 1", "M Mathematik N 2", "SU Sachunterricht N 3",
                                             "E Englisch N 4", "MU Musik N 5", "KU Kunst N 6", "SP Sport N 7",
                                             "REL Religion N 8", "Bem Bemerkungen V 9"}))
        << "level " << level;
  }
}

}  // namespace
}  // namespace mv::testing
