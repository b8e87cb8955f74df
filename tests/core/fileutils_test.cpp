// File, folder and process helpers, and window geometry in the settings file.
#include "core/common/fileutils.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/shell/fenster.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "platform/os/folders.h"
#include "platform/os/paths.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

using mv::testing::readFile;
using mv::testing::writeFile;
namespace fs = std::filesystem;

// Runs the file, folder, drive, process and shortcut helpers and the saving of window geometry
// against real files in a temporary folder. GoogleTest builds a new fixture for each test, so a
// test starts with an empty folder of its own. SetUp enters that folder as CINIPFAD, and helpers
// called without a path, such as KILLIMPORTDATEIEN and SAVEFENSTER, find their files through it.
// The copy hook, the drive root and the special folder are set outside the fixture, so the tests
// that change them rely on a reset afterwards.
class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is emptied first; done after SETGLOBAL it would drop the CINIPFAD entry again.
    AXITGLOBAL();
    root_ = folder_.withSep();
    SETGLOBAL(key::CINIPFAD, root_);
  }
  void TearDown() override {
    // The hook set in CopiesReplaceOrAsk holds a reference to a local counter, so it must be gone
    // before another test copies a file.
    setReplaceQuestion(nullptr);
    AXITGLOBAL();
  }
  fs::path at(const std::string& rel) const { return folder_.path() / rel; }
  mv::testing::TempFolder folder_;
  std::string root_;
};

TEST_F(FileUtilsTest, CopiesReplaceOrAsk) {
  writeFile(at("a.txt"), "neu");
  writeFile(at("ziel/a.txt"), "alt");
  int asked = 0;
  setReplaceQuestion([&](const std::string&) {
    ++asked;
    return false;
  });
  // Without question: replaced, even though the hook would refuse.
  for (auto copy : {&_SHCOPY2, &FCOPYX, &_SHCOPY3}) {
    // The old content is put back for each function; otherwise "neu" from the previous round would
    // pass the check even if this copy did nothing.
    writeFile(at("ziel/a.txt"), "alt");
    EXPECT_TRUE(copy(at("a.txt").string(), at("ziel/a.txt").string()));
    EXPECT_EQ(readFile(at("ziel/a.txt")), "neu");
  }
  // Has to be checked before _SHCOPY runs, which raises the same counter to 1.
  EXPECT_EQ(asked, 0);
  // _SHCOPY asks; a "no" keeps the target and reports failure.
  writeFile(at("ziel/a.txt"), "alt");
  EXPECT_FALSE(_SHCOPY(at("a.txt").string(), at("ziel/a.txt").string()));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(readFile(at("ziel/a.txt")), "alt");
  // A missing source fails.
  EXPECT_FALSE(_SHCOPY2(at("fehlt.txt").string(), at("ziel/b.txt").string()));
  // A failed copy must not leave an empty target behind either.
  EXPECT_FALSE(fs::exists(at("ziel/b.txt")));
  // A folder target takes the file under its name.
  EXPECT_TRUE(_SHCOPY2(at("a.txt").string(), (at("ziel") / "").string()));
  // Trees: COPYDIR2 copies folders with content and makes missing folders.
  writeFile(at("quelle/sub/x.dbf"), "x");
  writeFile(at("quelle/y.dbf"), "y");
  // The mask takes in both the file y.dbf and the folder sub, and neither kopie nor kopie/tief
  // exists yet.
  EXPECT_TRUE(COPYDIR2((at("quelle") / "*.*").string(), at("kopie/tief").string()));
  EXPECT_EQ(readFile(at("kopie/tief/sub/x.dbf")), "x");
  EXPECT_EQ(readFile(at("kopie/tief/y.dbf")), "y");
}

