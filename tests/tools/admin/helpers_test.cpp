// The tool's small helpers: parents of paths, splitting texts, a school's root from its settings file,
// the copy that keeps what the target holds, the fixed border, and the password record's form.
#include <gtest/gtest.h>

#include <QDialog>
#include <filesystem>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "platform/gui/window_kinds.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_folder.h"
#include "tools/admin/admin_app.h"
#include "tools/admin/admin_password.h"
#include "tools/admin/admin_paths.h"
#include "users/password_store.h"

namespace mv::xqadmin {
namespace {

namespace fs = std::filesystem;
using mv::testing::readFile;
using mv::testing::writeFile;

TEST(AdminPaths, GetRootGivesTheParentOrNothing) {
  // Both separator styles are covered, with and without a trailing one: "C:\Schulen\001\" and
  // "C:\Schulen\001" give the same parent, so the last separator does not count as a level. The
  // parent keeps its own separator. A bare name and a drive root have no parent and give empty
  // text.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Schulen\\001\\", "C:\\Schulen\\"}, {"C:\\Schulen\\001", "C:\\Schulen\\"}, {"/srv/schulen/001/", "/srv/schulen/"},
      {"/srv/schulen/001", "/srv/schulen/"},   {"", ""},                              {"Schulen", ""},
      {"C:\\", ""},
  };
  for (const auto& [path, parent] : cases) EXPECT_EQ(GETROOT(path), parent) << path;
}

TEST(AdminPaths, String2ArrayKeepsEmptyElements) {
  // Each separator divides, so n separators give n + 1 elements: ",a," gives three, and the empty
  // text still gives one empty element.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"a,,b", {"a", "", "b"}}, {"abc", {"abc"}}, {",a,", {"", "a", ""}}, {"", {""}},
  };
  for (const auto& [text, parts] : cases) EXPECT_EQ(STRING2ARRAY(text), parts) << text;
  EXPECT_EQ(STRING2ARRAY("x;y", ";"), (std::vector<std::string>{"x", "y"}));
}

TEST(AdminPaths, FolderPathAndSchoolRootComeFromTheSystemAndTheSchoolsSettings) {
  mv::testing::TempFolder folder;
  // Points the common folder into the temporary one, so the expected path does not depend on the
  // machine.
  mv::testing::EnvGuard appData("MEROVISTA_COMMON_APPDATA", folder.path().string() + "/gemeinsam");
  fs::create_directories(folder.path() / "gemeinsam");
  EXPECT_EQ(GETFOLDERPATH(0x23), folder.path().string() + "/gemeinsam");
  const std::string root = folder.withSep();
  SETGLOBAL(key::CSTAMMVERZ, root);
  writeFile(root + "002/MEROVISTA.INI", "[Setup]\r\nDatenverzeichnis=/daten/schule2/MRVDaten/\r\n");
  // The setting names the data folder and the result is its parent, so "MRVDaten/" is dropped.
  // "/daten/schule2/" need not exist.
  EXPECT_EQ(GETDATENVERZEICHNIS("002"), "/daten/schule2/");
  EXPECT_EQ(GETDATENVERZEICHNIS("003"), "");    // no settings file
  EXPECT_EQ(GETDATENVERZEICHNIS("../x"), "");   // no school number
  EXPECT_EQ(GETDATENVERZEICHNIS("02"), "");
  // The globals outlive this test, so they are released before another one runs.
  AXITGLOBAL();
}

TEST(AdminPaths, ShCopyDirCopiesFilesOnlyAndKeepsWhatTheTargetHolds) {
  mv::testing::TempFolder folder;
  const std::string from = folder.withSep() + "von/";
  const std::string to = folder.withSep() + "nach/";
  writeFile(from + "a.txt", "neu");
  writeFile(from + "unter/b.txt", "b");
  writeFile(to + "a.txt", "alt");
  // The copy reports success although a.txt met a file of that name: the new content goes to "a -
  // Kopie.txt" and the subfolder is passed over.
  EXPECT_TRUE(SHCOPYDIR(from + "*.*", to));
  EXPECT_EQ(readFile(to + "a.txt"), "alt");
  EXPECT_EQ(readFile(to + "a - Kopie.txt"), "neu");
  EXPECT_FALSE(fs::exists(to + "unter"));
}

TEST(AdminWindows, SetNonResizeFixesTheBorderOnceAndFreesItAgain) {
  QDialog dialog;
  dialog.resize(300, 200);
  dialog.show();
  platform::gui::setNonResize(&dialog, false);
  // Taken after the first call, because changing window flags in Qt hides the window and can move
  // it. The repeated call has to leave flags and place as they are.
  const QRect place = dialog.geometry();
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
  const Qt::WindowFlags flags = dialog.windowFlags();
  platform::gui::setNonResize(&dialog, false);  // a second time: unchanged
  EXPECT_EQ(dialog.windowFlags(), flags);
  EXPECT_EQ(dialog.geometry(), place);
  platform::gui::setNonResize(&dialog, true);
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_NE(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.size(), place.size());
}

TEST(AdminGlobals, TheFixedKeysNameTheTool) {
  GENERATEGLOBALS();
  EXPECT_EQ(globalString(key::XQEXE), "RUVUZovir.EX");
  EXPECT_EQ(globalString(key::XQPRGNAME), "MerovistaAdminSchulen");
  EXPECT_EQ(globalString(key::XQVERSION), "9.0.003");
  EXPECT_EQ(globalString(key::ERSTELLUNGSDATUM), "15.01.2020");
  {
    // The block ends the window before the globals are released.
    STANDARDSHELLWINDOW shell(nullptr);
    EXPECT_EQ(shell.CAPTION(), "Admin-Tool für VELMARKISTE 9.0.003");
  }
  AXITGLOBAL();
}

// The record holds one hash line of the password trimmed and padded or cut to 10; never the password.
TEST(AdminPasswordRecord, GetXHashesTheTrimmedPasswordPaddedToTen) {
  // Storing and checking treat the text differently. GETX trims and cuts, but the password tried
  // is not cut, so "abcdefghijk " fails against the record of "abcdefghijk". Its leading blanks
  // count, while trailing blanks up to ten do not.
  struct Case {
    const char* argument;
    const char* matches;
    const char* refuses;
  } cases[] = {
      {"abc", "abc", "abcd"},
      {"  abc ", "abc       ", " abc"},
      {"abcdefghijk", "abcdefghij", "abcdefghijk "},
      {"abcdefghij", "abcdefghij", "abcdefghi"},
  };
  for (const Case& c : cases) {
    const std::string line = GETX(c.argument);
    // Asserted, since back() below needs a line that is not empty.
    ASSERT_EQ(line.rfind("$argon2id$", 0), 0u) << c.argument;
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
    // The check takes the bare hash, without the line end.
    const std::string hash = line.substr(0, line.size() - 1);
    EXPECT_TRUE(passwordMatchesHash(hash, c.matches)) << c.argument;
    EXPECT_FALSE(passwordMatchesHash(hash, c.refuses)) << c.argument;
  }
  // Two records of one password differ (each its own salt).
  EXPECT_NE(GETX("abc"), GETX("abc"));
}

}  // namespace
}  // namespace mv::xqadmin
