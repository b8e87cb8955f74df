// The backup and the restore with drive "E" mapped to a folder of the test and the clock at
// 05.03.2026 08:15:00: the weekday set and its files, the archives as 7-Zip and unzip see them, the
// refusals, a backup that fails on the way, backup and restore byte for byte, restores that fail at
// each step, hostile archives chosen as a folder of one's own, a second workstation, and the dialogs.
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "datacheck/filecheck.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "platform/zip/engine.h"
#include "platform/zip/folder_zip.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/aes_flips.h"
#include "tests/support/file_trees.h"
#include "tests/support/hostile_archives.h"
#include "tests/support/zip_fixtures.h"
#include "users/backup.h"
#include "users/backup_dialogs.h"
#include "users/backup_sets.h"
#include "users/dlgrestore.h"
#include "users/registration.h"
#include "users/restore.h"
#include "users/transition_lock.h"
#include "platform/os/replacement.h"
#include "users/zip_commands.h"
#include "users_commands_fixture.h"
#include "worker.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using gui::testing::BoxScript;
using platform::Usual;

const char* const kPeriod = "2025_26-2";
const char* const kPassword = "Abcde12";
const char* const kNotTheSchools =
    "Diese Sicherheitskopie wurde nicht mit dem Passwort der Schule angelegt. Es wird nichts eingelesen.";

// The number of moves the journal of the running replacement in folder names.
int journalMoves(const std::string& folder) {
  int moves = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with(".mvjournal-") || name.ends_with(".tmp")) continue;
    std::istringstream in(readFile(e.path()));
    for (std::string line; std::getline(in, line);) moves += line.starts_with("zug ") ? 1 : 0;
  }
  return moves;
}

class BackupRestore : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    CommandRegistry::instance().clear();
    StepRegistry::instance().clear();
    registerCoreCommands(CommandRegistry::instance());
    registerUsersCommands();
    stick_ = folder_.path() / "stick";
    fs::create_directories(stick_);
    platform::setDriveRoot('E', stick_);
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    SETGLOBAL(key::CPRGPFAD, prog_);
    SETGLOBAL(key::CFORMPFAD, root_ + "Formulare/");
    SETGLOBAL(key::XQVERSION, std::string("9.2.006"));
    SETGLOBAL(key::ZIPPW, std::string(kPassword));
    SETGLOBAL(key::ADMIN, true);
    setBackupClockForTesting([] { return BackupMoment{platform::Date::fromYmd(2026, 3, 5), "08:15:00"}; });
    for (const char* f : {"Formulierungen", "Formulare", "NKK"}) fs::create_directories(root_ + f);
    {
      BoxScript quiet;
      FILECHECK(nullptr);
    }
    platform::DBSERVER periods(root_ + "Zeitabschnitt.dbf", false);
    ASSERT_TRUE(periods.APPEND());
    ASSERT_TRUE(periods.FIELDPUT("AKTIV", Usual(true)));
    ASSERT_TRUE(periods.FIELDPUT("PFAD", Usual(std::string(kPeriod))));
    periods.CLOSE();
    writeFile(data_ + "Notizen.txt", "Notizen der Schule");
    writeFile(root_ + "Formulare/Vorlagen/Zeugnis.crd", "Formular");
    writeFile(data_ + "MerovistaUser.INI", "[Benutzer]\r\nUserZahl=1\r\nZugang=Ja\r\n");
  }
  void TearDown() override {
    setBackupClockForTesting({});
    setZipCommandProgressForTesting({});
    setRestoreStepHookForTesting({});
    platform::setReplacementHookForTesting({});
    platform::zip::setFreeRoomForTesting({});
    platform::setDriveRoot('E', {});
    platform::setMountTableForTesting("");
    CommandRegistry::instance().clear();
    StepRegistry::instance().clear();
    UsersTest::TearDown();
  }

  fs::path set(const char* weekday = "Donnerstag") const {
    return stick_ / "XQ-Backups" / "Merovista" / kPeriod / (std::string(weekday) + ".MRV");
  }
  // What the restore writes: the data folder (without its live files), the wording library and the forms.
  std::map<std::string, std::string> school() const {
    auto data = tree(data_, true);
    for (const char* f : {"Formulierungen", "Formulare"})
      for (auto& [k, v] : tree(root_ + f)) data[std::string(f) + "/" + k] = v;
    return data;
  }
  // The school root's own entries (the folders the restore must not leave anything in).
  std::vector<std::string> rootEntries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(root_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // A backup through the menu command, drive "E" chosen in the chooser; the boxes it shows after the
  // chooser answered with OK.
  void backup(WINSHELL& shell, BoxScript& script, int boxesAfter) {
    script.dialog([](gui::DIALOGWINDOW& d) {
      auto* chooser = dynamic_cast<DLGKOPIERZIEL*>(&d);
      ASSERT_NE(chooser, nullptr);
      const int e = chooser->LSTDRIVES().FINDITEM("E:\\");
      ASSERT_GT(e, 0);
      chooser->LSTDRIVES().SELECTITEM(e);
      EXPECT_EQ(chooser->ZIELDISK(), "E:\\");
      saveScreenshot(d.widget(), "backup_dlgkopierziel");
      chooser->oDCPSHOK().CLICK();
    });
    for (int i = 0; i < boxesAfter; ++i) script.reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(shell.dispatch("BACKUP"), DispatchResult::Command);
  }

  // The restore through the menu command with the weekday set of E chosen in the dialog and confirmed;
  // the boxes after the dialog answered with OK.
  void restore(WINSHELL& shell, BoxScript& script, int boxesAfter, const char* day = "RBDDONNERSTAG") {
    script.reply(gui::BOXREPLYOKAY);  // the warning
    script.dialog([day](gui::DIALOGWINDOW& d) {
      auto* dialog = dynamic_cast<DLGRESTORE*>(&d);
      ASSERT_NE(dialog, nullptr);
      QComboBox* combo = dialog->CMBDRIVES().comboBox();
      const int e = combo->findText("E:\\");
      ASSERT_GE(e, 0);
      combo->setCurrentIndex(e);
      emit combo->activated(e);  // as the user's choice
      dynamic_cast<gui::RADIOBUTTON*>(dialog->controlByName(day))->CLICK();
      dialog->oDCPSHOK().CLICK();
    });
    script.reply(gui::BOXREPLYYES);  // the confirmation
    for (int i = 0; i < boxesAfter; ++i) script.reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(shell.dispatch("RESTORE"), DispatchResult::Command);
  }

  fs::path stick_;
};

