// Every command of the users that replaces a school's files, killed: the restore, the backup, the
// moving out and in, the new school, the network setup's copy and the schools dialog's copy, each run through its menu command (or its start-up step) in a
// worker that is ended with SIGKILL at each step of its replacements and at 30 random moments. After
// the next start's recovery step every folder holds its state before or after the command, byte for
// byte, no staging folder is left, and [Benutzer] "Zugang" of the data folder is "Ja" as before.
#include <QComboBox>
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/schools.h"
#include "datacheck/filecheck.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "tests/support/kill_trials.h"
#include "tests/support/table_orders.h"
#include "tests/support/start_step.h"
#include "users/backup_dialogs.h"
#include "users/backup_sets.h"
#include "users/dlgrestore.h"
#include "users/dlgschulen.h"
#include "users/network.h"
#include "users/moving.h"
#include "users/registration.h"
#include "users/user_registration.h"
#include "users_fixture.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using platform::Usual;

const char* const kTrialPeriod = "2025_26-2";

// The globals of the school below dir, as the program has them: school root "001", data folder
// "MRVDaten", program folder "Programm", drive E the folder "stick", the clocks fixed, the commands
// registered.
void useSchool(const fs::path& dir) {
  AXITGLOBAL();
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  const std::string base = (dir / "").string(), root = base + "001/", prog = base + "Programm/";
  readInstallationSettings(prog);
  SETGLOBAL(key::CINIPFAD, root);
  SETGLOBAL(key::CDATPFAD, root + "MRVDaten/");
  SETGLOBAL(key::CREPPFAD, root + "Report/");
  SETGLOBAL(key::CFORMPFAD, root + "Formulare/");
  SETGLOBAL(key::CPRGPFAD, prog);
  SETGLOBAL(key::CSCHULE, std::string("001"));
  SETGLOBAL(key::CUSERNAME, std::string("Lehrer1"));
  SETGLOBAL(key::XQPRGNAME, std::string("Merovista"));
  SETGLOBAL(key::XQVERSION, std::string("9.2.006"));
  SETGLOBAL(key::ZIPPW, std::string("Abcde12"));
  SETGLOBAL(key::GLUPDATERAUS, false);
  SETGLOBAL(key::ADMIN, true);
  platform::setDriveRoot('E', dir / "stick");
  platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
  setBackupClockForTesting([] { return BackupMoment{platform::Date::fromYmd(2026, 3, 5), "08:15:00"}; });
  setMovingClockForTesting([] { return MovingMoment{2026, 3, 5, 8, 15, 0}; });
  setMovingRestartForTesting([] {});
  setLogoutBackup({});
  CommandRegistry::instance().clear();
  registerCoreCommands(CommandRegistry::instance());
  registerUsersCommands();
}

// Copies the tree with one fixed time on every entry, so archives made of it come out the same.
void copyFixed(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to.parent_path());
  fs::copy(from, to, fs::copy_options::recursive);
  const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  std::vector<fs::path> all = {to};
  for (const auto& e : fs::recursive_directory_iterator(to)) all.push_back(e.path());
  for (auto it = all.rbegin(); it != all.rend(); ++it) fs::last_write_time(*it, when);
}

// Left out of the compared trees: the lock files of running programs, the error log, and the index
// that the table check after a restore builds anew.
bool notCompared(const std::string& relative) {
  const std::string upper = platform::UPPER(relative);
  // The table check's stamps ("Tabellenpruefung.dat") record when the tables were last checked, not
  // school data: a start after the kill may write them anew.
  return upper.ends_with(".LCK") || upper.ends_with(".LOCK") || upper.ends_with("VOERROR.LOG") ||
         upper.ends_with("FAECHERKANON.CDX") || upper.ends_with("TABELLENPRUEFUNG.DAT");
}

// A zip archive's entries (name and size from its central directory, without times: the archives
// are enciphered with a fresh salt each time, so their bytes differ from run to run).
std::string zipListing(const std::string& bytes) {
  const size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos || end + 22 > bytes.size()) return "<no zip>";
  auto u16 = [&](size_t at) { return size_t(uint8_t(bytes[at])) | size_t(uint8_t(bytes[at + 1])) << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::string out = "zip:";
  size_t at = u32(end + 16);
  for (size_t n = u16(end + 10); n > 0 && at + 46 <= bytes.size(); --n) {
    const size_t name = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
    out += " " + bytes.substr(at + 46, name) + "=" + std::to_string(u32(at + 24));
    at += 46 + name + extra + comment;
  }
  return out;
}

