// Kill trials (CTest group "teacheredition_kill"): a worker copy of this program runs the backup, the
// restore, the log-off or the log-on of the teacher edition and is ended with SIGKILL at each step of
// its replacement or of its enciphering run and at random moments. The next start (the recovery of
// the installation and of the drive's backup folder, then the log-on) must find the old set or the
// new one whole, the data folder as before or as the restore made it, and every table whole plain or
// whole enciphered, deciphering to its bytes.
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/startup/file_recovery.h"
#include "platform/gui/dialog_broker.h"
#include "teacher_fixture.h"
#include "teacheredition/dlgtag_tsr.h"
#include "tests/support/kill_trials.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;

// The worker's settings: the edition in dir, every box answered as the queue says, others with Cancel.
void workerEdition(const std::string& dir) {
  setUpEdition(dir);
  gui::DialogBroker::instance().setTestMode([](const std::string&) {});
}

// Ends the worker at the k-th point of its enciphering run (0: never).
void killAtCipherStep(int k) {
  static int calls = 0;
  setCipherStepHook([k](CipherStep step, std::string_view file) {
    reportLine("zu " + std::to_string(++calls) + " " + std::to_string(int(step)) + " " + std::string(file));
    if (calls == k) ::raise(SIGKILL);
    return true;
  });
}

const RegisterKillOperation kBackup("tsr_backup", [](const std::vector<std::string>& a) {
  workerEdition(a.at(0));
  WINSHELL shell(ShellMode::Teacher);
  killWorkerReady();
  return BACKUP_ZIP_TSR(shell, "E") ? 0 : 1;
});

const RegisterKillOperation kRestore("tsr_restore", [](const std::vector<std::string>& a) {
  workerEdition(a.at(0));
  WINSHELL shell(ShellMode::Teacher);
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  broker.queueDialog([](gui::DIALOGWINDOW& d) { d.ENDDIALOG(1); });  // Montag
  broker.queueReply(gui::BOXREPLYYES);
  killWorkerReady();
  return RESTORE_ZIP_TSR(shell, "E") ? 0 : 1;
});

const RegisterKillOperation kLogOff("tsr_abmelden", [](const std::vector<std::string>& a) {
  workerEdition(a.at(0));
  killAtCipherStep(std::stoi(a.at(1)));
  killWorkerReady();
  ABMELDUNG_TSR(nullptr);
  return dataEnciphered(globalString(key::CDATPFAD)) ? 0 : 1;
});

const RegisterKillOperation kLogOn("tsr_anmelden", [](const std::vector<std::string>& a) {
  workerEdition(a.at(0));
  killAtCipherStep(std::stoi(a.at(1)));
  killWorkerReady();
  return ANMELDUNG_TSR() ? 0 : 1;
});

// The records of every table of a folder and the bytes of its other files (live files left out):
// what the restore and its reorganisation must leave, independent of how the pack wrote the file.
TreeState dataState(const fs::path& folder) {
  TreeState out;
  for (const auto& [name, bytes] : filesIn(folder, true)) {
    if (name.ends_with(".CDX")) continue;  // rebuilt by the reorganisation
    if (name.ends_with("~")) continue;     // the work file of a pack the kill stopped (the engine's part)
    if (!name.ends_with(".DBF")) {
      if (!name.ends_with(".FPT")) out[name] = bytes;
      continue;
    }
    platform::DBSERVER t((folder / name).string(), true, true);
    std::string rows;
    for (t.GOTOP(); !t.EOF(); t.SKIP()) {
      for (int f = 1; f <= t.FCOUNT(); ++f) rows += platform::ASSTRING(t.FIELDGET(f)) + "|";
      rows += "\n";
    }
    t.CLOSE();
    out[name] = rows;
  }
  return out;
}

class KilledTeacher : public ::testing::Test {
 protected:
  void SetUp() override {
    MV_KILL_TRIALS_ONLY();
  }
  void TearDown() override { tearDownEdition(); }