// The two folders hold files of different names, so a merge would show: neu/anderes would survive
// beside neu/datei.
TEST_F(FileUtilsTest, RenameDirectoryReplacesTarget) {
  writeFile(at("alt/datei"), "1");
  writeFile(at("neu/anderes"), "2");
  EXPECT_TRUE(RENAME_DIRECTORY(at("alt").string(), at("neu").string()));
  EXPECT_FALSE(fs::exists(at("alt")));
  EXPECT_EQ(readFile(at("neu/datei")), "1");
  EXPECT_FALSE(fs::exists(at("neu/anderes")));
  // No folder of this name may be left beside the target once the rename has succeeded.
  EXPECT_FALSE(fs::exists(at("neu.alt1")));
  // A missing source changes nothing.
  EXPECT_FALSE(RENAME_DIRECTORY(at("gibtsnicht").string(), at("neu").string()));
  // The existing target must still be complete, so a missing source has to be noticed before the
  // target is touched.
  EXPECT_EQ(readFile(at("neu/datei")), "1");
}

TEST_F(FileUtilsTest, FolderProbesAndCleanUps) {
  EXPECT_TRUE(CHECKXQPFAD(root_));
  // The check must leave no entry of this name behind, neither in a folder that exists nor, below,
  // by creating a missing one.
  EXPECT_FALSE(fs::exists(at("1112")));
  EXPECT_FALSE(CHECKXQPFAD(at("fehlt").string()));
  EXPECT_FALSE(fs::exists(at("fehlt/1112")));

  // None of the three levels exists yet, so one call has to create the whole chain.
  EXPECT_TRUE(DIRMAKESPECIAL(at("a/b/c").string()));
  EXPECT_TRUE(DIREXISTS(at("a/b/c").string()));
  EXPECT_FALSE(fs::exists(at("a/b/c/Test")));
  EXPECT_FALSE(fs::exists(at("Test")));
  EXPECT_FALSE(DIREXISTS(at("a/b/c/d").string()));
  EXPECT_FALSE(DIREXISTS(""));
  writeFile(at("f"), "");
  // A path that exists but is a plain file does not count as a folder.
  EXPECT_FALSE(DIREXISTS(at("f").string()));

  writeFile(at("Update/xqnachrichten.INF"), "behalten");
  writeFile(at("Update/version.inf"), "weg");
  writeFile(at("Update/mrvupdate.exe"), "weg");
  writeFile(at("Update/sub/bleibt"), "ordner");
  // Empties the folder of plain files except xqnachrichten.INF; subfolders keep their content.
  UPDATEVERZLEEREN(at("Update").string());
  EXPECT_TRUE(fs::exists(at("Update/xqnachrichten.INF")));
  EXPECT_FALSE(fs::exists(at("Update/version.inf")));
  EXPECT_FALSE(fs::exists(at("Update/mrvupdate.exe")));
  EXPECT_TRUE(fs::exists(at("Update/sub/bleibt")));

  writeFile(at("Import/a.dbf"), "");
  writeFile(at("Import/b.fpt"), "");
  EXPECT_TRUE(KILLIMPORTDATEIEN());
  // The Import folder itself must remain: fs::is_empty throws on a path that does not exist.
  EXPECT_TRUE(fs::is_empty(at("Import")));
}

TEST_F(FileUtilsTest, DrivesUpdatersAndTemp) {
  EXPECT_FALSE(DRIVEISWRITABLE(""));
  platform::setDriveRoot('T', folder_.path());
  EXPECT_TRUE(DRIVEISWRITABLE("T"));
  // Holds only while the test has written nothing yet, so this probe must stay ahead of the
  // updater files created below.
  EXPECT_TRUE(fs::is_empty(folder_.path()));
  // An empty path takes the drive mapping back; TearDown does not do this.
  platform::setDriveRoot('T', fs::path());

  SETGLOBAL(key::CUPDATEPFAD, (at("Update") / "").string());
  EXPECT_FALSE(CHECKEXE());
  writeFile(at("Update/MRVUPDATE.EXE"), "");
  EXPECT_TRUE(CHECKEXE());
  // MRVUPDATE.EXE is still there, so the answer turns from true to false through this setting
  // alone.
  SETGLOBAL(key::LTESSARON, true);
  EXPECT_FALSE(CHECKEXE());  // the teacher edition wants "tsrupdate.exe"
  EXPECT_FALSE(CHECKEXE2());
  writeFile(at("Update/mrvformulareupdate.exe"), "");
  EXPECT_TRUE(CHECKEXE2());
  EXPECT_FALSE(ISVOLLUPDATE());
  // This file lies in the CINIPFAD folder, not in Update like the two updaters.
  writeFile(at("MRV_6_7_8_Update.ini"), "");
  EXPECT_TRUE(ISVOLLUPDATE());

  // The preset text has no separator at its end, so a call that returned true without filling the
  // variable would fail the second check.
  std::string temp = "unverändert";
  EXPECT_TRUE(GETTEMPDIR(temp));
  EXPECT_TRUE(platform::endsWithSeparator(temp));
}