TreeState compared(const fs::path& folder) {
  TreeState t = treeState(folder, notCompared);
  for (auto& [name, bytes] : t)
    if (platform::UPPER(name).ends_with(".ZIP")) bytes = zipListing(bytes);
  return t;
}

// The next start: the recovery step of the school edition's start-up.
void nextStart(const fs::path& dir) {
  useSchool(dir);
  runStartupStep(Sequence::Merovista, "WIEDERHERSTELLEN");
  platform::DBSERVER::closeAll();
}

// The next start up to its table check (STARTWARTUNG): a check that a kill stopped in a pack, which
// leaves the pack's work file beside the table, is done there again.
void nextStartWithTableCheck(const fs::path& dir) {
  nextStart(dir);
  useSchool(dir);
  gui::DialogBroker::instance().setTestMode([](const std::string&) {});
  FILECHECK(nullptr);
  gui::DialogBroker::instance().clearTestMode();
  platform::DBSERVER::closeAll();
}

std::string accessIsOpen(const fs::path& dir) {
  const std::string access = iniString((dir / "001/MRVDaten/MerovistaUser.INI").string(), "Benutzer", "Zugang");
  return access == "Ja" ? "" : "Zugang " + access;
}

// The worker's side of a command: the globals of dir, the boxes and dialogs queued, then the command.
int dispatchIn(const fs::path& dir, const char* command, const std::function<void(gui::DialogBroker&)>& answers) {
  useSchool(dir);
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  broker.setTestMode([](const std::string&) {});
  answers(broker);
  WINSHELL shell(ShellMode::Admin);
  killWorkerReady();
  shell.dispatch(command);
  platform::DBSERVER::closeAll();
  return 0;
}

void chooseE(gui::DIALOGWINDOW& d) {
  auto& chooser = dynamic_cast<DLGKOPIERZIEL&>(d);
  chooser.LSTDRIVES().SELECTITEM(chooser.LSTDRIVES().FINDITEM("E:\\"));
  chooser.oDCPSHOK().CLICK();
}
void yes(gui::DIALOGWINDOW& d) { dynamic_cast<gui::PUSHBUTTON*>(d.controlByName("PSHJA"))->CLICK(); }

const RegisterKillOperation kRestore("einlesen", [](const std::vector<std::string>& a) {
  return dispatchIn(a.at(0), "RESTORE", [](gui::DialogBroker& b) {
    b.queueReply(gui::BOXREPLYOKAY);  // the warning
    b.queueDialog([](gui::DIALOGWINDOW& d) {
      auto& dialog = dynamic_cast<DLGRESTORE&>(d);
      QComboBox* combo = dialog.CMBDRIVES().comboBox();
      const int e = combo->findText("E:\\");
      combo->setCurrentIndex(e);
      emit combo->activated(e);
      dynamic_cast<gui::RADIOBUTTON*>(dialog.controlByName("RBDDONNERSTAG"))->CLICK();
      dialog.oDCPSHOK().CLICK();
    });
    b.queueReply(gui::BOXREPLYYES);  // the confirmation
    for (int i = 0; i < 4; ++i) b.queueReply(gui::BOXREPLYOKAY);
  });
});

const RegisterKillOperation kBackup("sichern", [](const std::vector<std::string>& a) {
  return dispatchIn(a.at(0), "BACKUP", [](gui::DialogBroker& b) {
    b.queueDialog(chooseE);
    for (int i = 0; i < 3; ++i) b.queueReply(gui::BOXREPLYOKAY);
  });
});

const RegisterKillOperation kMoveOut("umzugsichern", [](const std::vector<std::string>& a) {
  return dispatchIn(a.at(0), "UMZUGSICHERN", [](gui::DialogBroker& b) {
    b.queueDialog(yes);
    b.queueDialog(chooseE);
    for (int i = 0; i < 3; ++i) b.queueReply(gui::BOXREPLYOKAY);
  });
});

