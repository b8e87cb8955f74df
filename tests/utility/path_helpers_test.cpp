// JOINPATH, PACKWORDS, MAKETEMPFILENAME and GETDRIVELIST.
#include "utility/path_helpers.h"

#include <gtest/gtest.h>

#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

using mv::testing::TempFolder;

// Expected paths are written with "\" in the table and go through this before the comparison, so
// one table holds for whichever separator the platform layer uses.
std::string native(std::string s) { return platform::normalizeSeparators(s); }

TEST(PathHelpers, JoinPath) {
  struct Case {
    const char* folder;
    const char* file;
    const char* want;  // with "\" standing for the platform separator
  } cases[] = {
      {"C:\\", "\\x", "C:\\x"},      {"C:", "x", "C:\\x"},          {"", "x", "x"},
      {"   ", "x", "x"},             {"c:/a/b/", "", "c:\\a\\b"},   {"C:\\", "", "C:\\"},
      {"C:\\a", "\\b\\", "C:\\a\\b"}, {"/home/u", "f.ini", "/home/u/f.ini"}, {"/", "", "/"},
      {"\\\\srv\\share\\", "d", "\\\\srv\\share\\d"},
  };
  // A missing separator is added ("C:" + "x"), a doubled one merged and a trailing one dropped
  // ("C:\a" + "\b\" gives "C:\a\b"), but a bare root keeps its own. A folder of blanks counts as
  // none.
  for (const Case& c : cases) EXPECT_EQ(JOINPATH(c.folder, c.file), native(c.want)) << c.folder << " + " << c.file;
}

TEST(PathHelpers, PackWords) {
  // The first argument is the low word, the second the high one: 1 * 65536 + 0x1234 = 0x00011234.
  EXPECT_EQ(PACKWORDS(0x1234, 1), 0x00011234);
  // A high word of 0xFFFF sets the sign bit, so 0xFFFF0000 reads as -65536 in a signed 32-bit
  // number.
  EXPECT_EQ(PACKWORDS(0, 0xFFFF), -65536);
  EXPECT_EQ(PACKWORDS(0xFFFF, 0x7FFF), 0x7FFFFFFF);
}

TEST(PathHelpers, MakeTempFileName) {
  TempFolder dir;
  std::string a = "unverändert", b;
  ASSERT_TRUE(MAKETEMPFILENAME(a, "Qorx", dir.path().string()));
  ASSERT_TRUE(MAKETEMPFILENAME(b, "Qor", dir.path().string()));
  // The first call has already created its file, so the second must find another name although
  // both start alike.
  EXPECT_NE(a, b);
  for (const std::string& f : {a, b}) {
    std::filesystem::path p(f);
    EXPECT_TRUE(std::filesystem::is_regular_file(p));
    EXPECT_EQ(std::filesystem::file_size(p), 0u);
    EXPECT_EQ(p.filename().string().substr(0, 3), "Qor");
    EXPECT_EQ(p.extension(), ".tmp");
    EXPECT_EQ(p.parent_path(), dir.path());
  }
  // A failed call must leave the caller's text as it was, which the check after both failures
  // shows.
  std::string c = "unverändert";
  EXPECT_FALSE(MAKETEMPFILENAME(c, "Qor", dir.file("fehlt")));
  EXPECT_FALSE(MAKETEMPFILENAME(c, "Qor", std::string(300, 'x')));
  EXPECT_EQ(c, "unverändert");
  std::string t;
  ASSERT_TRUE(MAKETEMPFILENAME(t, "zip", ""));
  std::filesystem::remove(t);
}

TEST(PathHelpers, DriveList) {
  TempFolder dir;
  std::filesystem::create_directories(dir.path() / "media" / "STICK");
  // Media folders and mount table are replaced, so the result does not depend on the machine that
  // runs the test.
  platform::setMediaFoldersForTesting({dir.path() / "media"});
  platform::setMountTableForTesting("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + (dir.path() / "media" / "STICK").string() +
                                    " vfat rw 0 0\nproc /proc proc rw 0 0\n");
  platform::Usual names = GETDRIVELIST(true);
  platform::Usual typed = GETDRIVELIST(false);
  // Three mounts give two drives: the root becomes C:, the stick D:, and proc is left out.
  ASSERT_EQ(names.arrayLength(), 2u);
  EXPECT_EQ(names.arrayGet(1).arrayGet(1).asString(), "C:\\");
  EXPECT_EQ(names.arrayGet(1).arrayLength(), 1u);
  EXPECT_EQ(names.arrayGet(2).arrayGet(1).asString(), "D:\\");
  // With false each entry has a second element, the drive's type number; with true it holds the
  // name alone.
  EXPECT_EQ(typed.arrayGet(1).arrayGet(2).asInteger(), 3);
  EXPECT_EQ(typed.arrayGet(2).arrayGet(2).asInteger(), 2);
  EXPECT_EQ(platform::toNativePath("D:\\XQ-Export\\"), dir.path() / "media" / "STICK" / "XQ-Export" / "");
  // These settings live in the platform layer and outlast the test, so they are cleared for the
  // tests that follow.
  platform::setDriveRoot('D', {});
  platform::setMountTableForTesting("");
  platform::setMediaFoldersForTesting({});
}

}  // namespace
}  // namespace mv