TEST_F(FileUtilsTest, StartAndWait) {
#ifndef _WIN32
  // The started program writes its mark only after a pause: returning true means it has ended.
  writeFile(at("warte.sh"), "#!/bin/sh\nsleep 1\necho fertig > \"$1\"\n");
  // A newly written file has no execute permission, and without it the script could not be
  // started.
  fs::permissions(at("warte.sh"), fs::perms::owner_all);
  // Program and argument are quoted separately, so blanks in the temporary path do not split them.
  EXPECT_TRUE(QORWINEXECPAUSE3("\"" + at("warte.sh").string() + "\" \"" + at("mark").string() + "\""));
  EXPECT_EQ(readFile(at("mark")), "fertig\n");
#endif
  EXPECT_FALSE(QORWINEXECPAUSE3(at("fehlt.exe").string()));
  EXPECT_FALSE(QORWINEXECPAUSE3(""));
}

TEST_F(FileUtilsTest, ProgramNameAndFolder) {
  setProgramPath("/media/stick/Tessaron");
  EXPECT_EQ(SYSINFO_GETEXENAME(), "Tessaron");
  // The folder part keeps its final separator, so a file name can be appended directly.
  EXPECT_EQ(SYSINFO_GETEXEPATH(), "/media/stick/");
  setProgramPath("");
  // With the preset path cleared, the name has to come from another source and must still not be
  // empty.
  EXPECT_FALSE(SYSINFO_GETEXENAME().empty());
  EXPECT_FALSE(SYSINFO_GETCOMPUTERNAME().empty());
}

TEST_F(FileUtilsTest, ShortcutIsDesktopEntry) {
  // Folder 16 is what "DESKTOP" resolves to here; pointing it at the temporary folder keeps the
  // test off the real desktop.
  platform::setSpecialFolder(16, at("Desktop"));
  ASSERT_TRUE(CREATESHORTCUT("DESKTOP", "Merovista.lnk", "/opt/mv/mero$vista", "/opt/mv",
                             "Zeugnisse\nExec=/bin/false", "", "", true));
  const std::string entry = readFile(at("Desktop/Merovista.desktop"));
  // The ".lnk" ending is dropped from the name and replaced by ".desktop" in the file name.
  EXPECT_NE(entry.find("Name=Merovista\n"), std::string::npos) << entry;
  // Quoted as one argument ("$" escaped), then the backslash doubled as a string value.
  EXPECT_NE(entry.find("Exec=\"/opt/mv/mero\\\\$vista\"\n"), std::string::npos) << entry;
  // The line break in the description is written as backslash and n; a real one would start a
  // second Exec entry.
  EXPECT_NE(entry.find("Comment=Zeugnisse\\nExec=/bin/false\n"), std::string::npos) << entry;  // one line
  // An empty icon argument leaves the key out instead of writing it without a value.
  EXPECT_EQ(entry.find("Icon="), std::string::npos);
  platform::setSpecialFolder(16, fs::path());
  // Another location: the name is the path.
  ASSERT_TRUE(CREATESHORTCUT("", at("x.lnk").string(), "", "", "", "icon.png", "", false));
  EXPECT_NE(readFile(at("x.desktop")).find("Icon=icon.png\n"), std::string::npos);
  EXPECT_TRUE(CHECKNETFRAMEWORK());
  EXPECT_TRUE(CHECKCSLIB()) << "the zip component is part of the program";
}

