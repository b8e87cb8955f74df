// Path rules: separators, parent folder, path root, splitting and drive/UNC mapping to native paths.
#include "platform/os/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/drives.h"

namespace mv::platform {
namespace {

namespace fs = std::filesystem;

TEST(PathRules, ParentFolderAndRoot) {
  struct Case {
    const char* in;
    const char* parent;
    const char* root;
  } cases[] = {
      {"C:\\a\\b\\", "C:\\a\\", "C:"},
      {"C:\\a\\b", "C:\\a\\", "C:"},
      {"c:/x/", "c:/", "C:"},
      {"\\\\srv\\share\\dir\\f.dbf", "\\\\srv\\share\\dir\\", "\\\\srv\\share"},
      {"\\\\srv", "\\\\", "\\\\srv"},
      {"/home/x/MRVDaten/", "/home/x/", ""},
      {"name", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parentFolder(c.in), c.parent) << c.in;
    EXPECT_EQ(pathRoot(c.in), c.root) << c.in;
  }
}

TEST(PathRules, TrailingSeparatorAndNormalising) {
  std::string sep(1, kPathSeparator);
  EXPECT_EQ(withTrailingSeparator("a"), "a" + sep);
  EXPECT_EQ(withTrailingSeparator("a\\"), "a\\");
  EXPECT_EQ(withTrailingSeparator("a/"), "a/");
  EXPECT_EQ(normalizeSeparators("a\\b/c"), "a" + sep + "b" + sep + "c");
}

TEST(PathRules, SplitPath) {
  struct Case {
    const char* in;
    PathParts want;
  } cases[] = {
      {"C:\\Prog\\Setup.ini", {"C:", "\\Prog\\", "Setup", ".ini"}},
      {"C:\\Prog.2\\Setup", {"C:", "\\Prog.2\\", "Setup", ""}},
      {"Setup", {"", "", "Setup", ""}},
      {"/home/x/a.b.c", {"", "/home/x/", "a.b", ".c"}},
      {"D:X.INI", {"D:", "", "X", ".INI"}},
  };
  for (const Case& c : cases) {
    PathParts p = splitPath(c.in);
    EXPECT_EQ(p.drive, c.want.drive) << c.in;
    EXPECT_EQ(p.folder, c.want.folder) << c.in;
    EXPECT_EQ(p.name, c.want.name) << c.in;
    EXPECT_EQ(p.extension, c.want.extension) << c.in;
  }
}

#ifndef _WIN32
TEST(PathRules, NativeMapping) {
  setMountTableForTesting("//Server/Schule /mnt/schule cifs rw 0 0\n");
  setDriveRoot('X', "/srv/x");
  ::setenv("MEROVISTA_DRIVE_Y", "/from/env", 1);
  ::setenv("MEROVISTA_UNC_ROOT", "/net", 1);
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"C:\\Merovista\\001\\", "/Merovista/001/"},
      {"c:/tmp/a.ini", "/tmp/a.ini"},
      {"C:", "/"},
      {"x:\\Daten\\Schueler.dbf", "/srv/x/Daten/Schueler.dbf"},
      {"Y:\\a", "/from/env/a"},
      {"Q:\\nothing", ""},
      {"\\\\server\\schule\\MRVDaten\\", "/mnt/schule/MRVDaten/"},
      {"\\\\other\\share\\f.txt", "/net/other/share/f.txt"},
      {"NKK\\NKK_Noten.dbf", "NKK/NKK_Noten.dbf"},
      {"/home/u/x.ini", "/home/u/x.ini"},
      {"\\home\\u\\x.ini", "/home/u/x.ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(toNativePath(c.in).string(), c.want) << c.in;
  EXPECT_EQ(driveLetterOf("/srv/x"), 'X');
  setDriveRoot('X', {});
  ::unsetenv("MEROVISTA_DRIVE_Y");
  setMountTableForTesting("");
  EXPECT_FALSE(driveRoot('X'));
}
#endif

}  // namespace
}  // namespace mv::platform