TEST_F(BackupRestore, BackupWritesTheWeekdaySetThatOutsideReadersOpenWithThePassword) {
  WINSHELL shell(ShellMode::Admin);
  {
    BoxScript script;
    backup(shell, script, 2);
    const auto& shown = script.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].text.toStdString(), "Verzeichnis XQ-BACKUPS und die notwendigen Unterverzeichnisse werden angelegt!");
    EXPECT_EQ(shown[1].caption, "Hinweis");
    EXPECT_EQ(shown[2].text.toStdString(), "Sicherheitskopie wurde angelegt!\r\nLaufwerk E:\\");
  }
  EXPECT_TRUE(globalLogic(key::ISBACKUP));
  EXPECT_EQ(readFile(set() / "__BACKUP.MRV"), "05.03.202608:15:00E9.2.006");
  EXPECT_EQ(readFile(set() / "Daten" / "Stand.txt"), "05.03.2026_08:15:00");
  const std::string ini = schoolIniFile();
  EXPECT_EQ(iniString(ini, "Sicherheitskopie", "Datum"), "05.03.2026");
  EXPECT_EQ(iniString(ini, "Sicherheitskopie", "Uhrzeit"), "08:15:00");
  EXPECT_EQ(iniString(ini, "Sicherheitskopie", "Laufwerk"), "E");
  EXPECT_TRUE(iniHasKey(ini, "Sicherheitskopie", "Schuljahr"));
  for (const fs::path& e : fs::directory_iterator(set().parent_path()))
    EXPECT_EQ(e.filename().string(), "Donnerstag.MRV") << "no working folder left beside the set";

  // Each archive opens with the password only, lists under unzip and unpacks to its folder's files.
  const std::pair<const char*, std::string> archives[] = {{"Merovista_Komplett.zip", data_},
                                                          {"Merovista_Formulierungen.zip", root_ + "Formulierungen"},
                                                          {"Merovista_Formulare.zip", root_ + "Formulare"}};
  for (const auto& [name, folder] : archives) {
    SCOPED_TRACE(name);
    const fs::path archive = set() / "Daten" / name;
    MV_REQUIRE_TOOL(have7z(), "7z");
    EXPECT_TRUE(sevenZipTests(archive, kPassword));
    EXPECT_FALSE(sevenZipTests(archive, "Abcde13"));
    MV_REQUIRE_TOOL(haveUnzip(), "unzip");
    EXPECT_TRUE(commandSucceeds("unzip -l " + shellQuote(archive.string())));
    const fs::path out = folder_.path() / "aus" / name;
    fs::create_directories(out);
    ASSERT_TRUE(platform::zip::FolderUnZip(archive.string(), out.string(), kPassword, false).ok());
    EXPECT_EQ(differing(tree(out, true), tree(folder, true)), std::vector<std::string>{});
  }
  EXPECT_EQ(readFile(folder_.path() / "aus" / "Merovista_Formulare.zip" / "Vorlagen" / "Zeugnis.crd"), "Formular");

  // A second backup on the same day writes the set anew, without the box about the folders.
  writeFile(data_ + "Notizen.txt", "geändert");
  setBackupClockForTesting([] { return BackupMoment{platform::Date::fromYmd(2026, 3, 5), "09:30:00"}; });
  {
    BoxScript script;
    backup(shell, script, 1);
    EXPECT_EQ(script.shown().size(), 2u);
  }
  EXPECT_EQ(readFile(set() / "__BACKUP.MRV"), "05.03.202609:30:00E9.2.006");
}

