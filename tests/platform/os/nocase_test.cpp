// Case-insensitive look-up of files and folders, and creation that keeps an existing spelling.
#include "platform/os/nocase.h"
#include "platform/os/nocase_scope.h"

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

// Within a scope each folder is read once, whatever is resolved in it; what the operation makes or
// removes is told to the scope, and a change by someone else is not seen until the scope ends.
TEST(NoCase, AScopeReadsEachFolderOnceAndKnowsWhatTheOperationChanged) {
  TempFolder dir;
  for (const char* f : {"A/Bb/c.txt", "A/BB2", "x.TXT", "Dup", "DUP"}) TempFolder::write(dir.path() / f, f);
  EXPECT_EQ(NoCaseScope::foldersRead(), 0u) << "no scope, nothing counted";
  NoCaseScope scope;
  struct Case {
    const char* asked;
    const char* found;
    uint64_t reads;  // folders read so far
  };
  const Case cases[] = {
      {"a/bb/C.TXT", "A/Bb/c.txt", 3},
      {"A/bB/fehlt/y", "A/Bb/fehlt/y", 3},
      {"A/bb2", "A/BB2", 3},
      {"X.txt", "x.TXT", 3},
      {"dup", "DUP", 3},  // of two spellings the smaller by bytes
      {"neu/tief/z", "neu/tief/z", 3},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      EXPECT_EQ(resolveNoCaseBelow(dir.path(), c.asked), dir.path() / c.found) << c.asked;
      EXPECT_EQ(NoCaseScope::foldersRead(), c.reads) << c.asked;
    }
  }
  // Made by someone else: not seen. Told by the operation: seen, without reading the folder again.
  TempFolder::write(dir.path() / "NEU.txt", "neu");
  EXPECT_EQ(resolveNoCaseBelow(dir.path(), "neu.txt"), dir.path() / "neu.txt");
  NoCaseScope::noteMade(dir.path() / "NEU.txt");
  EXPECT_EQ(resolveNoCaseBelow(dir.path(), "neu.txt"), dir.path() / "NEU.txt");
  fs::create_directory(dir.path() / "A" / "Neu");
  NoCaseScope::noteMade(dir.path() / "A" / "Neu", true);
  EXPECT_EQ(resolveNoCaseBelow(dir.path(), "a/NEU/q"), dir.path() / "A" / "Neu" / "q");
  NoCaseScope::noteRemoved(dir.path() / "DUP");
  EXPECT_EQ(resolveNoCaseBelow(dir.path(), "dup"), dir.path() / "Dup") << "the other spelling takes its place";
  NoCaseScope::noteRemoved(dir.path() / "x.TXT");
  EXPECT_EQ(resolveNoCaseBelow(dir.path(), "X.txt"), dir.path() / "X.txt");
  EXPECT_EQ(NoCaseScope::foldersRead(), 3u);
  {
    NoCaseScope inner;  // shares the outer scope
    EXPECT_EQ(resolveNoCaseBelow(dir.path(), "a/bb/C.TXT"), dir.path() / "A" / "Bb" / "c.txt");
    EXPECT_EQ(NoCaseScope::foldersRead(), 3u);
  }
  EXPECT_EQ(NoCaseScope::foldersRead(), 3u) << "the inner scope's end keeps the outer one";
  // resolveNoCase gives the same within a scope as without one.
  EXPECT_EQ(resolveNoCase(dir.path() / "A" / "BB" / "C.TXT"), dir.path() / "A" / "Bb" / "c.txt");
  EXPECT_EQ(resolveNoCase(dir.path() / "a" / ""), dir.path() / "A" / "");
}

TEST(NoCase, SameFileName) {
  EXPECT_TRUE(sameFileName("schüler.dbf", "SCHÜLER.DBF"));
  EXPECT_TRUE(sameFileName("Zeitabschnitt.dbf", "ZEITABSCHNITT.DBF"));
  EXPECT_FALSE(sameFileName("Schueler.dbf", "Schueler.cdx"));
}

}  // namespace
}  // namespace mv::platform