  // A teacher edition in dir, its tables reorganised (so a later reorganisation keeps their records).
  static void school(const fs::path& dir) {
    setUpEdition(dir);
    layOutSchool();
    gui::testing::BoxScript quiet;
    REORGANISATION_TSR(nullptr);
    tearDownEdition();
  }
  // The next start: the recovery of the installation and of the drive's backup folder.
  static void nextStart(const fs::path& dir) {
    setUpEdition(dir);
    gui::testing::BoxScript quiet;
    gui::DialogBroker::instance().setTestMode([](const std::string&) {});
    RECOVERREPLACEMENTS({(dir / "stick" / "XQ-Backups" / "Tessaron").string()});
    tearDownEdition();
  }
  TempFolder work_;
};

TEST_F(KilledTeacher, BackupLeavesTheOldSetOrTheNewOne) {
  const fs::path model = work_.path() / "vorlage";
  school(model);
  {  // last week's set, then a change in the data folder
    setUpEdition(model);
    gui::testing::BoxScript script;
    gui::DialogBroker::instance().setTestMode([](const std::string&) {});
    ASSERT_TRUE(BACKUP_ZIP_TSR(*std::make_unique<WINSHELL>(ShellMode::Teacher), "E"));
    writeFile(model / "Tessaron" / "MRVDATEN" / "Notizen.txt", "neue Notizen");
    ASSERT_TRUE(iniWriteString((model / "Tessaron" / "Tessaron.ini").string(), "Sicherheitskopie", "Uhrzeit", "08:00:00"));
    tearDownEdition();
  }
  KillScenario s;
  s.operation = "tsr_backup";
  s.arguments = [](const fs::path& dir) { return std::vector<std::string>{dir.string()}; };
  s.arrange = [&](const fs::path& dir) {
    fs::create_directories(dir.parent_path());
    fs::copy(model, dir, fs::copy_options::recursive);
  };
  s.start = nextStart;
  // A sealed file differs from run to run (its salt and stream header are random): it counts by the
  // bytes it opens to with the password.
  s.state = [](const fs::path& dir) {
    TreeState state = treeState(dir / "stick");
    setUpEdition(dir);
    const fs::path opened = dir / "geoeffnet";
    for (auto& [name, bytes] : state) {
      const std::string upper = platform::UPPER(name);
      const std::string ext = upper.size() > 4 ? upper.substr(upper.size() - 4) : "";
      if (ext != ".EX1" && ext != ".EX2" && ext != ".EX3") continue;
      fs::remove_all(opened);
      fs::create_directories(opened);
      const std::string file = fs::path(name).filename().string();
      fs::copy_file(dir / "stick" / name, opened / file);
      bytes = ZUMACH_BACKUP_TSR(file, 2, ext, kTeacherPassword, opened.string() + "/")
                  ? readFile(platform::resolveNoCase(opened / (file.substr(0, file.size() - 4) + transferTargetExtension(2, ext))))
                  : "<nicht zu öffnen>";
    }
    fs::remove_all(opened);
    tearDownEdition();
    for (auto& [k, v] : filesIn(dir / "Tessaron" / "MRVDATEN", true)) state["daten/" + k] = v;
    return state;
  };
  s.check = [](const fs::path& dir) {
    std::string wrong;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with(".mvstage-") || name.starts_with(".mvjournal-")) wrong += " left: " + name;
    }
    if (!filesHolding(dir / "stick", "Quast").empty()) wrong += " a pupil's name lies plain on the drive";
    return wrong;
  };
  s.recoveryFolders = [](const fs::path& dir) {
    return std::vector<std::string>{(dir / "stick" / "XQ-Backups" / "Tessaron").string()};
  };
  runKillTrials(s, work_.path() / "versuche");
}

