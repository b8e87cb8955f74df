// The helper's "Sicherheitskopie einlesen" on a set the program's backup wrote (drive "E" a folder of
// the test, report period "2024_1", Wednesday 04.03.2026, day 3 in the dialog) while the program is
// closed and the school's tables lie enciphered: the wording library and the forms come back byte for
// byte, the tables lie enciphered again, and the next log-in's deciphering gives the saved data folder
// byte for byte. Every fault of the program's restore (damaged or hostile archives, another password,
// a full target, a stop after staging, after a move aside and after the last move) leaves every file as
// it was through the helper too; a live registration on the data folder and a missing password refuse.
#include <QComboBox>

#include <map>

#include "core/settings/globals.h"
#include "datacheck/filecheck.h"
#include "platform/gui/testing.h"
#include "platform/os/drives.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/replacement.h"
#include "platform/zip/folder_zip.h"
#include "tests/support/file_trees.h"
#include "tests/support/hostile_archives.h"
#include "tests/support/zip_fixtures.h"
#include "tests/tools/maintenance/helper_fixture.h"
#include "users/backup.h"
#include "users/backup_sets.h"
#include "users/dlgrestore.h"
#include "users/restore.h"
#include "users/transition_lock.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using gui::testing::BoxScript;
using platform::Usual;

const char* const kPeriod = "2024_1";