TEST_F(BackupRestore, BackupRefusals) {
  WINSHELL shell(ShellMode::Admin);
  // "Diskette" = "ja": the diskette question, "Ja" ends with the diskette message; nothing written.
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Sicherheitskopie", "Diskette", "ja"));
  {
    BoxScript script;
    script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
    shell.dispatch("BACKUP");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].caption, "Abfrage");
    EXPECT_EQ(script.shown()[0].defaultButton, gui::BOXREPLYNO);
    EXPECT_EQ(script.shown()[1].text.toStdString(), "Sicherungen auf Diskette werden nicht mehr unterstützt!");
  }
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Sicherheitskopie", "Diskette", ""));
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* drive;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {"drive not found", [] {}, "F", "Laufwerk F:\\ nicht gefunden!", "Fehler"},
      {"no backup password", [] { SETGLOBAL(key::ZIPPW, std::string()); }, "E",
       "Für die Sicherheitskopie ist kein Passwort eingerichtet (Einstellung \"ZipPasswort\" in \"Installation.ini\").\r\n"
       "Vorgang wird abgebrochen!",
       "Wichtiger Hinweis"},
      {"no data", [this] {
         SETGLOBAL(key::ZIPPW, std::string(kPassword));
         for (const auto& e : fs::directory_iterator(data_)) fs::remove_all(e.path());
       }, "E",
       "Es sind keine Daten zum Sichern vorhanden!", "Information"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    BACKUP_ZIP(c.drive);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text.toStdString(), c.text);
    EXPECT_EQ(script.shown()[0].caption.toStdString(), c.caption);
    EXPECT_TRUE(fs::is_empty(stick_));
  }
  // A file where the set's folder must go: refused before anything is written.
  SETGLOBAL(key::ZIPPW, std::string(kPassword));
  writeFile(data_ + "Notizen.txt", "Notizen");
  writeFile((stick_ / "XQ-Backups").string(), "eine Datei im Weg");
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);
  BACKUP_ZIP("E");
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(),
            "In den Ordner E:\\XQ-Backups\\Merovista\\2025_26-2\\Donnerstag.MRV\\ kann nicht geschrieben werden!\r\n"
            "Es wurde nichts gesichert.");
  EXPECT_EQ(std::distance(fs::directory_iterator(stick_), {}), 1);
  EXPECT_EQ(readFile(stick_ / "XQ-Backups"), "eine Datei im Weg");
}

TEST_F(BackupRestore, ABackupFailedOnTheWayLeavesTheOldSet) {
  WINSHELL shell(ShellMode::Admin);
  {
    BoxScript script;
    backup(shell, script, 2);
  }
  const auto old = tree(set());
  writeFile(data_ + "Notizen.txt", "neu");
  setZipCommandProgressForTesting([](const std::string& entry) { return entry == "Vorlagen/Zeugnis.crd"; });
  BoxScript script;
  backup(shell, script, 1);
  ASSERT_EQ(script.shown().size(), 2u);
  const std::string text = script.shown()[1].text.toStdString();
  EXPECT_NE(text.find("Merovista_Formulare.zip"), std::string::npos) << text;
  EXPECT_NE(text.find("Abbruch"), std::string::npos) << text;
  EXPECT_EQ(differing(tree(set()), old), std::vector<std::string>{});
  for (const fs::path& e : fs::directory_iterator(set().parent_path())) EXPECT_EQ(e.filename().string(), "Donnerstag.MRV");
  EXPECT_EQ(iniString(schoolIniFile(), "Sicherheitskopie", "Uhrzeit"), "08:15:00");
}

TEST_F(BackupRestore, BackupThenRestoreGivesTheDataBackByteForByte) {
  WINSHELL shell(ShellMode::Admin);
  {
    BoxScript script;
    backup(shell, script, 2);
  }
  const auto atBackup = school();
  // Work after the backup: changed, new and deleted files; the live settings change too.
  writeFile(data_ + "Notizen.txt", "später geändert");
  writeFile(data_ + "Neu.txt", "neu");
  fs::remove(root_ + "Formulare/Vorlagen/Zeugnis.crd");
  writeFile(root_ + "Formulierungen/Eigene.txt", "eigene");
  writeFile(data_ + "MerovistaUser.INI", "[Benutzer]\r\nUserZahl=1\r\nZugang=Ja\r\nLive=1\r\n");

  std::map<std::string, std::string> swapped;
  bool lockedWhileReplacing = false;
  platform::setReplacementHookForTesting([&](std::string_view step, int) {
    if (step == "Erledigt") {
      // Marked done: the data folder's staging (with the moved-aside files) goes next.
      swapped = school();
      std::erase_if(swapped, [](const auto& entry) { return entry.first.starts_with(".mvstage-"); });
    }
    if (step == "Journal") {
      // Nobody logs in meanwhile: the transition lock is held; "Zugang" stays as it is.
      auto other = TransitionLock::take(data_, 0);
      lockedWhileReplacing = !other && other.status().osCode() == platform::kOsLockViolation;
      EXPECT_EQ(iniString(data_ + "MerovistaUser.INI", "Benutzer", "Zugang"), "Ja");
    }
    return true;
  });
  BoxScript script;
  restore(shell, script, 1);
  const auto& shown = script.shown();
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown[0].text.toStdString(), "Das Einlesen einer Sicherheitskopie löschte ALLE momentan vorhandenen Daten im Programm!");
  EXPECT_EQ(shown[2].text.toStdString(),
            "Wollen Sie die gewählte Sicherung tatsächlich einlesen?\r\n\r\nSicherung vom 05.03.2026, 08:15:00\r\n"
            "Zeugnisabschnitt: 2025_26-2");
  EXPECT_EQ(shown[2].defaultButton, gui::BOXREPLYCANCEL);
  EXPECT_EQ(shown[3].text.toStdString(), "Sicherheitskopie wurde eingelesen.");
  EXPECT_EQ(differing(swapped, atBackup), std::vector<std::string>{}) << "the swapped folders hold the backup's bytes";
  auto now = school(), then = atBackup;
  now.erase("FaecherKanon.cdx");  // the table check after the restore builds the canon's orders anew
  then.erase("FaecherKanon.cdx");
  EXPECT_EQ(differing(now, then), std::vector<std::string>{});
  EXPECT_EQ(iniString(data_ + "MerovistaUser.INI", "Benutzer", "Live"), "1") << "the live settings are kept";
  EXPECT_EQ(iniString(data_ + "MerovistaUser.INI", "Benutzer", "Zugang"), "Ja");
  EXPECT_TRUE(lockedWhileReplacing);
  for (const std::string& entry : rootEntries()) EXPECT_FALSE(entry.starts_with(".mv")) << entry;
}