TEST_F(KilledTeacher, RestoreLeavesTheDataFolderAsItWasOrAsTheSet) {
  const fs::path model = work_.path() / "vorlage";
  school(model);
  {
    setUpEdition(model);
    gui::DialogBroker::instance().setTestMode([](const std::string&) {});
    ASSERT_TRUE(BACKUP_ZIP_TSR(*std::make_unique<WINSHELL>(ShellMode::Teacher), "E"));
    platform::DBSERVER pupils(globalString(key::CDATPFAD) + "Schueler.dbf", false);
    ASSERT_TRUE(pupils.FIELDPUT("ZUNAME_S", platform::Usual(std::string("Anders"))));
    pupils.CLOSE();
    writeFile(model / "Tessaron" / "MRVDATEN" / "Notizen.txt", "später");
    tearDownEdition();
  }
  KillScenario s;
  s.operation = "tsr_restore";
  s.arguments = [](const fs::path& dir) { return std::vector<std::string>{dir.string()}; };
  s.arrange = [&](const fs::path& dir) {
    fs::create_directories(dir.parent_path());
    fs::copy(model, dir, fs::copy_options::recursive);
  };
  s.start = nextStart;
  s.state = [](const fs::path& dir) {
    setUpEdition(dir);
    TreeState state = dataState(dir / "Tessaron" / "MRVDATEN");
    tearDownEdition();
    return state;
  };
  s.check = [](const fs::path& dir) {
    std::string wrong;
    for (const auto& e : fs::directory_iterator(dir / "Tessaron"))
      if (e.path().filename().string().starts_with(".mv")) wrong += " left: " + e.path().filename().string();
    return wrong;
  };
  s.recoveryFolders = [](const fs::path& dir) { return std::vector<std::string>{(dir / "Tessaron").string()}; };
  runKillTrials(s, work_.path() / "versuche");
}

// The log-off's enciphering and the log-on's deciphering killed at each of their points and at
// random moments: at the kill every table is whole under one of its names, and the next log-on gives
// the data folder back byte for byte.
TEST_F(KilledTeacher, LogOffAndLogOnLeaveEveryTableWhole) {
  const fs::path model = work_.path() / "vorlage";
  school(model);
  ASSERT_TRUE(iniWriteInt((model / "Tessaron" / "Tessaron.ini").string(), "Setup", "Sicherung", 1));
  const auto plain = filesIn(model / "Tessaron" / "MRVDATEN", true);
  const fs::path enciphered = work_.path() / "verschluesselt";
  fs::copy(model, enciphered, fs::copy_options::recursive);
  {
    const auto [code, lines] = runKillWorkerOnce((work_.path() / "zu.txt").string(), "tsr_abmelden", "-", {enciphered.string(), "0"});
    ASSERT_EQ(code, 0);
  }
  int points = 0;
  for (const std::string& l : [&] {
         std::vector<std::string> out;
         std::ifstream in(work_.path() / "zu.txt");
         for (std::string line; std::getline(in, line);) out.push_back(line);
         return out;
       }())
    if (l.starts_with("zu ")) ++points;
  ASSERT_GT(points, 10);
  int trial = 0;
  for (const auto& [operation, from] : {std::pair{std::string("tsr_abmelden"), model}, std::pair{std::string("tsr_anmelden"), enciphered}}) {
    for (int k = -8; k <= points; ++k) {
      if (k == 0) continue;
      SCOPED_TRACE(operation + (k > 0 ? " killed at point " + std::to_string(k) : " killed at a random moment"));
      const fs::path dir = work_.path() / ("versuch" + std::to_string(++trial));
      fs::copy(from, dir, fs::copy_options::recursive);
      const int64_t after = k > 0 ? -1 : (-k) * 40000;
      const auto [code, lines] = runKillWorkerOnce(dir.string() + ".txt", operation, "-", {dir.string(), std::to_string(std::max(k, 0))}, after);
      if (k > 0) {
        EXPECT_EQ(code, 128 + SIGKILL);
      }
      // each table whole under one of its names: a plain one as it was
      const auto now = filesIn(dir / "Tessaron" / "MRVDATEN", true);
      for (const auto& [name, bytes] : plain) {
        if (now.count(name)) {
          EXPECT_EQ(now.at(name), bytes) << name;
        }
      }
      setUpEdition(dir);
      {
        gui::testing::BoxScript quiet;
        EXPECT_TRUE(ANMELDUNG_TSR());
      }
      tearDownEdition();
      EXPECT_EQ(filesIn(dir / "Tessaron" / "MRVDATEN", true), plain) << "the next log-on gives the tables back";
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  }
}

}  // namespace
}  // namespace mv::testing
