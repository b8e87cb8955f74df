// The removal of the temporary files at shut-down: the listed files of the data folder go, nothing
// outside it, the list is emptied and the canon's update copy removed.
#include "datacheck/temporary_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/common/utilities.h"
#include "core/settings/globals.h"
#include "core/startup/conventions.h"
#include "platform/table/dbserver.h"
#include "tests/support/temp_folder.h"

namespace mv {

using platform::kPathSeparator;

namespace {

using platform::Usual;

// Fills a temporary data folder and its ToDelete.dbf, runs KILLTEMP and checks which files are
// still on disk. KILLTEMP takes no arguments, so the data folder and the CDATPFAD global must be
// set before the call. The list table is written in an inner scope and closed before the call,
// then reopened afterwards to count its records. One test covers what has to go, the other what
// must stay although it is listed.
TEST(TemporaryFiles, KilltempDeletesListedFilesOfTheDataFolderOnly) {
  mv::testing::TempFolder folder;
  const std::string data = folder.withSep() + "MRVDaten" + std::string(1, kPathSeparator);
  std::filesystem::create_directories(folder.path() / "MRVDaten");
  setDataFolder(data);
  SETGLOBAL(key::CDATPFAD, data);
  // Neu_FaecherKanon.dbf is never listed and must go all the same; bleibt.dbf is not listed either
  // and must stay.
  for (const char* f : {"druck1.dbf", "druck2.fpt", "Neu_FaecherKanon.dbf", "bleibt.dbf"}) {
    mv::testing::writeFile(folder.path() / "MRVDaten" / f, "x");
  }
  mv::testing::writeFile(folder.path() / "aussen.txt", "x");
  ASSERT_TRUE(platform::DBSERVER::DBCREATE(data + "ToDelete.dbf", {{"DATEI", 'C', 60, 0, ""}}));
  {
    platform::DBSERVER list(data + "ToDelete.dbf", false);
    // One plain name, one file that does not exist, one name with blanks around it that must still
    // match druck2.fpt, and one path that climbs out of the data folder.
    for (const char* name : {"druck1.dbf", "fehlt.dbf", "  druck2.fpt  ", "../aussen.txt"}) {
      ASSERT_TRUE(list.APPEND());
      ASSERT_TRUE(list.FIELDPUT("DATEI", Usual(std::string(name))));
    }
    list.CLOSE();
  }
  KILLTEMP();
  const auto dir = folder.path() / "MRVDaten";
  EXPECT_FALSE(std::filesystem::exists(dir / "druck1.dbf"));
  EXPECT_FALSE(std::filesystem::exists(dir / "druck2.fpt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Neu_FaecherKanon.dbf"));
  EXPECT_TRUE(std::filesystem::exists(dir / "bleibt.dbf"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "aussen.txt"));
  platform::DBSERVER list(data + "ToDelete.dbf", true);
  // The entries for the missing file and for the outside path are dropped too, though neither led
  // to a deletion.
  EXPECT_EQ(list.RECCOUNT(), 0);
  list.CLOSE();
  KILLTEMP();  // an empty list and no canon copy: nothing happens
  setDefaultFolder("");
  AXITGLOBAL();
}

TEST(TemporaryFiles, KilltempNeverDeletesATableOfTheDataFolder) {
  mv::testing::TempFolder folder;
  const std::string data = folder.withSep() + "MRVDaten" + std::string(1, kPathSeparator);
  std::filesystem::create_directories(folder.path() / "MRVDaten");
  setDataFolder(data);
  SETGLOBAL(key::CDATPFAD, data);
  for (const char* f : {"Schueler.dbf", "Klassen.cdx", "notizen.txt"}) {
    mv::testing::writeFile(folder.path() / "MRVDaten" / f, "x");
  }
  ASSERT_TRUE(platform::DBSERVER::DBCREATE(data + "ToDelete.dbf", {{"DATEI", 'C', 50, 0, ""}}));
  {
    platform::DBSERVER list(data + "ToDelete.dbf", false);
    // The first name differs from Schueler.dbf on disk in case only, so the protection must not
    // depend on spelling.
    for (const char* name : {"SCHUELER.DBF", "Klassen.cdx", "notizen.txt"}) {
      ASSERT_TRUE(list.APPEND());
      ASSERT_TRUE(list.FIELDPUT("DATEI", Usual(std::string(name))));
    }
    list.CLOSE();
  }
  KILLTEMP();
  const auto dir = folder.path() / "MRVDaten";
  EXPECT_TRUE(std::filesystem::exists(dir / "Schueler.dbf"));
  EXPECT_TRUE(std::filesystem::exists(dir / "Klassen.cdx"));
  EXPECT_TRUE(std::filesystem::exists(dir / "notizen.txt"));
  setDefaultFolder("");
  AXITGLOBAL();
}

}  // namespace
}  // namespace mv