TEST_F(BackupRestore, ARestoreFailedAtAnyStepLeavesEverythingAsItWas) {
  WINSHELL shell(ShellMode::Admin);
  {
    BoxScript script;
    backup(shell, script, 2);
  }
  writeFile(data_ + "Notizen.txt", "nach der Sicherung");
  const fs::path forms = set() / "Daten" / "Merovista_Formulare.zip";
  const std::string formsBytes = readFile(forms);
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* cause;  // a part of the message
    const char* first = "Die Sicherheitskopie konnte nicht eingelesen werden.";
  };
  const Case cases[] = {
      {"damaged archive", [&] { writeFile(forms, formsBytes.substr(0, formsBytes.size() / 2)); }, "Merovista_Formulare.zip"},
      {"wrong password", [] { SETGLOBAL(key::ZIPPW, std::string("Falsch99")); }, "Es wird nichts eingelesen.", kNotTheSchools},
      {"full target", [] { platform::zip::setFreeRoomForTesting([](const fs::path&) { return uint64_t(1000); }); },
       "Nicht genügend Platz"},
      {"cancel", [] { setZipCommandProgressForTesting([](const std::string& e) { return e == "Vorlagen/Zeugnis.crd"; }); },
       "Abbruch"},
      {"the last move", [this] {
         platform::setReplacementHookForTesting([this, total = 0](std::string_view step, int n) mutable {
           if (step == "Journal") total = journalMoves(root_);
           return !(step == "Zug" && n == total);
         });
       }, "angehalten"},
      {"the first move", [] {
         platform::setReplacementHookForTesting([](std::string_view step, int n) { return !(step == "Zug" && n == 1); });
       }, "angehalten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = school();
    const auto entries = rootEntries();
    const std::string live = readFile(data_ + "MerovistaUser.INI");
    c.arrange();
    BoxScript script;
    restore(shell, script, 1);
    ASSERT_EQ(script.shown().size(), 4u);
    const std::string text = script.shown()[3].text.toStdString();
    EXPECT_NE(text.find(c.first), std::string::npos) << text;
    EXPECT_NE(text.find(c.cause), std::string::npos) << text;
    EXPECT_EQ(differing(school(), before), std::vector<std::string>{});
    EXPECT_EQ(rootEntries(), entries) << "no staging folder left";
    EXPECT_EQ(iniString(data_ + "MerovistaUser.INI", "Benutzer", "Zugang"), "Ja");
    SETGLOBAL(key::ZIPPW, std::string(kPassword));
    platform::zip::setFreeRoomForTesting({});
    setZipCommandProgressForTesting({});
    setRestoreStepHookForTesting({});
    platform::setReplacementHookForTesting({});
    writeFile(forms, formsBytes);
  }
}