const RegisterKillOperation kMoveIn("umzugeinlesen", [](const std::vector<std::string>& a) {
  return dispatchIn(a.at(0), "UMZUGEINLESEN", [](gui::DialogBroker& b) {
    b.queueDialog(yes);
    b.queueDialog(chooseE);
    b.queueReply(gui::BOXREPLYOKAY);
    b.queueReply(gui::BOXREPLYYES);
    for (int i = 0; i < 3; ++i) b.queueReply(gui::BOXREPLYOKAY);
  });
});

// The start-up step that makes a school from the template when its folder is missing.
const RegisterKillOperation kNewSchool("schuleanlegen", [](const std::vector<std::string>& a) {
  useSchool(a.at(0));  // school 001 runs; 002 beside it is made from the template "000"
  killWorkerReady();
  return SCHULEANLEGEN("002").isOk() ? 0 : 1;
});

// The network setup's page 2: the installation (template and school) copied to "E:\DATEN", which
// does not exist yet, then the settings pointed there.
const RegisterKillOperation kNetwork("netzwerk", [](const std::vector<std::string>& a) {
  return dispatchIn(a.at(0), "NETZWERK", [](gui::DialogBroker& b) {
    b.queueDialog([](gui::DIALOGWINDOW& d) {
      auto& netz = dynamic_cast<NETZ&>(d);
      netz.page2().PFADSERVER("E:\\DATEN");
      netz.oDCPSHOK().CLICK();
      if (!d.widget()->isHidden()) netz.oDCPSHCANCEL().CLICK();
    });
    for (int i = 0; i < 4; ++i) b.queueReply(gui::BOXREPLYOKAY);
  });
});

// The schools dialog's copy of school 001 into the folder "E:\" (the drive's root, which exists).
const RegisterKillOperation kSchoolCopy("schulekopieren", [](const std::vector<std::string>& a) {
  const fs::path stick = fs::path(a.at(0)) / "stick";
  return dispatchIn(a.at(0), "SCHULEN", [stick](gui::DialogBroker& b) {
    b.queueDialog([stick](gui::DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<DLGSCHULEN&>(d);
      gui::DialogBroker& broker = gui::DialogBroker::instance();
      broker.queueReply(gui::BOXREPLYYES);  // copy the school?
      broker.queueFiles({QString::fromStdString(stick.string())});
      broker.queueReply(gui::BOXREPLYOKAY);  // copied, or why not
      dlg.list()->GOTOP();
      dlg.oDCPSHNETZ().CLICK();
      dlg.oDCPSHOK().CLICK();
    });
  });
});

class KilledCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    MV_KILL_TRIALS_ONLY();
    // The school every trial starts from: tables made by the table check, a report period, the
    // user settings, forms and wording, the program folder's settings.
    fs::create_directories(model_ / "Programm");
    for (const auto& [k, v] : testInstallation())
      ASSERT_TRUE(iniWriteString((model_ / "Programm/Installation.ini").string(), "Installation", k, v));
    fs::create_directories(model_ / "stick");
    for (const char* f : {"001/MRVDaten", "001/Report", "001/Formulierungen", "001/Formulare"}) fs::create_directories(model_ / f);
    useSchool(model_);
    {
      gui::DialogBroker::instance().setTestMode([](const std::string&) {});
      FILECHECK(nullptr);
      gui::DialogBroker::instance().clearTestMode();
    }
    const std::string root = (model_ / "001/").string();
    {
      platform::DBSERVER periods(root + "Zeitabschnitt.dbf", false);
      ASSERT_TRUE(periods.APPEND());
      ASSERT_TRUE(periods.FIELDPUT("AKTIV", Usual(true)));
      ASSERT_TRUE(periods.FIELDPUT("PFAD", Usual(std::string(kTrialPeriod))));
      periods.CLOSE();
    }
    writeFile(root + "MRVDaten/Notizen.txt", "Notizen der Schule");
    writeFile(root + "MRVDaten/MerovistaUser.INI", "[Benutzer]\r\nUserZahl=1\r\nZugang=Ja\r\n");
    writeFile(root + "Formulare/Vorlagen/Zeugnis.crd", "Formular");
    writeFile(root + "Formulierungen/Texte.txt", "Formulierungen");
    writeFile(root + "Merovista.ini", "[Setup]\r\nZusatztitel=Schule\r\n");
    platform::DBSERVER::closeAll();
  }
  void TearDown() override {
    setBackupClockForTesting({});
    setMovingClockForTesting({});
    setMovingRestartForTesting({});
    platform::setDriveRoot('E', {});
    platform::setMountTableForTesting("");
    CommandRegistry::instance().clear();
    platform::DBSERVER::closeAll();
    AXITGLOBAL();
  }

  // Runs a command of the model school in the worker once, so that the model holds its outcome.
  void runInModel(const std::string& operation) {
    const auto [code, lines] = runKillWorkerOnce((folder_.path() / "modell.txt").string(), operation, "-", {model_.string()});
    ASSERT_EQ(code, 0);
  }

  KillScenario scenario(const std::string& operation, const std::function<TreeState(const fs::path&)>& state) {
    KillScenario s;
    s.operation = operation;
    s.arguments = [](const fs::path& dir) { return std::vector<std::string>{dir.string()}; };
    s.arrange = [this](const fs::path& dir) { copyFixed(model_, dir); };
    s.start = nextStart;
    s.state = state;
    s.check = accessIsOpen;
    return s;
  }

  // The school list of the installation below dir, with school 001 at its root there.
  static void listSchool001(const fs::path& dir) {
    const std::string list = (dir / "MerovistaSchulen.dbf").string();
    ASSERT_TRUE(platform::DBSERVER::DBCREATE(list, {{"VERZ", 'C', 3, 0, ""}, {"SCHULE", 'C', 50, 0, ""}, {"PFAD", 'C', 100, 0, ""}}));
    platform::DBSERVER t(list, false);
    ASSERT_TRUE(t.APPEND());
    ASSERT_TRUE(t.FIELDPUT("VERZ", Usual(std::string("001"))));
    ASSERT_TRUE(t.FIELDPUT("PFAD", Usual((dir / "001/").string())));
    t.CLOSE();
  }

  // A copy onto drive E, whose root holds the copy's staging: the installation with its school list,
  // the drive recovered when the recovery is killed.
  KillScenario copyScenario(const std::string& operation, const std::function<TreeState(const fs::path&)>& state,
                            const std::function<std::string(const fs::path&)>& check) {
    KillScenario s = scenario(operation, state);
    s.arrange = [this](const fs::path& dir) {
      copyFixed(model_, dir);
      listSchool001(dir);
    };
    s.check = check;
    s.recoveryFolders = [](const fs::path& dir) { return std::vector<std::string>{(dir / "stick").string()}; };
    return s;
  }

  TempFolder folder_;
  fs::path model_ = folder_.path() / "modell";
};

// The rows of a school list (VERZ, SCHULE, PFAD with the trial's folder as "<dir>"), "" without one.
std::string schoolListRows(const fs::path& dir) {
  const fs::path list = dir / "MerovistaSchulen.dbf";
  if (!fs::exists(list)) return "";
  platform::DBSERVER t(list.string(), true, true);
  std::string out;
  for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1)) {
    std::string path = platform::ALLTRIM(t.FIELDGET("PFAD").asString());
    if (path.starts_with(dir.string())) path = "<dir>" + path.substr(dir.string().size());
    out += platform::ALLTRIM(t.FIELDGET("VERZ").asString()) + "|" + platform::ALLTRIM(t.FIELDGET("SCHULE").asString()) + "|" + path + ";";
  }
  t.CLOSE();
  return out;
}

// No places note left in the program folder: the recovery found nothing of ours in the noted places.
std::string noPlacesLeft(const fs::path& dir) {
  return fs::exists(dir / "Programm" / std::string(platform::kPlacesNoteName)) ? "places note left" : "";
}
std::string accessOpenAndNoPlacesLeft(const fs::path& dir) {
  const std::string places = noPlacesLeft(dir);
  return places.empty() ? accessIsOpen(dir) : places;
}

