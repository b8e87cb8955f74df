// EINLESENDISK over export archives made by our zip classes on a drive mapped to a test folder, and
// the look-up of the administration program's data folder.
#include <gtest/gtest.h>

#include "core/common/drive_choice.h"
#include "core/settings/globals.h"
#include "exchange/admin_data_path.h"
#include "exchange/dlgimporttype.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/zip_fixtures.h"
#include "users/backup_dialogs.h"
#include "users/registration.h"
#include "users/zip_commands.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;

// The first box of the command. run() checks it and takes it off the result, so the lists the
// tests expect begin with the box after it.
constexpr const char* kDiskQuestion =
    "Über diesen Menüpunkt können Daten, welche von VELMARKISTE\r\nauf einen USB-Stick o.ä. gespeichert wurden, "
    "eingelesen werden.\r\n\r\nWollen Sie Daten einlesen?";
constexpr const char* kDiskDone = "Das Einlesen der Daten ist beendet.";
// The number depends on the pupils in the archive: usualPupils() alone gives 2 classes, and the
// pupils of 6b added in the first test make it 3.
constexpr const char* kDiskTracks = "Bei 3 Klassen muss der Bildungsgang nachgetragen werden.\r\nSiehe Menü Bearbeiten - Klassen - Bildungsgang";
constexpr const char* kTracks2 = "Bei 2 Klassen muss der Bildungsgang nachgetragen werden.\r\nSiehe Menü Bearbeiten - Klassen - Bildungsgang";
constexpr const char* kDiskNotAll = "Es konnten nicht alle Dateien übernommen werden.\r\nÜbernahme muss abgebrochen werden!";


// Fixture with a folder standing in for drive E. A test packs an archive with writeArchive(), lets
// run() answer the boxes, then compares the school's tables and the emptied import folder.
class DiskImport : public ExchangeTest {
 protected:
  // The base class goes first because the stick and export folders are built below its folder_.
  void SetUp() override {
    ExchangeTest::SetUp();
    registerUsersCommands();
    SETGLOBAL(key::ZIPPWEXPORT, std::string("Export2026"));
    stick_ = folder_.path() / "stick";
    fs::create_directories(stick_ / "XQ-Export" / "Merovista");
    platform::setDriveRoot('E', stick_);
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    // The closing slash is needed: writeArchive() appends file names to this string directly.
    export_ = folder_.withSep() + "Export/";
    fs::create_directories(export_);
  }
  // The drive mapping and the mount table are set outside the fixture object, so they are taken
  // back here or they would reach the next test.
  void TearDown() override {
    platform::setDriveRoot('E', {});
    platform::setMountTableForTesting("");
    ExchangeTest::TearDown();
  }
  fs::path archive() const { return stick_ / "XQ-Export" / "Merovista" / "XQExport_Merovista.zip"; }

  // The export archive of the administration program: its tables packed by our zip classes with the
  // export password, without the files named in left.
  void writeArchive(const std::vector<AdminPupil>& pupils, const std::vector<const char*>& left = {},
                    const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    // Tests call writeArchive() repeatedly; without this, files added through extra would end up
    // in the next archive too.
    for (const auto& e : fs::directory_iterator(export_)) fs::remove_all(e.path());
    writeAdministration(export_, pupils, usualClasses(), "XQTRANS.dbf");
    // fs::remove returns false for a file that is not there, so a misspelled name in left fails
    // here instead of quietly testing a complete archive.
    for (const char* f : left) ASSERT_TRUE(fs::remove(export_ + f)) << f;
    // Written after the administration's tables, so an entry of the same name would replace one of
    // them. The temporary stream closes at the end of the statement, before the packing starts.
    for (const auto& [name, bytes] : extra) std::ofstream(export_ + name, std::ios::binary) << bytes;
    fs::remove(archive());
    ASSERT_TRUE(ZIPPENEXPORT(nullptr, export_, archive().string(), "", ""));
  }

