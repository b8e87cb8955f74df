// Kill trials: a worker (a copy of this test program) reads the class package, or sends the return
// set, and is ended with SIGKILL at every step of the journaled swap, in the recovery, and at random
// moments. After reading, the next start (step WIEDERHERSTELLEN of the teacher edition) leaves the
// teacher's folder byte for byte as before or as after, with no staging folder; after returning, the
// data folder is byte for byte as before and each name of the set on the drive holds a whole sealed
// file that opens with the password. CTest group teacheredition_kill (skipped in teacheredition).
#include <sodium.h>

#include "core/shell/registry.h"
#include "tests/support/kill_trials.h"
#include "tests/support/start_step.h"
#include "tests/teacheredition/package_fixture.h"

namespace mv::testing {
namespace {

// The settings store of the teacher edition in dir (a copy of the fixture's folder): the teacher's
// folder "Lehrer", drive E its "Stick", the commands registered as the program registers them.
void useTeacherCopy(const fs::path& dir) {
  AXITGLOBAL();
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  const std::string base = (dir / "Lehrer" / "").string();
  SETGLOBAL(key::CINIPFAD, base);
  SETGLOBAL(key::CPRGPFAD, base);
  SETGLOBAL(key::ADMIN, false);
  SETGLOBAL(key::CWP, Usual(platform::PADR(kPassword, 10)));
  SETGLOBAL(key::LGMS, false);
  setDataFolder(base + "MRVDATEN/");
  platform::setDriveRoot('E', dir / "Stick");
  platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
  CommandRegistry::instance().clear();
  registerCoreCommands(CommandRegistry::instance());
  registerUsersCommands();
  registerTeacherEditionCommands();
}

// The teacher's folder; lock files and the error log (where a recovery notes what it did) aside.
TreeState teacherState(const fs::path& dir) {
  return treeState(dir / "Lehrer",
                   [](const std::string& name) { return name.ends_with(".lock") || name.ends_with("VOERROR.LOG"); });
}

std::string leftovers(const fs::path& dir) { return anyStaging(dir / "Lehrer") ? "a staging folder or journal is left" : ""; }

const RegisterKillOperation kRead("klassenpaket", [](const std::vector<std::string>& a) {
  static const auto conventions = applyRuntimeConventions();
  useTeacherCopy(a.at(0));
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  broker.setTestMode([](const std::string&) {});
  broker.queueReply(gui::BOXREPLYYES);
  broker.queueDialog(TeacherEditionPackage::drive("E:\\"));
  broker.queueDialog(TeacherEditionPackage::classes({"6b   (Kl. 6b)"}));
  broker.queueReply(gui::BOXREPLYYES);
  broker.queueReply(gui::BOXREPLYOKAY);
  WINSHELL shell(ShellMode::Teacher);
  killWorkerReady();
  shell.dispatch("IMPORT_MEROVISTA");
  platform::DBSERVER::closeAll();
  std::string last;
  for (const auto& shown : broker.shown())
    if (shown.kind == gui::ShownKind::MessageBox) last = shown.text.toStdString();
  return last.find("wurde(n) eingelesen!") != std::string::npos ? 0 : 1;
});

const RegisterKillOperation kReturn("ruecksendung", [](const std::vector<std::string>& a) {
  static const auto conventions = applyRuntimeConventions();
  setTransferCostForTesting(TransferCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
  useTeacherCopy(a.at(0));
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  broker.setTestMode([](const std::string&) {});
  broker.queueDialog(TeacherEditionPackage::drive("E:\\"));  // no package drive in this run
  broker.queueReply(gui::BOXREPLYOKAY);
  WINSHELL shell(ShellMode::Teacher);
  killWorkerReady();
  shell.dispatch("EXPORT_MEROVISTA", Usual(int64_t{1}));
  return 0;
});

class KilledPackageRead : public TeacherEditionPackage {
 protected:
  void SetUp() override {
    TeacherEditionPackage::SetUp();
    MV_KILL_TRIALS_ONLY();
  }
  void nextStart(const fs::path& dir) {
    useTeacherCopy(dir);
    runStartupStep(Sequence::Tessaron, "WIEDERHERSTELLEN");
    platform::DBSERVER::closeAll();
  }
};

TEST_F(KilledPackageRead, TheTeachersFolderIsAsBeforeOrAsAfterAndNothingIsLeft) {
  KillScenario s;
  s.operation = "klassenpaket";
  s.arguments = [](const fs::path& dir) { return std::vector<std::string>{dir.string()}; };
  s.arrange = [this](const fs::path& dir) { copySchool(folder_.path(), dir); };
  s.start = [this](const fs::path& dir) { nextStart(dir); };
  s.state = teacherState;
  s.check = leftovers;
  s.recoveryFolders = [](const fs::path& dir) { return std::vector<std::string>{(dir / "Lehrer").string()}; };
  s.stepTrials = 12;
  runKillTrials(s, folder_.path() / "versuche");
}

class KilledReturnSet : public TeacherEditionPackage {
 protected:
  void SetUp() override {
    TeacherEditionPackage::SetUp();
    MV_KILL_TRIALS_ONLY();
    readOneClass();
  }
};

TEST_F(KilledReturnSet, TheDataFolderStaysAndEveryNameOfTheSetHoldsAWholeSealedFile) {
  const fs::path work = folder_.path() / "versuche";
  // One run to its end: how long it takes.
  const fs::path first = work / "lauf";
  copySchool(folder_.path(), first);
  const auto [code, lines] = runKillWorkerOnce((work / "lauf.txt").string(), "ruecksendung", "-", {first.string()});
  ASSERT_EQ(code, 0);
  int64_t duration = 1000;
  for (const std::string& l : lines)
    if (l.starts_with("dauer ")) duration = std::stoll(l.substr(6));
  ASSERT_EQ(names(first / "Stick" / "XQ-Export" / "TessaronTransfer"),
            (std::set<std::string>{"Schueler_Trans.ex1", "Verbal_Trans.ex1", "Verbal_Trans.ex3"}));
  const TreeState before = teacherState(first);
  std::mt19937 random(20261218);
  std::uniform_int_distribution<int64_t> moment(0, duration + duration / 5);
  int whole = 0;
  for (int i = 0; i < 30; ++i) {
    const int64_t at = moment(random);
    SCOPED_TRACE("killed after " + std::to_string(at) + " us");
    const fs::path dir = work / ("versuch" + std::to_string(i));
    copySchool(folder_.path(), dir);
    runKillWorkerOnce(dir.string() + ".txt", "ruecksendung", "-", {dir.string()}, at);
    useTeacherCopy(dir);
    runStartupStep(Sequence::Tessaron, "WIEDERHERSTELLEN");
    EXPECT_EQ(teacherState(dir), before);
    const fs::path target = dir / "Stick" / "XQ-Export" / "TessaronTransfer";
    for (const char* name : kReturnSetFiles) {
      if (!fs::exists(target / name)) continue;
      const fs::path open = dir / "Geoeffnet";
      fs::create_directories(open);
      fs::copy_file(target / name, open / name, fs::copy_options::overwrite_existing);
      const std::string ext = fs::path(name).extension() == ".ex3" ? ".EX3" : ".EX1";
      EXPECT_TRUE(ZUMACH_BACKUP_TSR(name, 2, ext, kPassword, open.string() + "/")) << name;
      ++whole;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  EXPECT_GT(whole, 0) << "no kill came after a file of the set was written";
}

}  // namespace
}  // namespace mv::testing