class HelperRestore : public HelperTest {
 protected:
  void SetUp() override {
    HelperTest::SetUp();
    pointAtSchool();
    stick_ = folder_.path() / "stick";
    fs::create_directories(stick_);
    platform::setDriveRoot('E', stick_);
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    // The program's side: its keys, its tables, its backup of Wednesday.
    SETGLOBAL(key::CPRGPFAD, prog_);
    SETGLOBAL(key::CFORMPFAD, root_ + "Formulare/");
    SETGLOBAL(key::XQVERSION, std::string("9.2.006"));
    SETGLOBAL(key::ZIPPW, std::string(kHelperZipPassword));
    setBackupClockForTesting([] { return BackupMoment{platform::Date::fromYmd(2026, 3, 4), "08:15:00"}; });
    for (const char* f : {"Formulierungen", "Formulare", "NKK"}) fs::create_directories(root_ + f);
    {
      BoxScript quiet;
      FILECHECK(nullptr);
    }
    {
      platform::DBSERVER periods(root_ + "Zeitabschnitt.dbf", false);
      ASSERT_TRUE(periods.APPEND());
      ASSERT_TRUE(periods.FIELDPUT("AKTIV", Usual(true)));
      ASSERT_TRUE(periods.FIELDPUT("PFAD", Usual(std::string(kPeriod))));
    }
    {
      platform::DBSERVER pupils(data_ + "Schueler.dbf", false);
      for (const char* name : {"Mustermann", "Özdemir"}) {
        ASSERT_TRUE(pupils.APPEND());
        ASSERT_TRUE(pupils.FIELDPUT("ZUNAME_S", Usual(std::string(name))));
      }
    }
    writeFile(data_ + "Notizen.txt", "Notizen der Schule");
    writeFile(root_ + "Formulierungen/Deutsch.txt", "Formulierung");
    writeFile(root_ + "Formulare/Vorlagen/Zeugnis.crd", "Formular");
    writeFile(data_ + "MerovistaUser.INI", "[Benutzer]\r\nUserZahl=0\r\nZugang=Ja\r\n");
    {
      BoxScript script;
      script.reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYOKAY);
      BACKUP_ZIP("E");
      ASSERT_EQ(script.shown().size(), 2u);
      ASSERT_EQ(script.shown()[1].text.toStdString(), "Sicherheitskopie wurde angelegt!\r\nLaufwerk E:\\");
    }
    saved_ = dataFiles();
    savedWording_ = tree(root_ + "Formulierungen");
    savedForms_ = tree(root_ + "Formulare");
    // Work after the backup, then the last log-out: the tables lie enciphered.
    writeFile(data_ + "Notizen.txt", "Später geändert");
    writeFile(root_ + "Formulierungen/Deutsch.txt", "Später geändert");
    fs::remove(root_ + "Formulare/Vorlagen/Zeugnis.crd");
    writeFile(root_ + "Formulare/Neu.crd", "später");
    platform::DBSERVER::closeAll();
    enciphered();
    AXITGLOBAL();
  }
  void TearDown() override {
    setRestoreStepHookForTesting({});
    platform::setReplacementHookForTesting({});
    platform::zip::setFreeRoomForTesting({});
    setBackupClockForTesting({});
    platform::setDriveRoot('E', {});
    platform::setMountTableForTesting("");
    HelperTest::TearDown();
  }
  // The data folder's pupil and text tables enciphered, as the last log-out leaves them.
  void enciphered() {
    auto lock = TransitionLock::take(data_, 3000);
    ASSERT_TRUE(lock);
    ASSERT_TRUE(ZU(kEncipher));
    ASSERT_EQ(dataState(data_), DataState::Enciphered);
  }
  // The data folder's files by their names in upper case (the deciphering names a table's files in the
  // letters of its enciphered name), without the live files.
  std::map<std::string, std::string> dataFiles() const {
    auto bytes = folderBytes(data_);
    std::erase_if(bytes, [](const auto& e) { return e.first == "MEROVISTAUSER.INI" || e.first.ends_with(".LCK") || e.first.ends_with(".LOCK"); });
    return bytes;
  }
  fs::path set() const { return stick_ / "XQ-Backups" / "Merovista" / kPeriod / "Mittwoch.MRV"; }
  // Everything the restore may write: the school root and the stick.
  std::map<std::string, std::string> everything() const {
    auto all = tree(root_, true);
    // The data folder's live files: the enciphering's state key and the locks.
    std::erase_if(all, [](const auto& entry) { return entry.first.starts_with("MRVDaten/"); });
    for (auto& [k, v] : tree(data_, true)) all["MRVDaten/" + k] = v;
    for (auto& [k, v] : tree(stick_)) all["stick/" + k] = v;
    return all;
  }
  // The restore through the helper's menu: drive E and day 3 in the dialog, confirmed; the boxes after
  // the confirmation answered with OK. The texts of every box shown.
  std::vector<std::string> restore(int boxesAfter, const std::function<void()>& meanwhile = {}) {
    BoxScript script;
    script.dialog([](gui::DIALOGWINDOW& d) {
      auto* dialog = dynamic_cast<DLGRESTORE*>(&d);
      ASSERT_NE(dialog, nullptr);
      QComboBox* combo = dialog->CMBDRIVES().comboBox();
      const int e = combo->findText("E:\\");
      ASSERT_GE(e, 0);
      combo->setCurrentIndex(e);
      emit combo->activated(e);
      dialog->RBDMITTWOCH().CLICK();
      dialog->oDCPSHOK().CLICK();
    });
    script.reply(gui::BOXREPLYYES);  // the confirmation of the set
    for (int i = 0; i < boxesAfter; ++i) script.reply(gui::BOXREPLYOKAY);
    const fs::path before = fs::current_path();
    run({"/S:001"}, [&](STANDARDSHELLWINDOW& shell) {
      if (meanwhile) meanwhile();
      EXPECT_TRUE(shell.menu().choose(11502));
    });
    EXPECT_EQ(fs::current_path(), before) << "no current folder changes";
    std::vector<std::string> texts;
    for (const auto& r : script.shown())
      if (r.kind == gui::ShownKind::MessageBox) texts.push_back(r.text.toStdString());
    return texts;
  }

  fs::path stick_;
  std::map<std::string, std::string> saved_, savedWording_, savedForms_;
};