TEST_F(BackupRestore, AFolderOfOnesOwnIsConfirmedWithItsSetAndHostileArchivesInItAreRefused) {
  WINSHELL shell(ShellMode::Admin);
  {
    BoxScript script;
    backup(shell, script, 2);
  }
  auto own = [&](BoxScript& script, const fs::path& chosen) {
    script.reply(gui::BOXREPLYOKAY);
    script.dialog([](gui::DIALOGWINDOW& d) {
      auto* dialog = dynamic_cast<DLGRESTORE*>(&d);
      dialog->CMBDRIVES().TEXTVALUE("E:\\");
      dialog->RBDEIGEN().CLICK();
      EXPECT_EQ(dialog->TAG(), "8");
      dialog->oDCPSHOK().CLICK();
    });
    script.files({QString::fromStdString(chosen.string())});
  };
  // The weekday folder itself holds no archive; a network path is refused.
  for (const auto& [chosen, text] : std::vector<std::pair<fs::path, std::string>>{
           {set(), "Im angegebenen Verzeichnis sind keine Daten für Merovista zu finden!"},
           {"//server/freigabe/Daten", "Ausgewählter Pfad:\r\n//server/freigabe/Daten\r\nUNC-Pfade werden nicht unterstützt!\r\n"
                                       "Der Vorgang wird abgebrochen!"}}) {
    BoxScript script;
    own(script, chosen);
    script.reply(gui::BOXREPLYOKAY);
    shell.dispatch("RESTORE");
    ASSERT_EQ(boxTexts(script).size(), 2u);
    EXPECT_EQ(boxTexts(script)[1], text);
  }
  // Its "Daten" folder: the confirmation names the set.
  {
    BoxScript script;
    own(script, set() / "Daten" / "");
    script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
    shell.dispatch("RESTORE");
    const auto texts = boxTexts(script);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1],
              "Wollen Sie die gewählte Sicherung tatsächlich einlesen?\r\n\r\nSicherung vom 05.03.2026, 08:15:00\r\n"
              "Zeugnisabschnitt: 2025_26-2");
    EXPECT_EQ(texts[2], "Sicherheitskopie wurde eingelesen.");
  }
  // Hostile archives of Python's zipfile under the expected name: without the school's password they are
  // refused before anything is looked at (hostile names with the password: see the next test), nothing
  // written anywhere.
  MV_REQUIRE_TOOL(havePython(), "python3");
  const std::pair<const char*, const char*> hostile[] = {
      {"parent", "z.writestr('../Update/x.exe', 'x')\n"},
      {"absolute", "z.writestr('/tmp/x', 'x')\n"},
      {"drive", "z.writestr('C:\\\\x', 'x')\n"},
      {"inner parent", "z.writestr('a/../../x', 'x')\n"},
      {"link", "i = zipfile.ZipInfo('Schueler.dbf')\ni.create_system = 3\ni.external_attr = 0o120777 << 16\n"
               "z.writestr(i, '/etc/passwd')\n"},
      {"case twins", "z.writestr('Notizen.txt', 'a')\nz.writestr('NOTIZEN.TXT', 'b')\n"},
  };
  const auto before = school();
  const auto around = tree(folder_.path() / "001");
  for (const auto& [what, program] : hostile) {
    SCOPED_TRACE(what);
    const fs::path folder = folder_.path() / "feind" / what / "Daten";
    const fs::path script = folder / "make.py";
    writeFile(script, std::string("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n") + program + "z.close()\n");
    ASSERT_TRUE(commandSucceeds(systemPython() + " " + shellQuote(script.string()) + " " +
                                shellQuote((folder / "Merovista_Komplett.zip").string())));
    BoxScript boxes;
    own(boxes, folder);
    boxes.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
    shell.dispatch("RESTORE");
    const auto texts = boxTexts(boxes);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2], kNotTheSchools);
    EXPECT_EQ(differing(school(), before), std::vector<std::string>{});
    EXPECT_EQ(differing(tree(folder_.path() / "001"), around), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(folder_.path() / "feind" / what / "Update"));
  }
}

