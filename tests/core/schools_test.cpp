// A new school from the template "000": folders, data folder setting, school-list entry.
#include "core/startup/schools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/common/utilities.h"
#include "platform/os/replacement.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "tests/support/temp_folder.h"

namespace mv {

using platform::kPathSeparator;

namespace {

using mv::testing::readFile;
using mv::testing::writeFile;

// Creates schools from the template folder "000" in a temporary installation and checks the copied
// files, the new settings file and the row in the school list. The tests use no fixture, so each
// builds template and list itself and empties the settings store at its start and end. The later
// ones cover a creation that fails midway, the later listing of a school that has a folder but no
// row, and a path too long for the list.
TEST(SchoolsTest, NewSchoolFromTemplate) {
  AXITGLOBAL();
  mv::testing::TempFolder folder;
  const std::string inst = folder.withSep();
  // The setting names a school's folder, not the installation; new schools and the list belong one
  // level above it. Folder 001 itself is not created.
  SETGLOBAL(key::CINIPFAD, inst + "001" + kPathSeparator);
  writeFile(folder.path() / "000/MRVDaten/Klassen.dbf", "k");
  writeFile(folder.path() / "000/Formulare/Zeugnis.crd", "f");
  writeFile(folder.path() / "000/NKK/NKK_Noten.dbf", "n");
  platform::DbStruct rows = {{"VERZ", 'C', 3, 0}, {"PFAD", 'C', 200, 0}};
  ASSERT_TRUE(platform::DBSERVER::DBCREATE(inst + "MerovistaSchulen.dbf", rows).isOk());

  ASSERT_TRUE(SCHULEANLEGEN("002").isOk());
  const std::string root = inst + "002" + kPathSeparator;
  EXPECT_EQ(readFile(root + "MRVDaten/Klassen.dbf"), "k");
  EXPECT_EQ(readFile(root + "Formulare/Zeugnis.crd"), "f");
  EXPECT_EQ(readFile(root + "NKK/NKK_Noten.dbf"), "n");
  EXPECT_TRUE(std::filesystem::is_directory(root + "Update"));
  // The new school must point to its own data folder, not to that of the template.
  EXPECT_EQ(iniString(root + "Merovista.ini", "Setup", "Datenverzeichnis"), root + "MRVDaten" + kPathSeparator);
  {
    platform::DBSERVER list(inst + "MerovistaSchulen.dbf");
    ASSERT_TRUE(list.USED());
    EXPECT_EQ(list.RECCOUNT(), 1u);
    EXPECT_EQ(list.FIELDGET("VERZ").asString(), "002");
    // Character fields are padded to their width, here 200, so the blanks are cut before
    // comparing.
    EXPECT_EQ(platform::ALLTRIM(list.FIELDGET("PFAD").asString()), root);
  }
  // An existing school is left alone; a number that is no three digits is refused.
  ASSERT_TRUE(SCHULEANLEGEN("002").isOk());
  // These are too short, a path out of the folder, a non-digit and four digits.
  for (const char* bad : {"2", "../x", "00a", "0021"}) EXPECT_FALSE(SCHULEANLEGEN(bad).isOk()) << bad;
  platform::DBSERVER list(inst + "MerovistaSchulen.dbf");
  EXPECT_EQ(list.RECCOUNT(), 1u);
  AXITGLOBAL();
}

// The list's rows as "VERZ|PFAD".
std::vector<std::string> listRows(const std::string& list) {
  platform::DBSERVER t(list);
  std::vector<std::string> out;
  // GOTOP is tested as well as EOF, so an empty table gives an empty vector.
  for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1))
    out.push_back(platform::ALLTRIM(t.FIELDGET("VERZ").asString()) + "|" + platform::ALLTRIM(t.FIELDGET("PFAD").asString()));
  return out;
}

TEST(SchoolsTest, TheListNamesASchoolOnlyOnceItIsThere) {
  AXITGLOBAL();
  mv::testing::TempFolder folder;
  const std::string inst = folder.withSep();
  SETGLOBAL(key::CINIPFAD, inst + "001" + kPathSeparator);
  writeFile(folder.path() / "000/MRVDaten/Klassen.dbf", "k");
  const std::string list = inst + "MerovistaSchulen.dbf";
  ASSERT_TRUE(platform::DBSERVER::DBCREATE(list, {{"VERZ", 'C', 3, 0}, {"PFAD", 'C', 200, 0}}).isOk());
  // A move that fails leaves neither the school nor its entry.
  platform::setReplacementHookForTesting([](std::string_view step, int) { return step != "Zug"; });
  EXPECT_FALSE(SCHULEANLEGEN("002").isOk());
  // The hook refused the step "Zug"; it has to be removed before the creation of 002 further down,
  // which must succeed.
  platform::setReplacementHookForTesting({});
  EXPECT_FALSE(std::filesystem::exists(inst + "002"));
  EXPECT_EQ(listRows(list), std::vector<std::string>{});
  // A school that a kill left without its entry gets it; one listed, a missing one, a bad number and
  // a second call change nothing.
  writeFile(folder.path() / "003/MRVDaten/Klassen.dbf", "k");
  // Each call reports success, yet one row results: 003 has a folder and is added once, 004 has no
  // folder, and 0x3 is no valid number.
  for (const char* n : {"003", "004", "0x3", "003"}) EXPECT_TRUE(listSchoolIfMissing(n).isOk()) << n;
  EXPECT_EQ(listRows(list), std::vector<std::string>{"003|" + inst + "003" + kPathSeparator});
  ASSERT_TRUE(SCHULEANLEGEN("002").isOk());
  // The earlier failure must not block a new attempt; 002 is appended after 003, so the rows keep
  // the order of entry rather than of number.
  EXPECT_EQ(listRows(list), (std::vector<std::string>{"003|" + inst + "003" + kPathSeparator, "002|" + inst + "002" + kPathSeparator}));
  AXITGLOBAL();
}

TEST(SchoolsTest, DataPathTooLongForTheListIsRefusedBeforeAnythingIsMade) {
  AXITGLOBAL();
  mv::testing::TempFolder folder;
  // The 120 characters alone exceed the 100 of the PFAD field below, however short the temporary
  // path is.
  const std::string inst = folder.withSep() + std::string(120, 'x') + kPathSeparator;
  SETGLOBAL(key::CINIPFAD, inst + "001" + kPathSeparator);
  writeFile(std::filesystem::path(inst) / "000/MRVDaten/Klassen.dbf", "k");
  ASSERT_TRUE(platform::DBSERVER::DBCREATE(inst + "MerovistaSchulen.dbf", {{"VERZ", 'C', 3, 0}, {"PFAD", 'C', 100, 0}}).isOk());
  const platform::Status s = SCHULEANLEGEN("002");
  EXPECT_FALSE(s.isOk());
  EXPECT_NE(s.message().find("passt nicht in die Schulliste"), std::string::npos) << s.message();
  // The length has to be checked before copying, or a school folder without a list entry would
  // remain.
  EXPECT_FALSE(std::filesystem::exists(inst + "002"));
  platform::DBSERVER list(inst + "MerovistaSchulen.dbf");
  EXPECT_EQ(list.RECCOUNT(), 0u);
  AXITGLOBAL();
}

}  // namespace
}  // namespace mv