TEST_F(HelperRestore, TheSetComesBackAndTheNextLogInGivesTheSavedDataFolder) {
  ASSERT_TRUE(fs::exists(set() / "Daten" / "Merovista_Komplett.zip"));
  const auto texts = restore(1);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts.back(), "Sicherheitskopie wurde eingelesen.");
  EXPECT_EQ(differing(tree(root_ + "Formulierungen"), savedWording_), std::vector<std::string>{});
  EXPECT_EQ(differing(tree(root_ + "Formulare"), savedForms_), std::vector<std::string>{});
  // Between work periods the tables lie enciphered, the rest as the set has it.
  EXPECT_EQ(dataState(data_), DataState::Enciphered);
  EXPECT_TRUE(dataEnciphered(data_));
  EXPECT_FALSE(platform::fileExists(data_ + "Schueler.dbf"));
  EXPECT_EQ(readFile(data_ + "Notizen.txt"), "Notizen der Schule");
  EXPECT_EQ(iniString(data_ + "MerovistaUser.INI", "Benutzer", "Zugang"), "Ja");
  // The next log-in deciphers them: the data folder as it was saved.
  readInstallationSettings(prog_);
  SETGLOBAL(key::CDATPFAD, data_);
  {
    auto lock = TransitionLock::take(data_, 3000);
    ASSERT_TRUE(lock);
    ASSERT_TRUE(ZU(kDecipher));
  }
  EXPECT_EQ(differing(dataFiles(), saved_), std::vector<std::string>{});
}