TEST_F(KilledCommands, ARestoreLeavesTheSchoolAsItWasOrAsTheSetHadIt) {
  runInModel("sichern");  // the set of Thursday holds the school as it is now
  const std::string root = (model_ / "001/").string();
  writeFile(root + "MRVDaten/Notizen.txt", "Notizen von heute");
  writeFile(root + "MRVDaten/Neu.txt", "nach der Sicherung");
  writeFile(root + "Formulare/Vorlagen/Zeugnis.crd", "Formular von heute");
  fs::remove(root + "Formulierungen/Texte.txt");
  // The three folders the restore replaces (the table check after it also touches the school root's
  // period table, which is no part of the set).
  KillScenario s = scenario("einlesen", [](const fs::path& dir) {
    TreeState t;
    for (const char* f : {"MRVDaten", "Formulierungen", "Formulare"})
      for (auto& [k, v] : compared(dir / "001" / f)) t[std::string(f) + "/" + k] = v;
    for (const auto& e : fs::directory_iterator(dir / "001"))
      if (!notCompared(e.path().filename().string())) t["<root>/" + e.path().filename().string()] = "";
    return t;
  });
  s.stepTrials = 12;
  s.recoveryFolders = [](const fs::path& dir) {
    return std::vector<std::string>{(dir / "001").string(), (dir / "001/MRVDaten").string()};
  };
  // A kill in the table check's pack of the period table leaves its work file for the next check.
  s.start = nextStartWithTableCheck;
  runKillTrials(s, folder_.path() / "versuche");
}

TEST_F(KilledCommands, ABackupLeavesTheOldSetOrTheNewOne) {
  runInModel("sichern");
  writeFile((model_ / "001/MRVDaten/Notizen.txt").string(), "Notizen von heute");
  KillScenario s = scenario("sichern", [](const fs::path& dir) {
    TreeState t = compared(dir / "stick");
    for (auto& [k, v] : compared(dir / "001")) t["001/" + k] = v;
    return t;
  });
  // The set lies on the drive: the next backup recovers its period folder first, as the start does
  // the school's folders.
  const auto period = [](const fs::path& dir) { return dir / "stick" / "XQ-Backups" / "Merovista" / kTrialPeriod; };
  s.start = [period](const fs::path& dir) {
    nextStart(dir);
    platform::recoverReplacements({period(dir)});
  };
  s.recoveryFolders = [period](const fs::path& dir) { return std::vector<std::string>{period(dir).string()}; };
  runKillTrials(s, folder_.path() / "versuche");
}

TEST_F(KilledCommands, MovingOutLeavesTheEarlierCopyOrTheNewOne) {
  runInModel("umzugsichern");
  writeFile((model_ / "001/MRVDaten/Notizen.txt").string(), "Notizen von heute");
  KillScenario s = scenario("umzugsichern", [](const fs::path& dir) {
    TreeState t = compared(dir / "stick");
    for (auto& [k, v] : compared(dir / "001")) t["001/" + k] = v;
    return t;
  });
  s.recoveryFolders = [](const fs::path& dir) { return std::vector<std::string>{(dir / "stick").string()}; };
  // The moving folder lies on the drive: the next moving out recovers it, as the start does the school.
  s.start = [](const fs::path& dir) {
    nextStart(dir);
    platform::recoverReplacements({dir / "stick"});
  };
  runKillTrials(s, folder_.path() / "versuche");
}

TEST_F(KilledCommands, MovingInLeavesTheSchoolAsItWasOrAsTheMovedCopy) {
  runInModel("umzugsichern");
  const std::string root = (model_ / "001/").string();
  writeFile(root + "MRVDaten/Notizen.txt", "Notizen des neuen Rechners");
  writeFile(root + "Formulare/Eigen.crd", "eigenes Formular");
  // The command checks the moved-in tables after the swap, which packs the report periods and builds
  // their index anew; a kill in that check leaves the index as the table engine had it then. So the
  // index is compared by what it finds (every order reaches every record), not by its bytes.
  KillScenario s = scenario("umzugeinlesen", [](const fs::path& dir) {
    TreeState t = compared(dir / "001");
    t.erase("Zeitabschnitt.cdx");
    return t;
  });
  s.check = [](const fs::path& dir) { return accessIsOpen(dir) + ordersReachEveryRecord(dir / "001/Zeitabschnitt.dbf"); };
  s.recoveryFolders = [](const fs::path& dir) { return std::vector<std::string>{dir.string()}; };
  s.start = nextStartWithTableCheck;
  runKillTrials(s, folder_.path() / "versuche");
}

