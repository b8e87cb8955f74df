// Shell file operations, process start, command-line splitting, the mount table, special folders,
// temporary files and the OEM code page.
#include <gtest/gtest.h>

#include "platform/os/drives.h"
#include "platform/os/folders.h"
#include "platform/os/oem_codepage.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"
#include "platform/os/shell_files.h"
#include "tests/support/temp_folder.h"

namespace mv::platform {
namespace {

using mv::testing::TempFolder;
namespace fs = std::filesystem;

TEST(ShellFiles, CopyMoveDelete) {
  TempFolder dir;
  fs::create_directories(dir.path() / "src" / "Sub");
  TempFolder::write(dir.path() / "src" / "Schueler.DBF", "dbf");
  TempFolder::write(dir.path() / "src" / "Klassen.dbf", "k");
  TempFolder::write(dir.path() / "src" / "notiz.txt", "t");
  TempFolder::write(dir.path() / "src" / "Sub" / "tief.dbf", "s");
  std::string src = dir.file("src");

  // The pattern ignores case and stays in its own folder: Schueler.DBF and Klassen.dbf make 2,
  // while Sub/tief.dbf is not counted. The target folder does not exist before.
  FileOpResult r = copyFiles({src + "\\*.dbf"}, dir.file("ziel\\"), {});
  ASSERT_TRUE(r.status) << r.status.message();
  EXPECT_EQ(r.count, 2u);
  EXPECT_EQ(TempFolder::read(dir.path() / "ziel" / "Schueler.DBF"), "dbf");
  EXPECT_FALSE(fs::exists(dir.path() / "ziel" / "notiz.txt"));

  // Replacing asks; "no" skips and marks the operation as partly aborted.
  TempFolder::write(dir.path() / "src" / "Klassen.dbf", "neu");
  FileOpOptions ask;
  ask.confirmReplace = [](const std::string&) { return false; };
  // A refused replacement is no error: the status stays good, anyAborted tells of the skip, and
  // the target keeps its old "k".
  r = copyFiles({src + "/klassen.DBF"}, dir.file("ziel"), ask);
  EXPECT_TRUE(r.status);
  EXPECT_TRUE(r.anyAborted);
  EXPECT_EQ(TempFolder::read(dir.path() / "ziel" / "Klassen.dbf"), "k");
  FileOpOptions rename;
  rename.renameOnCollision = true;
  r = copyFiles({src + "/Klassen.dbf"}, dir.file("ziel"), rename);
  EXPECT_EQ(TempFolder::read(dir.path() / "ziel" / "Klassen - Kopie.dbf"), "neu");

  // As "baum" does not exist yet, it becomes the copy itself; the files lie directly in it, not in
  // baum/src.
  r = copyFiles({src}, dir.file("baum"), {});  // a whole tree to a new name
  ASSERT_TRUE(r.status);
  EXPECT_EQ(TempFolder::read(dir.path() / "baum" / "Sub" / "tief.dbf"), "s");

  r = moveFiles({dir.file("baum/notiz.txt")}, dir.file("verschoben.txt"), {});
  ASSERT_TRUE(r.status);
  EXPECT_FALSE(fs::exists(dir.path() / "baum" / "notiz.txt"));
  EXPECT_EQ(TempFolder::read(dir.path() / "verschoben.txt"), "t");

  r = copyFiles({dir.file("gibtsnicht.dbf")}, dir.file("ziel"), {});
  EXPECT_FALSE(r.status);
  // Deletes the folder with its contents, found although the name is given in other case.
  r = deleteFiles({dir.file("BAUM")});
  ASSERT_TRUE(r.status);
  EXPECT_FALSE(fs::exists(dir.path() / "baum"));
}

TEST(Process, StartWaitAndArguments) {
  TempFolder dir;
  // For sh -c, the argument after the script becomes $0. Were the arguments joined into one shell
  // line, its semicolon would start a second command.
  Result<int> rc = startProcess("/bin/sh", {"-c", "echo \"$0\" > out.txt; exit 3", "a b;rm -rf x"},
                                {.wait = true, .workingFolder = dir.path().string()});
  ASSERT_TRUE(rc) << rc.status().message();
  EXPECT_EQ(*rc, 3);
  EXPECT_EQ(TempFolder::read(dir.path() / "out.txt"), "a b;rm -rf x\n") << "arguments reach the program unchanged";
  // A program that cannot be started gives an error, while the exit code 3 above counts as a
  // successful result.
  EXPECT_FALSE(startProcess(dir.file("fehlt.exe"), {}, {.wait = true}));
  // Backslashes matter just before a quote: two of them give one backslash and the quote opens or
  // closes, one gives a literal quote. Elsewhere they stay, as in the program path. An empty pair
  // of quotes is still an argument.
  struct Case {
    const char* line;
    std::vector<std::string> want;
  } cases[] = {
      {"\"C:\\Programme\\mrvupdate.exe\" /S:001 /B:01", {"C:\\Programme\\mrvupdate.exe", "/S:001", "/B:01"}},
      {"a\\\\\"b c\" d", {"a\\b c", "d"}},
      {"a\\\"b", {"a\"b"}},
      {"  x   \"\"  ", {"x", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.want) << c.line;
}

TEST(Drives, MountTable) {
  // Five of the six lines are entries; "kaputt" lacks the fields and is dropped. The table writes
  // a space as the octal escape \040, which must be decoded in the mount point.
  std::vector<MountEntry> m = parseMountTable(
      "/dev/sda1 / ext4 rw 0 0\n//srv/share /mnt/s cifs rw 0 0\n/dev/sdb1 /media/anna/MEIN\\040STICK vfat rw 0 0\n"
      "/dev/sr0 /media/anna/CD iso9660 ro 0 0\ntmpfs /tmp tmpfs rw 0 0\nkaputt\n");
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[2].mountPoint, "/media/anna/MEIN STICK");
  // The stick counts as removable with this media folder given. The CD lies below the same folder
  // and is still CdRom, so the place alone does not decide.
  std::vector<fs::path> media{"/media/anna"};
  DriveType want[] = {DriveType::Fixed, DriveType::Remote, DriveType::Removable, DriveType::CdRom, DriveType::RamDisk};
  for (size_t i = 0; i < m.size(); ++i) EXPECT_EQ(classifyMount(m[i], media), want[i]) << m[i].mountPoint;
  EXPECT_EQ(driveType("Q:\\"), DriveType::NoRootDir);
  EXPECT_GT(freeSpace("C:\\"), 0u);
}

TEST(Drives, FreeBytesOfADriveRoot) {
  TempFolder dir;
  // Drive roots outlast the test, so the letter is cleared again at the end. A result of 0 also
  // stands for a drive that cannot be queried, not just for a full one.
  setDriveRoot('W', dir.path());
  EXPECT_GT(LAUFWERKFREI("W:\\"), 0u);
  EXPECT_GT(LAUFWERKFREI("w:/"), 0u);
  setDriveRoot('W', {});
  EXPECT_EQ(LAUFWERKFREI("W:\\"), 0u) << "a letter without folder cannot be queried";
  EXPECT_EQ(LAUFWERKFREI(""), 0u);
  setDriveRoot('W', dir.path() / "fehlt");
  EXPECT_EQ(LAUFWERKFREI("W:\\"), 0u) << "a missing folder cannot be queried";
  setDriveRoot('W', {});
}

TEST(Folders, SpecialFoldersAndTempFiles) {
  TempFolder dir;
  setSpecialFolder(kCsidlCommonAppData, dir.path() / "common");
  // The folder does not exist yet; passing true has it created. An empty path later takes the
  // override back.
  EXPECT_EQ(specialFolder(kCsidlCommonAppData, true), (dir.path() / "common").string());
  EXPECT_TRUE(fs::is_directory(dir.path() / "common"));
  setSpecialFolder(kCsidlCommonAppData, {});
  EXPECT_FALSE(specialFolder(kCsidlPersonal).empty());
  EXPECT_EQ(specialFolder(9999), "");
  setTempFolder(dir.path());
  EXPECT_EQ(tempFolder(), dir.path().string() + "/");
  // An empty folder argument means the temporary folder set above. The same prefix twice must
  // still give two different files.
  Result<fs::path> a = makeTempFile("", "Qor");
  Result<fs::path> b = makeTempFile("", "Qor");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(a->parent_path(), dir.path());
  // Must be reset before dir goes, or later tests would use a folder that no longer exists.
  setTempFolder({});
  EXPECT_FALSE(computerName().empty());
  EXPECT_FALSE(userName().empty());
}

TEST(OemCodePage, AllBytesRoundTrip) {
  std::string all;
  // Zero is left out, so 255 bytes make the round trip. The flag starts as true to show that the
  // conversion itself clears it.
  for (int i = 1; i < 256; ++i) all.push_back(static_cast<char>(i));
  bool lossy = true;
  EXPECT_EQ(utf8ToOem(oemToUtf8(all), &lossy), all);
  EXPECT_FALSE(lossy);
  EXPECT_EQ(oemToUtf8("\x84\x94\x81\xE1\x8E"), "äöüßÄ");
  // The euro sign has no place in this code page: its three UTF-8 bytes become a single question
  // mark, and the flag reports the loss.
  EXPECT_EQ(utf8ToOem("€", &lossy), "?");
  EXPECT_TRUE(lossy);
}

}  // namespace
}  // namespace mv::platform