TEST_F(HelperRestore, AFailedRestoreLeavesEveryFileAsItWas) {
  const fs::path data = set() / "Daten" / "Merovista_Komplett.zip";
  const std::string dataBytes = readFile(data);
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> words;
  } cases[] = {
      {"damaged archive",
       [&] {
         std::string bytes = dataBytes;
         bytes.resize(bytes.size() - 40);
         writeFile(data, bytes);
       },
       {"Die Sicherheitskopie konnte nicht eingelesen werden.", "Die vorhandenen Daten sind unverändert."}},
      {"another password", [&] { installation({{"ZipPasswort", "Anders99"}}); },
       {"Diese Sicherheitskopie wurde nicht mit dem Passwort der Schule angelegt. Es wird nichts eingelesen."}},
      {"full target",
       [&] { platform::zip::setFreeRoomForTesting([](const fs::path&) { return uint64_t(10); }); },
       {"Die Sicherheitskopie konnte nicht eingelesen werden.", "Die vorhandenen Daten sind unverändert."}},
      {"stop at entpackt",
       [&] { setRestoreStepHookForTesting([](std::string_view step, std::string_view) { return step != "entpackt"; }); },
       {"Die Sicherheitskopie konnte nicht eingelesen werden.", "Die vorhandenen Daten sind unverändert."}},
      {"stop at the first move (the old files set aside)",
       [&] { platform::setReplacementHookForTesting([](std::string_view step, int n) { return !(step == "Zug" && n == 1); }); },
       {"Die Sicherheitskopie konnte nicht eingelesen werden.", "Die vorhandenen Daten sind unverändert."}},
      {"stop at the fourth move (new files in place)",
       [&] { platform::setReplacementHookForTesting([](std::string_view step, int n) { return !(step == "Zug" && n == 4); }); },
       {"Die Sicherheitskopie konnte nicht eingelesen werden.", "Die vorhandenen Daten sind unverändert."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto settings = testInstallation();
    settings["ZipPasswort"] = kHelperZipPassword;
    installation(settings);
    writeFile(data, dataBytes);
    c.arrange();
    const auto before = everything();
    const auto texts = restore(1);
    ASSERT_EQ(texts.size(), 2u);
    for (const std::string& w : c.words) EXPECT_NE(texts.back().find(w), std::string::npos) << texts.back();
    EXPECT_EQ(differing(everything(), before), std::vector<std::string>{});
    EXPECT_EQ(dataState(data_), DataState::Enciphered);
    setRestoreStepHookForTesting({});
    platform::setReplacementHookForTesting({});
    platform::zip::setFreeRoomForTesting({});
  }
}

TEST_F(HelperRestore, TheDialogsRefusalsChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(DLGRESTORE&)> work;
    std::vector<std::string> texts;
  } cases[] = {
      {"cancelled", [](DLGRESTORE& d) { d.oDCPSHCANCEL().CLICK(); }, {"Es wird nichts eingelesen."}},
      {"diskette",
       [](DLGRESTORE& d) {
         d.CMBDRIVES().TEXTVALUE("A:\\");
         d.RBDEIGEN().CLICK();
         d.oDCPSHOK().CLICK();
       },
       {"Sicherungen auf Diskette werden nicht mehr unterstützt!"}},
      {"no such drive",
       [](DLGRESTORE& d) {
         d.CMBDRIVES().TEXTVALUE("Q:\\");
         d.RBDEIGEN().CLICK();
         d.oDCPSHOK().CLICK();
       },
       {"Laufwerk Q:\\ nicht gefunden!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = everything();
    BoxScript script;
    script.dialog([&c](gui::DIALOGWINDOW& d) { c.work(dynamic_cast<DLGRESTORE&>(d)); });
    for (size_t i = 0; i < c.texts.size(); ++i) script.reply(gui::BOXREPLYOKAY);
    run({}, [](STANDARDSHELLWINDOW& shell) { shell.menu().choose(11502); });
    std::vector<std::string> texts;
    for (const auto& r : script.shown())
      if (r.kind == gui::ShownKind::MessageBox) texts.push_back(r.text.toStdString());
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(differing(everything(), before), std::vector<std::string>{});
  }
}

TEST_F(HelperRestore, HostileArchivesInTheSetAreRefused) {
  const fs::path data = set() / "Daten" / "Merovista_Komplett.zip";
  installation([] {
    auto settings = testInstallation();
    settings["ZipPasswort"] = kHelperZipPassword;
    settings["ZipMaxEintraege"] = std::to_string(kHostileMaxEntries);
    return settings;
  }());
  platform::zip::setFreeRoomForTesting([](const fs::path&) { return uint64_t(64) << 30; });
  for (const HostileArchive& h : hostileArchives(kHelperZipPassword)) {
    SCOPED_TRACE(h.what);
    writeFile(data, hostileBytes(h));
    const auto before = everything();
    const auto texts = restore(1);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts.back().find(h.words), std::string::npos) << texts.back();
    EXPECT_NE(texts.back().find("Die vorhandenen Daten sind unverändert."), std::string::npos) << texts.back();
    EXPECT_EQ(differing(everything(), before), std::vector<std::string>{});
  }
}

TEST_F(HelperRestore, ALiveWorkstationOrAMissingPasswordRefuses) {
  {
    // Without the backup password of the installation nothing is read.
    installation(testInstallation());
    const auto before = everything();
    const auto texts = restore(1);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts.back().find("kein Passwort eingerichtet"), std::string::npos) << texts.back();
    EXPECT_EQ(differing(everything(), before), std::vector<std::string>{});
  }
  auto settings = testInstallation();
  settings["ZipPasswort"] = kHelperZipPassword;
  installation(settings);
  // A workstation logs in on the data folder meanwhile: the helper, which is none, refuses.
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);
  run({}, [&](STANDARDSHELLWINDOW& shell) {
    SETGLOBAL(key::CUSERNAME, std::string("Lehrer2"));
    ASSERT_TRUE(ANMELDUNG());
    EXPECT_TRUE(shell.menu().choose(11502));
    ABMELDUNG();
    dropLiveRegistration();
  });
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].caption, "Hinweis");
  EXPECT_EQ(script.shown()[0].icon, gui::BoxIcon::Stop);
}

}  // namespace
}  // namespace mv::testing