TEST_F(KilledCommands, ANewSchoolIsThereWholeOrNotAtAll) {
  copyFixed(model_ / "001", model_ / "000");
  ASSERT_TRUE(platform::DBSERVER::DBCREATE((model_ / "MerovistaSchulen.dbf").string(),
                                           {{"VERZ", 'C', 3, 0, ""}, {"SCHULE", 'C', 50, 0, ""}, {"PFAD", 'C', 100, 0, ""}}));
  KillScenario s = scenario("schuleanlegen", [](const fs::path& dir) {
    // The school list by its rows (its header holds the day of the last write).
    TreeState t = treeState(dir, [](const std::string& r) {
      return notCompared(r) || r == "MerovistaSchulen.dbf" || r == "MerovistaSchulen.cdx" || r == "stick";
    });
    t["<Schulliste>"] = schoolListRows(dir);
    // The new school's settings file names its data folder, which lies in each trial's own folder.
    if (auto ini = t.find("002/Merovista.INI"); ini != t.end())
      for (size_t at; (at = ini->second.find(dir.string())) != std::string::npos;) ini->second.replace(at, dir.string().size(), "<dir>");
    return t;
  });
  // The next start of school 002: the recovery, then the step that makes a missing school and lists
  // one that a kill left without its entry.
  s.start = [](const fs::path& dir) {
    nextStart(dir);
    SETGLOBAL(key::CINIPFAD, (dir / "002/").string());
    SETGLOBAL(key::CSCHULE, std::string("002"));
    runStartupStep(Sequence::Merovista, "SCHULEANLEGEN");
    platform::DBSERVER::closeAll();
  };
  // Every school the list names is there.
  s.check = [](const fs::path& dir) {
    const std::string rows = schoolListRows(dir);
    return rows.find("002|") == std::string::npos || fs::is_directory(dir / "002") ? "" : "listed without folder: " + rows;
  };
  s.recoveryFolders = [](const fs::path& dir) { return std::vector<std::string>{dir.string()}; };
  runKillTrials(s, folder_.path() / "versuche");
}

// What the copies below write before and after their replacement is no part of it: the copied
// school's settings file (its data folder), the registrations that the log-in at the new place
// writes, the school list's new path; those are single writes of the settings and the table engine.
bool writtenBesideTheCopy(const std::string& relative) {
  const std::string upper = platform::UPPER(relative);
  const std::string name = upper.substr(upper.rfind('/') + 1);
  // A kill inside the settings file's own write leaves that write's temporary file beside it.
  const bool settingsWrite = name.starts_with(".MEROVISTA.INI.") && name.ends_with(".TMP");
  return notCompared(relative) || name == "MEROVISTA.INI" || settingsWrite ||
         upper.find("MEROVISTAUSER.") != std::string::npos;
}

TEST_F(KilledCommands, TheNetworkCopyIsThereWholeOrNotAtAll) {
  writeFile((model_ / "000/MRVDaten/Vorlage.txt").string(), "Vorlage");
  // After the copy the workstation moves to it: the log-out of the old data folder enciphers it, and
  // a kill in that run leaves its "Zugang" "Nein" until the next log-in finishes the run (the cipher's
  // own kill tests); "Zugang" is therefore no check here.
  runKillTrials(copyScenario("netzwerk", [](const fs::path& dir) { return treeState(dir / "stick", writtenBesideTheCopy); },
                             noPlacesLeft),
                folder_.path() / "versuche");
}

TEST_F(KilledCommands, TheSchoolsDialogsCopyIsThereWholeOrNotAtAll) {
  const auto state = [](const fs::path& dir) {
    TreeState t = treeState(dir / "stick", writtenBesideTheCopy);
    for (auto& [k, v] : treeState(dir / "001", writtenBesideTheCopy)) t["001/" + k] = v;
    return t;
  };
  runKillTrials(copyScenario("schulekopieren", state, accessOpenAndNoPlacesLeft), folder_.path() / "versuche");
}

}  // namespace
}  // namespace mv::testing