// Only a set the school's backup can have written is restored: "__BACKUP.MRV" readable and every
// archive with the school's password. A set with it that holds a hostile archive is refused by the
// unpack with the words of each case. Either way the school and everything around it keep their bytes.
TEST_F(BackupRestore, OnlyTheSchoolsOwnSetsAreRestoredAndHostileArchivesInThemAreRefused) {
  WINSHELL shell(ShellMode::Admin);
  {
    BoxScript script;
    backup(shell, script, 2);
  }
  const fs::path data = set() / "Daten" / "Merovista_Komplett.zip";
  const fs::path forms = set() / "Daten" / "Merovista_Formulare.zip";
  const fs::path info = set() / "__BACKUP.MRV";
  const std::string dataBytes = readFile(data), formsBytes = readFile(forms), infoBytes = readFile(info);
  installation({{"ZipMaxEintraege", std::to_string(kHostileMaxEntries)}});
  platform::zip::setFreeRoomForTesting([](const fs::path&) { return uint64_t(64) << 30; });
  // The weekday set chosen in the dialog, or (ownFolder) its "Daten" folder as a folder of one's own,
  // which the dialog offers also when the set's marker is missing.
  auto refused = [&](const std::vector<std::string>& words, bool ownFolder = false) {
    const auto before = tree(folder_.path(), true);
    BoxScript script;
    std::string text;
    if (ownFolder) {
      script.reply(gui::BOXREPLYOKAY);
      script.dialog([](gui::DIALOGWINDOW& d) {
        auto* dialog = dynamic_cast<DLGRESTORE*>(&d);
        dialog->CMBDRIVES().TEXTVALUE("E:\\");
        dialog->RBDEIGEN().CLICK();
        dialog->oDCPSHOK().CLICK();
      });
      script.files({QString::fromStdString((set() / "Daten" / "").string())});
      script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
      shell.dispatch("RESTORE");
      ASSERT_EQ(boxTexts(script).size(), 3u);
      text = boxTexts(script).back();
    } else {
      restore(shell, script, 1);
      ASSERT_EQ(script.shown().size(), 4u);
      text = script.shown()[3].text.toStdString();
    }
    for (const std::string& w : words) EXPECT_NE(text.find(w), std::string::npos) << text;
    EXPECT_EQ(differing(tree(folder_.path(), true), before), std::vector<std::string>{});
    EXPECT_EQ(iniString(data_ + "MerovistaUser.INI", "Benutzer", "Zugang"), "Ja");
  };
  auto restoreSet = [&] {
    writeFile(data, dataBytes);
    writeFile(forms, formsBytes);
    writeFile(info, infoBytes);
  };
  for (const HostileArchive& h : hostileArchives(kPassword)) {
    SCOPED_TRACE(h.what);
    writeFile(data, hostileBytes(h));
    refused({"Die Sicherheitskopie konnte nicht eingelesen werden.\r\nArchiv ", "Merovista_Komplett.zip: ", h.words,
             "\r\nDie vorhandenen Daten sind unverändert."});
  }
  restoreSet();

  ZipFixture other;
  other.entries.push_back(zipEntry("Notizen.txt", "fremd"));
  other.entries.back().password = "Anders99";
  ZipFixture plain;
  plain.entries.push_back(zipEntry("Notizen.txt", "fremd"));
  struct NotTheSchools {
    const char* what;
    std::function<void()> arrange;
    bool ownFolder = false;
    std::string refusal = kNotTheSchools;
  };
  const NotTheSchools notTheSchools[] = {
      {"another password", [&] { other.write(data); }},
      {"no password", [&] { plain.write(data); }},
      {"forms without password", [&] { plain.write(forms); }},
      {"no marker", [&] { fs::remove(info); }, true},
      {"unreadable marker", [&] { writeFile(info, "kaputt"); }, true},
      // Without the installation's password nothing is read, as nothing is written.
      {"no password set", [&] { SETGLOBAL(key::ZIPPW, std::string()); }, false,
       "Für die Sicherheitskopie ist kein Passwort eingerichtet (Einstellung \"ZipPasswort\" in \"Installation.ini\")."},
  };
  for (const NotTheSchools& c : notTheSchools) {
    SCOPED_TRACE(c.what);
    c.arrange();
    refused({c.refusal}, c.ownFolder);
    restoreSet();
    SETGLOBAL(key::ZIPPW, std::string(kPassword));
  }
  MV_REQUIRE_TOOL(havePython(), "python3");
  MV_REQUIRE_TOOL(have7z(), "7z");
  const fs::path made = folder_.path() / "gemacht";
  writeFile(made / "Notizen.txt", "fremd");
  ASSERT_TRUE(commandSucceeds("cd " + shellQuote(made.string()) + " && 7z a -bd -tzip -mem=AES256 -pAnders99 " +
                              shellQuote((folder_.path() / "aes.zip").string()) + " Notizen.txt"));
  ASSERT_TRUE(commandSucceeds(systemPython() + " -c " +
                              shellQuote("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('Notizen.txt', 'fremd')\nz.close()\n") +
                              " " + shellQuote((folder_.path() / "python.zip").string())));
  for (const char* made : {"aes.zip", "python.zip"}) {
    SCOPED_TRACE(made);
    writeFile(data, readFile(folder_.path() / made));
    refused({kNotTheSchools});
  }
  restoreSet();
  // The school's own set is restored.
  writeFile(data_ + "Notizen.txt", "nach der Sicherung");
  BoxScript script;
  restore(shell, script, 1);
  EXPECT_EQ(script.shown().back().text.toStdString(), "Sicherheitskopie wurde eingelesen.");
  EXPECT_EQ(readFile(data_ + "Notizen.txt"), "Notizen der Schule");
  installation({});
}

