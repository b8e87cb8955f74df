// The desktop's trash: entries with their info files, taken names, failures that leave nothing behind,
// and the Windows error codes of the OS layer.
#include "platform/os/trash.h"

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/os/win_errors.h"
#include "tests/support/temp_folder.h"

namespace mv::platform {
namespace {

namespace fs = std::filesystem;
using mv::testing::TempFolder;

TEST(Trash, ItemsGoIntoFilesWithAnInfoEntry) {
  TempFolder dir;
  setTrashFolder(dir.path() / "Papierkorb");
  TempFolder::write(dir.path() / "Noten ä.dbf", "n");
  Result<fs::path> moved = moveToTrash(dir.path() / "Noten ä.dbf");
  ASSERT_TRUE(moved) << moved.status().message();
  EXPECT_EQ(*moved, dir.path() / "Papierkorb" / "files" / "Noten ä.dbf");
  const std::string info = TempFolder::read(dir.path() / "Papierkorb" / "info" / "Noten ä.dbf.trashinfo");
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + dir.path().string() + "/Noten%20%C3%A4.dbf\nDeletionDate=", 0), 0u)
      << info;

  TempFolder::write(dir.path() / "Noten ä.dbf", "m");
  moved = moveToTrash(dir.path() / "Noten ä.dbf");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->filename(), "Noten ä.2.dbf");

  const Result<fs::path> missing = moveToTrash(dir.path() / "fehlt");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.status().osCode(), ENOENT);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "Papierkorb" / "info"), fs::directory_iterator()), 2)
      << "a failed move leaves no info file";
  setTrashFolder({});
  EXPECT_EQ(trashFolder().filename(), "Trash");
}

TEST(WindowsErrors, CodesAndTexts) {
  struct Case {
    int errnoValue;
    int code;
  } cases[] = {{0, 0}, {ENOENT, 2}, {EACCES, 5}, {EROFS, 5}, {EBADF, 6}, {EAGAIN, 33}, {ENOSPC, 112}, {ELOOP, 1000 + ELOOP}};
  for (const Case& c : cases) EXPECT_EQ(windowsErrorFromErrno(c.errnoValue), c.code) << c.errnoValue;
  EXPECT_EQ(windowsErrorText(32),
            "Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet wird.");
  EXPECT_EQ(windowsErrorText(4711), "Systemfehler 4711.");
}

// A failed system call reaches a message in German, never in the C library's English.
TEST(SystemErrorText, TheCommonErrorsReadInGerman) {
  const struct Case {
    int errnoValue;
    const char* text;
  } cases[] = {{ENOENT, "Das System kann die angegebene Datei nicht finden."},
               {EACCES, "Zugriff verweigert"},
               {EROFS, "Der Datenträger ist schreibgeschützt."},
               {ENOSPC, "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden."},
               {EEXIST, "Die Datei ist vorhanden."},
               {EBUSY, "Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet wird."},
               {ENOTEMPTY, "Das Verzeichnis ist nicht leer."},
               {ELOOP, "Systemfehler 40."}};
  for (const Case& c : cases) {
    EXPECT_EQ(systemErrorText(c.errnoValue), c.text) << c.errnoValue;
    EXPECT_EQ(systemErrorText(std::error_code(c.errnoValue, std::generic_category())), c.text) << c.errnoValue;
  }
  std::error_code ec;
  std::filesystem::copy_file("/nonexistent-folder/a", "/nonexistent-folder/b", ec);
  EXPECT_EQ(systemErrorText(ec), "Das System kann die angegebene Datei nicht finden.") << "as the file system reports it";
}

}  // namespace
}  // namespace mv::platform
