// Case-insensitive look-up of files and folders, and creation that keeps an existing spelling.
#include "platform/os/nocase.h"

#include <gtest/gtest.h>

#include "platform/os/profile.h"
#include "tests/support/temp_folder.h"

namespace mv::platform {
namespace {

using mv::testing::TempFolder;
namespace fs = std::filesystem;

TEST(NoCase, FindsTableAndSettingsFilesInAMixedFolder) {
  TempFolder dir;
  fs::create_directories(dir.path() / "MRVDaten" / "NKK");
  for (const char* f : {"MRVDaten/Schueler.dbf", "MRVDaten/SCHUELER.CDX", "MRVDaten/schueler.fpt",
                        "MRVDaten/NKK/NKK_Noten.dbf", "merovista.ini", "Größe.txt"}) {
    TempFolder::write(dir.path() / f, f);
  }
  std::string root = dir.path().string();
  struct Case {
    const char* asked;
    const char* found;  // relative to the folder; "" when not found
  } cases[] = {
      {"\\MRVDATEN\\schueler.DBF", "MRVDaten/Schueler.dbf"},
      {"\\mrvdaten\\Schueler.cdx", "MRVDaten/SCHUELER.CDX"},
      {"\\MRVDaten\\SCHUELER.FPT", "MRVDaten/schueler.fpt"},
      {"\\mrvdaten\\nkk\\nkk_noten.dbf", "MRVDaten/NKK/NKK_Noten.dbf"},
      {"\\MEROVISTA.INI", "merovista.ini"},
      {"\\GRÖSSE.TXT", ""},
      {"\\GRÖßE.TXT", "Größe.txt"},
      {"\\MRVDaten\\Klassen.dbf", ""},
  };
  for (const Case& c : cases) {
    std::string asked = root + c.asked;
    EXPECT_EQ(fileExists(asked), *c.found != 0) << c.asked;
    if (*c.found) {
      EXPECT_EQ(nativePath(asked), dir.path() / c.found) << c.asked;
    }
  }
  EXPECT_TRUE(folderExists(root + "\\mrvdaten\\NKK\\"));
  // A missing file below an existing folder of another spelling: the folder's spelling is kept.
  EXPECT_EQ(nativePath(root + "/MRVDATEN/neu.dbf"), dir.path() / "MRVDaten" / "neu.dbf");
  EXPECT_EQ(nativePath(root + "/fehlt/X/y.dbf"), dir.path() / "fehlt" / "X" / "y.dbf");
}

TEST(NoCase, WritingNeverMakesASecondSpelling) {
  TempFolder dir;
  TempFolder::write(dir.path() / "Merovista.ini", "[Setup]\r\nA=1\r\n");
  ASSERT_TRUE(profileWriteString((dir.path() / "MEROVISTA.INI").string(), "SETUP", "B", "2"));
  std::string lower = (dir.path() / "merovista.ini").string();
  EXPECT_EQ(profileReadValue(lower, "setup", "a"), "1");
  EXPECT_EQ(profileReadValue(lower, "setup", "b"), "2");
  EXPECT_EQ(TempFolder::read(dir.path() / "Merovista.ini"), "[Setup]\r\nA=1\r\nB=2\r\n");
  size_t files = 0;
  for (auto& e : fs::directory_iterator(dir.path())) files += e.path().extension() != ".lock";
  EXPECT_EQ(files, 1u);
}

TEST(NoCase, SameFileName) {
  EXPECT_TRUE(sameFileName("schüler.dbf", "SCHÜLER.DBF"));
  EXPECT_TRUE(sameFileName("Zeitabschnitt.dbf", "ZEITABSCHNITT.DBF"));
  EXPECT_FALSE(sameFileName("Schueler.dbf", "Schueler.cdx"));
}

}  // namespace
}  // namespace mv::platform