  // Runs the command: question Yes, the type chosen, drive E chosen, later boxes answered OK.
  std::vector<std::string> run(WINSHELL& shell, int type, int boxesAfter) {
    // The type is the index: 0 delete, 1 keep, 2 synchronise. Other values would read past the
    // array.
    static const char* const kButton[] = {"RBDLOESCHEN", "RBDBEIBEHALTEN", "RBDSYNC"};
    // The answers are queued in the order the command asks for them, and all of them before
    // dispatch() starts it.
    BoxScript script;
    script.reply(gui::BOXREPLYYES);
    script.dialog([type](gui::DIALOGWINDOW& d) {
      auto& dialog = dynamic_cast<DLGIMPORTTYPE&>(d);
      dynamic_cast<gui::RADIOBUTTON*>(dialog.controlByName(kButton[type]))->CLICK();
      dialog.oDCPSHOK().CLICK();
    });
    // Only the deleting import asks a second question. Its text is taken off again below, so
    // boxesAfter never counts it.
    if (type == 0) script.reply(gui::BOXREPLYYES);
    script.dialog([](gui::DIALOGWINDOW& d) {
      auto* chooser = dynamic_cast<DLGKOPIERZIEL*>(&d);
      ASSERT_NE(chooser, nullptr);
      const int e = chooser->LSTDRIVES().FINDITEM("E:\\");
      // A failed ASSERT leaves only this lambda, not run(); the chooser is then not confirmed with
      // OK.
      ASSERT_GT(e, 0);
      chooser->LSTDRIVES().SELECTITEM(e);
      chooser->oDCPSHOK().CLICK();
    });
    for (int i = 0; i < boxesAfter; ++i) script.reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(shell.dispatch("EINLESENDISK"), DispatchResult::Command);
    std::vector<std::string> shown = texts(script);
    EXPECT_FALSE(shown.empty());
    // The emptiness checks matter because EXPECT does not stop the function, and erasing from an
    // empty vector is undefined.
    if (!shown.empty()) {
      EXPECT_EQ(shown[0], kDiskQuestion);
      shown.erase(shown.begin());
      if (type == 0 && !shown.empty()) shown.erase(shown.begin());
    }
    return shown;
  }
  // directory_iterator throws when the folder is missing, so an empty result also shows that the
  // import emptied the folder without removing it.
  std::vector<std::string> importFolder() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder_.path() / "Import")) out.push_back(e.path().filename().string());
    return out;
  }

  fs::path stick_;
  std::string export_;
};

TEST_F(DiskImport, SynchronisesFromTheArchiveAndEmptiesTheImportFolder) {
  std::vector<AdminPupil> pupils = usualPupils();
  // The last field is what RELUNTER is tested with: "KE" stays, "ke" becomes "---" because letter
  // case counts, and " eth" loses its leading blank.
  pupils.push_back({"2002", 200, "6b", "Zweiter", "Dora", "w", 1, "KE"});
  pupils.push_back({"2003", 200, "6b", "Dritter", "Emil", "", 0, "ke"});
  pupils.push_back({"2004", 200, "6b", "Vierter", "Fritz", "", 0, " eth"});
  writeArchive(pupils);
  WINSHELL shell(ShellMode::User);
  EXPECT_EQ(run(shell, 2, 2), (std::vector<std::string>{kDiskTracks, kDiskDone}));
  const std::string p = data("Schueler.dbf");
  EXPECT_EQ(column(p, "BARCODE"), (std::vector<std::string>{"1001", "1002", "3001", "2002", "2003", "2004"}));
  // Synchronising keeps the grades and form numbers of 1001 and 1002; the pupils added from the
  // archive start with empty ones.
  EXPECT_EQ(column(p, "NOTE02"), (std::vector<std::string>{"1", "2", "", "", "", ""}));
  EXPECT_EQ(column(p, "ID_FORM"), (std::vector<std::string>{"41", "41", "", "", "", ""}));
  EXPECT_EQ(column(p, "RELUNTER"), (std::vector<std::string>{"---", "---", "---", "KE", "---", "eth"}))
      << "only an empty entry and \"ke\" become \"---\"";
  for (const std::string& date : column(p, "Z_DATUM")) EXPECT_EQ(date, "2026-7-20");
  // Teachers already entered stay "Alt"; only the class without one receives "M. Muster" from the
  // archive.
  EXPECT_EQ(column(data("Klassen.dbf"), "KUERZEL1"), (std::vector<std::string>{"Alt", "Alt", "M. Muster"}));
  EXPECT_EQ(column(data("Lehrer_Mail.dbf"), "EMAIL"), (std::vector<std::string>{"max.muster@schule.de", ""}));
  EXPECT_TRUE(importFolder().empty());
  EXPECT_TRUE(platform::fileExists(data("XQTRANS.dbf")));
}

