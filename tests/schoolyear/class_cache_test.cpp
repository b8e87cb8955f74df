// The class cache (order, columns, what a failed reload keeps), the position look-up and the form
// version table.
#include "schoolyear/class_cache.h"

#include "core/settings/globals.h"
#include "data/lookups_classes.h"
#include "school_fixture.h"

namespace mv::testing {
namespace {

class ClassCacheTest : public SchoolYearTest {};

TEST_F(ClassCacheTest, HoleKlassenLoadsTheVisibleClassesInOrderArtStufe) {
  EXPECT_EQ(classIdAtPosition(1), 0) << "no cache yet";
  EXPECT_TRUE(HOLEKLASSEN());
  EXPECT_EQ(GETKLASSEN(), (std::vector<std::string>{"2b   (GS2b)", "9z   (9z)", "10x   (10x)", "5a   (R5a)"}));
  auto cache = classCache();
  ASSERT_NE(cache, nullptr);
  ASSERT_EQ(cache->RECCOUNT(), 4u);
  cache->GOTO(4);  // every column from one and the same class record
  EXPECT_EQ(cache->FIELDGET(1).asFloat(), 31.0);
  EXPECT_EQ(cache->FIELDGET(2).asString(), "5a            ");
  EXPECT_EQ(cache->FIELDGET(3).asString(), "R5a           ");
  EXPECT_EQ(cache->FIELDGET(4).asString(), "F5a           ");
  struct Case { int position; int64_t id; };
  for (Case c : {Case{0, 0}, {1, 11}, {2, 13}, {3, 12}, {4, 31}, {5, 0}, {-1, 0}})
    EXPECT_EQ(classIdAtPosition(c.position), c.id) << c.position;
}

TEST_F(ClassCacheTest, AFailedReloadKeepsTheCacheAMissingTableEmptiesIt) {
  ASSERT_TRUE(HOLEKLASSEN());
  {
    DBSERVER other(data("Klassen.dbf"), false, false);  // held exclusively elsewhere
    ASSERT_TRUE(other.USED());
    EXPECT_FALSE(HOLEKLASSEN());
  }
  EXPECT_EQ(GETKLASSEN().size(), 4u);
  fs::remove(data("Klassen.dbf"));
  EXPECT_TRUE(HOLEKLASSEN());
  EXPECT_TRUE(GETKLASSEN().empty());
  ASSERT_NE(classCache(), nullptr);
  EXPECT_EQ(classIdAtPosition(1), 0);
}

TEST_F(ClassCacheTest, TheCommandsReachTheCacheAndTheVersion) {
  WINSHELL shell(ShellMode::Admin);
  EXPECT_EQ(shell.dispatch("HOLEKLASSEN"), DispatchResult::Command);
  EXPECT_EQ(GETKLASSEN().size(), 4u);
  EXPECT_EQ(shell.send("GETFORMULARVERSION").asString(), "3.0.001   ");
}

TEST_F(ClassCacheTest, FormVersionIsCreatedSeededOrReadAsItIs) {
  const std::string table = dir("001") + "FormularVersion.dbf";
  // Missing: created with the one field and the first version, padded to ten characters.
  EXPECT_EQ(GETFORMULARVERSION(), "3.0.001   ");
  EXPECT_EQ(GETGLOBAL(key::CFORMULARVERSION).asString(), "3.0.001   ");
  const DbStruct fields = structOf(table);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].name, "FVERSION");
  EXPECT_EQ(fields[0].type, 'C');
  EXPECT_EQ(fields[0].length, 10);
  EXPECT_EQ(readLive(table).size(), 1u);
  EXPECT_FALSE(fs::exists(dir("001") + "FormularVersion.cdx"));
  // A stored version is taken as read and nothing is written.
  makeTable(table, {{"FVERSION", 'C', 10, 0, ""}}, {{{{"FVERSION", Usual("3.1.002")}}}, {{{"FVERSION", Usual("x")}}}});
  const auto before = picture(base_ / "001");
  EXPECT_EQ(GETFORMULARVERSION(), "3.1.002   ");
  EXPECT_EQ(picture(base_ / "001"), before);
  // Empty, and spelled otherwise on disk: the one table gets the first version.
  fs::remove(table);
  makeTable(dir("001") + "FORMULARVERSION.DBF", {{"FVERSION", 'C', 10, 0, ""}}, {});
  EXPECT_EQ(GETFORMULARVERSION(), "3.0.001   ");
  EXPECT_FALSE(fs::exists(table)) << "no second spelling";
  EXPECT_EQ(readLive(dir("001") + "FORMULARVERSION.DBF").size(), 1u);
}

}  // namespace
}  // namespace mv::testing