// A set whose data archive has one changed byte in an AES entry is refused whatever the deflate level
// it was packed at: a changed salt or password verifier as not the school's, any other place as an
// archive that cannot be read, which names it. The school keeps its bytes. "Notizen.txt" is shorter than
// 20 bytes, so its entry carries no CRC and only the authentication code guards it.
TEST_F(BackupRestore, ASetWithAChangedByteInAnAesEntryIsRefusedAtEveryLevel) {
  WINSHELL shell(ShellMode::Admin);
  {
    BoxScript script;
    backup(shell, script, 2);
  }
  const fs::path data = set() / "Daten" / "Merovista_Komplett.zip";
  const fs::path unpacked = folder_.path() / "ausgepackt";
  fs::create_directories(unpacked);
  ASSERT_TRUE(platform::zip::FolderUnZip(data.string(), unpacked.string(), kPassword, false).ok());
  writeFile(data_ + "Notizen.txt", "nach der Sicherung");
  const char* const unreadable = "Die Sicherheitskopie konnte nicht eingelesen werden.";
  struct Place {
    const char* what;
    size_t (*offset)(const mv::testing::AesEntryLayout&);
    const char* first;  // the start of the message
  };
  const Place places[] = {
      {"local header (CRC field)", [](const mv::testing::AesEntryLayout& l) { return l.header + 14; }, unreadable},
      {"salt", [](const mv::testing::AesEntryLayout& l) { return l.salt + 5; }, kNotTheSchools},
      {"password verifier", [](const mv::testing::AesEntryLayout& l) { return l.verifier + 1; }, kNotTheSchools},
      {"start of the data", [](const mv::testing::AesEntryLayout& l) { return l.data; }, unreadable},
      {"middle of the data", [](const mv::testing::AesEntryLayout& l) { return l.data + l.dataLength / 2; }, unreadable},
      {"end of the data", [](const mv::testing::AesEntryLayout& l) { return l.data + l.dataLength - 1; }, unreadable},
      {"authentication code", [](const mv::testing::AesEntryLayout& l) { return l.code + 4; }, unreadable},
  };
  for (const int level : {1, 6, 9}) {
    const auto before = school();
    platform::zip::ZipParams params;
    params.archiveName = (folder_.path() / "stufe.zip").string();
    params.rootDir = unpacked.string();
    params.fileNames = {"*"};
    params.recurse = true;
    params.system = true;
    params.level = level;
    params.password = kPassword;
    params.encrypt = true;
    fs::remove(params.archiveName);
    ASSERT_EQ(platform::zip::engine().zipExec(params).outcome, platform::zip::Outcome::Done);
    const std::string bytes = readFile(params.archiveName);
    for (const char* entry : {"Schueler.dbf", "Notizen.txt"}) {
      const std::optional<mv::testing::AesEntryLayout> layout = mv::testing::aesEntryLayout(bytes, entry);
      ASSERT_TRUE(layout.has_value()) << entry;
      ASSERT_GE(layout->dataLength, 3u) << entry;
      for (const Place& place : places) {
        SCOPED_TRACE("level " + std::to_string(level) + ", " + entry + ", " + place.what);
        std::string flipped = bytes;
        flipped[place.offset(*layout)] ^= 0x01;
        writeFile(data, flipped);
        BoxScript script;
        restore(shell, script, 1);
        ASSERT_EQ(script.shown().size(), 4u);
        const std::string text = script.shown()[3].text.toStdString();
        EXPECT_TRUE(text.starts_with(place.first)) << text;
        if (place.first == unreadable) {
          EXPECT_NE(text.find("Merovista_Komplett.zip: "), std::string::npos) << text;
        }
        EXPECT_EQ(differing(school(), before), std::vector<std::string>{});
      }
    }
    // Unchanged, the same archive is restored.
    writeFile(data, bytes);
    BoxScript script;
    restore(shell, script, 1);
    ASSERT_EQ(script.shown().size(), 4u);
    EXPECT_EQ(script.shown()[3].text.toStdString(), "Sicherheitskopie wurde eingelesen.");
    EXPECT_EQ(readFile(data_ + "Notizen.txt"), "Notizen der Schule");
    writeFile(data_ + "Notizen.txt", "nach der Sicherung");
  }
}

TEST_F(BackupRestore, TheDialogsChecksAndTheCommandsRefusals) {
  WINSHELL shell(ShellMode::Admin);
  {
    BoxScript script;
    backup(shell, script, 2);
  }
  const auto before = school();
  // The weekdays of drive E: Thursday's set, the others greyed; the last registered backup shown.
  {
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    script.dialog([](gui::DIALOGWINDOW& d) {
      auto* dialog = dynamic_cast<DLGRESTORE*>(&d);
      EXPECT_EQ(dialog->TXTDATUM().CAPTION().toStdString(), "05.03.2026");
      EXPECT_EQ(dialog->TXTUHRZEIT().CAPTION().toStdString(), "08:15:00");
      EXPECT_EQ(dialog->TXTLAUFWERK().CAPTION().toStdString(), "E");
      dialog->CMBDRIVES().TEXTVALUE(QString());  // the preselected drive emptied
      dialog->oDCPSHOK().CLICK();  // no drive
      QComboBox* combo = dialog->CMBDRIVES().comboBox();
      combo->setCurrentIndex(combo->findText("E:\\"));
      emit combo->activated(combo->currentIndex());
      EXPECT_EQ(dialog->TXTTAG4().CAPTION().toStdString(), "05.03.2026  /  08:15:00");
      EXPECT_EQ(dialog->TXTTAG1().CAPTION().toStdString(), "--  /  --");
      EXPECT_TRUE(dialog->RBDDONNERSTAG().ISENABLED());
      EXPECT_FALSE(dialog->RBDMONTAG().ISENABLED());
      EXPECT_TRUE(dialog->RBDEIGEN().ISENABLED());
      dialog->oDCPSHOK().CLICK();  // no day
      dialog->RBDDONNERSTAG().CLICK();
      dialog->oDCPSHOK().CLICK();  // "No": the dialog stays with its choices
      EXPECT_EQ(dialog->TAG(), "4");
      saveScreenshot(d.widget(), "restore_dlgrestore");
      dialog->oDCPSHCANCEL().CLICK();
    });
    script.reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYNO).reply(gui::BOXREPLYOKAY);
    shell.dispatch("RESTORE");
    const auto& shown = script.shown();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[2].text.toStdString(), "Bitte ein Laufwerk auswählen!");
    EXPECT_EQ(shown[3].text.toStdString(), "Es wurde kein Tag zum Einlesen gewählt.");
    EXPECT_EQ(shown[5].text.toStdString(), "Es wird nichts eingelesen.");
  }
  // Drive A and a drive that is not there.
  for (const auto& [drive, text] : std::vector<std::pair<std::string, std::string>>{
           {"A:\\", "Sicherungen auf Diskette werden nicht mehr unterstützt!"}, {"Q:\\", "Laufwerk Q:\\ nicht gefunden!"}}) {
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    script.dialog([drive = drive](gui::DIALOGWINDOW& d) {
      auto* dialog = dynamic_cast<DLGRESTORE*>(&d);
      dialog->CMBDRIVES().TEXTVALUE(QString::fromStdString(drive));
      dialog->RBDEIGEN().CLICK();
      dialog->oDCPSHOK().CLICK();
    });
    script.reply(gui::BOXREPLYOKAY);
    shell.dispatch("RESTORE");
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[2].text.toStdString(), text);
  }
  EXPECT_EQ(differing(school(), before), std::vector<std::string>{});
}