TEST_F(FileUtilsTest, WindowGeometry) {
  const std::string ini = root_ + "Merovista.INI";
  const std::string section = fensterSection("FormulierungFenster");
  // The fields are x, y, width, height.
  const FensterGeometrie shown{10, 20, 800, 600};
  // Fenstersicherung 0 (or missing): nothing written, nothing restored.
  EXPECT_TRUE(SAVEFENSTER("FormulierungFenster", shown).isOk());
  EXPECT_FALSE(iniFileExists(ini));
  EXPECT_EQ(RESTOREFENSTER("FormulierungFenster", shown), shown);

  iniWriteInt(ini, "Setup", "Fenstersicherung", 1);
  // The right edge is at -900 + 800 = -100, so nothing of the window would be visible, and 0 is
  // stored as x.
  EXPECT_TRUE(SAVEFENSTER("FormulierungFenster", FensterGeometrie{-900, 30, 800, 600}).isOk());
  EXPECT_EQ(iniInt(ini, section, "Width"), 800);
  EXPECT_EQ(iniInt(ini, section, "Height"), 600);
  EXPECT_EQ(iniInt(ini, section, "Pos_x"), 0);  // would be off the screen
  EXPECT_EQ(iniInt(ini, section, "Pos_y"), 30);

  // The stored values are listed as width, height, x, y, while the expected geometry starts with x
  // and y. In the first row x = -900 ends at -100 and becomes 0; in the second x = -300 ends at
  // 500, so it stays negative.
  struct Case { int w, h, x, y; FensterGeometrie expected; };
  const Case cases[] = {
      {800, 600, -900, 40, {0, 40, 800, 600}},
      {800, 600, -300, -100, {-300, -100, 800, 600}},  // partly visible stays
      {0, 600, 50, 60, {50, 60, 1, 1}},                 // no valid size: size kept
      {300, 200, 0, 0, {5, 5, 300, 200}},               // no stored position: position kept
  };
  for (const Case& c : cases) {
    iniWriteInt(ini, section, "Width", c.w);
    iniWriteInt(ini, section, "Height", c.h);
    iniWriteInt(ini, section, "Pos_x", c.x);
    iniWriteInt(ini, section, "Pos_y", c.y);
    // The starting position differs from the stored one, so the result shows its source: width 0
    // gives the stored 50, 60 with the old size 1 x 1, while position 0, 0 gives the old 5, 5 with
    // the stored 300 x 200.
    FensterGeometrie start = c.w == 0 ? FensterGeometrie{0, 0, 1, 1} : FensterGeometrie{5, 5, 1, 1};
    EXPECT_EQ(RESTOREFENSTER("FormulierungFenster", start), c.expected) << c.x;
  }
  // A window never saved: its entries are created as 0, the window stays as it is.
  EXPECT_EQ(RESTOREFENSTER("EingabeFenster", shown), shown);
  // Reading alone has created the entries, which gives the reset below a second section to remove.
  EXPECT_TRUE(iniHasKey(ini, fensterSection("EingabeFenster"), "Pos_y"));

  // Reset removes this computer's sections only.
  iniWriteInt(ini, "ANDERERPC_EingabeFenster", "Width", 5);
  ASSERT_TRUE(RESTOREORIGINALFENSTER().isOk());
  EXPECT_FALSE(iniHasKey(ini, section, "Width"));
  EXPECT_FALSE(iniHasKey(ini, fensterSection("EingabeFenster"), "Width"));
  EXPECT_EQ(iniInt(ini, "ANDERERPC_EingabeFenster", "Width"), 5);
  // The switch sits in the same file but is no window section, so the reset must leave it on.
  EXPECT_EQ(iniInt(ini, "Setup", "Fenstersicherung"), 1);
}

}  // namespace
}  // namespace mv