TEST_F(DiskImport, RebuildLeavesTheTextsAlone) {
  writeArchive(usualPupils());
  const std::string texts = hashOf(data("Verbal.dbf"));
  WINSHELL shell(ShellMode::User);
  // Type 0 clears the grades, as the empty NOTE01 column below shows, while Verbal.dbf must stay
  // the same byte for byte.
  EXPECT_EQ(run(shell, 0, 2), (std::vector<std::string>{kTracks2, kDiskDone}));
  EXPECT_EQ(hashOf(data("Verbal.dbf")), texts);
  EXPECT_EQ(column(data("Schueler.dbf"), "NOTE01"), (std::vector<std::string>{"", "", ""}));
}

TEST_F(DiskImport, TheDeliveredFilesDecide) {
  const std::string old =
      "Diese Daten stammen aus einer Version vor VELMARKISTE 6.\r\nDeshalb konnten keine Lehrerdaten eingelesen werden!";
  struct Case {
    std::vector<const char*> left;
    std::vector<std::string> boxes;
    bool merged;
  };
  // Missing addresses alone do not stop the import. If the teacher table and its index are both
  // missing, the archive counts as an old one and the pupils are still merged; if only the index
  // is missing, the import aborts. Without XQTRANS.dbf it ends at once.
  const std::vector<Case> cases = {
      {{"Adressen.dbf", "Adressen.cdx"}, {"Datei ADRESSEN.DBF fehlt!", "Datei ADRESSEN.CDX fehlt!", kTracks2, kDiskDone}, true},
      {{"Lehrer.dbf", "Lehrer.cdx", "Adressen.dbf", "Adressen.cdx"},
       {"Datei LEHRER.DBF fehlt!", "Datei LEHRER.CDX fehlt!", "Datei ADRESSEN.DBF fehlt!", "Datei ADRESSEN.CDX fehlt!", old,
        kTracks2, kDiskDone},
       true},
      {{"Lehrer.cdx", "Adressen.dbf", "Adressen.cdx"},
       {"Datei LEHRER.CDX fehlt!", "Datei ADRESSEN.DBF fehlt!", "Datei ADRESSEN.CDX fehlt!", kDiskNotAll},
       false},
      {{"XQTRANS.dbf"},
       {"Datei XQTRANS.DBF fehlt!",
        "Die Hauptdatei (XQTrans.dbf) der Schülerdaten kann nicht gefunden werden!\r\n\r\nEinlesen der Daten nicht möglich."},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left.front());
    // A merged case changes the tables, so each case starts from a fresh school.
    resetSchool();
    writeArchive(usualPupils(), c.left);
    // Taken after the reset and before the command, so it is the state an aborted import has to
    // leave.
    const auto before = liveTables();
    WINSHELL shell(ShellMode::User);
    EXPECT_EQ(run(shell, 2, static_cast<int>(c.boxes.size())), c.boxes);
    if (c.merged) {
      EXPECT_EQ(column(data("Schueler.dbf"), "BARCODE"), (std::vector<std::string>{"1001", "1002", "3001"}));
      EXPECT_EQ(column(data("Klassen.dbf"), "KUERZEL1"), (std::vector<std::string>{"Alt", ""}))
          << "no class teachers without all eight files";
    } else {
      EXPECT_EQ(liveTables(), before) << "the school's class table stays";
    }
    EXPECT_TRUE(importFolder().empty());
  }
}