// The restore offers the drives the backup offers (never the file system's root "C:\\") and
// preselects the drive the last backup was written to, with its sets shown; a recorded drive that is
// not there leaves the backup's own choice (here the first drive, none being removable).
TEST_F(BackupRestore, TheRestoreDialogPreselectsTheDriveOfTheLastBackupAndNeverTheRoot) {
  const fs::path other = folder_.path() / "anderer";
  fs::create_directories(other);
  platform::setDriveRoot('D', other);
  WINSHELL shell(ShellMode::Admin);
  {
    BoxScript script;
    backup(shell, script, 2);
  }
  const struct {
    const char* recorded;
    const char* preselected;
  } cases[] = {{"E", "E:\\"}, {"Q", "D:\\"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recorded);
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Sicherheitskopie", "Laufwerk", c.recorded));
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    script.dialog([&c](gui::DIALOGWINDOW& d) {
      auto* dialog = dynamic_cast<DLGRESTORE*>(&d);
      ASSERT_NE(dialog, nullptr);
      QComboBox* combo = dialog->CMBDRIVES().comboBox();
      QStringList offered;
      for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
      EXPECT_EQ(offered, (QStringList{"D:\\", "E:\\"}));
      EXPECT_EQ(dialog->LAUFWERK(), c.preselected);
      const bool onE = std::string(c.preselected) == "E:\\";
      EXPECT_EQ(dialog->TXTTAG4().CAPTION().toStdString(), onE ? "05.03.2026  /  08:15:00" : "--  /  --");
      EXPECT_EQ(dialog->RBDDONNERSTAG().ISENABLED(), onE);
      if (onE) saveScreenshot(d.widget(), "restore_dlgrestore_vorgewaehlt");
      dialog->oDCPSHCANCEL().CLICK();
    });
    script.reply(gui::BOXREPLYOKAY);
    shell.dispatch("RESTORE");
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[2].text.toStdString(), "Es wird nichts eingelesen.");
  }
  platform::setDriveRoot('D', {});
}

TEST_F(BackupRestore, ARestoreWhileAnotherWorkstationIsRegisteredIsRefused) {
  WINSHELL shell(ShellMode::Admin);
  {
    BoxScript script;
    backup(shell, script, 2);
  }
  {
    BoxScript none;
    ASSERT_TRUE(ANMELDUNG());
  }
  const std::string ready = folder_.withSep() + "bereit";
  WorkerGuard other(startWorker({"stay", prog_, root_, data_, "Lehrer2", folder_.withSep() + "stay.txt", ready}));
  ASSERT_EQ(waitUntilReady(ready), "angemeldet");
  const auto before = school();
  for (const char* command : {"RESTORE_ZIP", "BACKUP"}) {
    SCOPED_TRACE(command);
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    shell.dispatch(command);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].icon, gui::BoxIcon::Stop);
    EXPECT_EQ(script.shown()[0].caption, "Hinweis");
  }
  EXPECT_EQ(differing(school(), before), std::vector<std::string>{});
  other.kill();
}

TEST_F(BackupRestore, WeekdayChooserAndWarningDialog) {
  {
    BoxScript script;
    script.dialog([](gui::DIALOGWINDOW& d) {
      saveScreenshot(d.widget(), "backup_dlgtag");
      dynamic_cast<DLGTAG&>(d).PSHDONNERSTAG().CLICK();
    });
    DLGTAG tag(nullptr);
    tag.CAPTION("Backup-Info");
    tag.ANZEIGE("Bitte gewünschter Tag auswählen:");
    tag.SHOW();
    EXPECT_EQ(tag.RESULT(), 4);
  }
  for (const auto& [button, result] : std::vector<std::pair<const char*, int>>{{"PSHJA", 1}, {"PSHNEIN", 2}}) {
    BoxScript script;
    script.dialog([button = button](gui::DIALOGWINDOW& d) {
      EXPECT_EQ(dynamic_cast<DLGWARNING&>(d).TXTWARNING().CAPTION().toStdString(), "Alle Daten werden ersetzt!");
      saveScreenshot(d.widget(), "backup_dlgwarning");
      dynamic_cast<gui::PUSHBUTTON*>(d.controlByName(button))->CLICK();
    });
    DLGWARNING warning(nullptr, "Alle Daten werden ersetzt!");
    warning.SHOW();
    EXPECT_EQ(warning.RESULT(), result);
  }
}

}  // namespace
}  // namespace mv::testing