TEST_F(DiskImport, HostileOrForeignArchivesChangeNothing) {
  writeArchive(usualPupils());
  // The real files, plus what the archive must not bring: a name outside the import folder, and a
  // table of the data folder under its own name.
  ZipFixture hostile;
  for (const auto& e : fs::directory_iterator(export_)) {
    std::ifstream in(e.path(), std::ios::binary);
    hostile.entries.push_back(zipEntry(e.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {})));
  }
  // Unpacked as named, this entry would land one level above the import folder, on the settings
  // file whose hash is compared below.
  hostile.entries.push_back(zipEntry("../Merovista.ini", "[Setup]\r\nZeugnisdatum=01.01.1999\r\n"));
  hostile.write(archive());
  const auto before = tree(folder_.path() / "MRVDaten");
  const std::string settings = hashOf(root("Merovista.ini"));
  {
    WINSHELL shell(ShellMode::User);
    const std::vector<std::string> shown = run(shell, 2, 1);
    // One box and no changed table: the single bad entry makes the import refuse the whole
    // archive, not just skip that entry.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Einlesen der Daten nicht möglich."), std::string::npos) << shown[0];
    EXPECT_EQ(hashOf(root("Merovista.ini")), settings);
    // Names beginning with "Klassen_" are dropped from both trees before comparing. The underscore
    // keeps Klassen.dbf itself in the comparison.
    auto after = tree(folder_.path() / "MRVDaten");
    for (auto it = after.begin(); it != after.end();)  // the safety copies of the class table are made first
      it = it->first.rfind("Klassen_", 0) == 0 ? after.erase(it) : std::next(it);
    auto expected = before;
    for (auto it = expected.begin(); it != expected.end();)
      it = it->first.rfind("Klassen_", 0) == 0 ? expected.erase(it) : std::next(it);
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(importFolder().empty());
  }
  // Here the additional names are plain, so the import runs through. Had the two text files been
  // taken over, the pupil column and the hash of Verbal.dbf would differ.
  writeArchive(usualPupils(), {}, {{"Schueler.dbf", "keine Tabelle"}, {"Verbal.dbf", "keine Tabelle"}});
  const std::string texts = hashOf(data("Verbal.dbf"));
  WINSHELL shell(ShellMode::User);
  EXPECT_EQ(run(shell, 2, 2), (std::vector<std::string>{kTracks2, kDiskDone}));
  EXPECT_EQ(column(data("Schueler.dbf"), "BARCODE"), (std::vector<std::string>{"1001", "1002", "3001"}))
      << "only the eight expected entries are taken";
  EXPECT_EQ(hashOf(data("Verbal.dbf")), texts);
  EXPECT_TRUE(importFolder().empty());
}

TEST_F(DiskImport, NoArchiveOnTheDrive) {
  const auto before = tree(data_);
  WINSHELL shell(ShellMode::User);
  // SetUp creates the folders on the stick but no archive, so the only box after the drive choice
  // is this message.
  EXPECT_EQ(run(shell, 1, 1), (std::vector<std::string>{"Die einzulesende Datei wurde nicht gefunden werden!\r\n\r\n"
                                                         "Einlesen der Daten nicht möglich."}));
  EXPECT_EQ(tree(data_), before);
}

// HOLEXQDATENPFAD: the settings file of this computer and user, in any letter case.
TEST_F(ExchangeTest, AdministrationFolderLookUp) {
  const fs::path base = appData_ / "Halvoris" / "XQ" / "001";
  // For a computer PC1 and a user anna this gives "User_PC1_anna_01"; the third case changes only
  // the user part and must find nothing.
  const std::string own = "User_" + platform::computerName() + "_" + platform::userName() + "_01";
  struct Case {
    const char* what;
    std::string folder;  // "" for none
    std::string file;
    bool withKey;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"own folder", own, "VELMARK.INI", true, "C:\\Velmarkiste\\Daten"},
      {"own folder, other letter case", "user_" + platform::computerName() + "_" + platform::userName() + "_01",
       "velmark.ini", true, "C:\\Velmarkiste\\Daten"},
      {"another user's folder", "User_" + platform::computerName() + "_jemand_01", "VELMARK.INI", true, ""},
      {"without the key", own, "VELMARK.INI", false, ""},
      {"no folder", "", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the folder of an earlier case would still be found, and the cases expecting ""
    // would fail.
    fs::remove_all(appData_);
    if (!c.folder.empty()) {
      fs::create_directories(base / c.folder);
      std::ofstream((base / c.folder / c.file).string())
          << "[Setup]\r\n" << (c.withKey ? "Datenverzeichnis=C:\\Velmarkiste\\Daten\r\n" : "Sprache=de\r\n");
    }
    // A missing folder, another user's folder and a file without the key all give the same empty
    // string.
    EXPECT_EQ(HOLEXQDATENPFAD(), c.expected);
  }
}

}  // namespace
}  // namespace mv::testing
