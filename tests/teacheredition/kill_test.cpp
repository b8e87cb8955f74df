// Kill trials: a worker (a copy of this test program) reads the class package, or sends the return
// set, and is ended with SIGKILL at every step of the journaled swap, in the recovery, and at random
// moments. After reading, the next start (step WIEDERHERSTELLEN of the teacher edition) leaves the
// teacher's folder byte for byte as before or as after, with no staging folder; after returning, the
// data folder is byte for byte as before and the set's names on the drive hold the earlier set or the
// new one whole (each sealed file opens with the password). CTest group teacheredition_kill (skipped
// in teacheredition).
#include <sodium.h>

#include "core/shell/registry.h"
#include "core/startup/file_recovery.h"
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
  killAtTemporaries();  // the copies onto the drive among them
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
    // An earlier return set on the drive, which the new one replaces as a whole.
    const fs::path set = folder_.path() / "Stick" / "XQ-Export" / "TessaronTransfer";
    fs::create_directories(set);
    for (const char* name : kReturnSetFiles) writeFile(set / name, std::string("frueherer Satz ") + name);
  }
};

// The teacher's folder and, for each name of the set on the drive, what it holds: the plain file a
// sealed file of the new set opens to with the password, or the bytes of the earlier one.
TreeState returnState(const fs::path& dir) {
  TreeState out = teacherState(dir);
  const fs::path set = dir / "Stick" / "XQ-Export" / "TessaronTransfer";
  for (const char* name : kReturnSetFiles) {
    if (!fs::exists(set / name)) continue;
    const fs::path open = dir / "Geoeffnet";
    fs::remove_all(open);
    fs::create_directories(open);
    fs::copy_file(set / name, open / name);
    const std::string ext = fs::path(name).extension() == ".ex3" ? ".EX3" : ".EX1";
    std::string& held = out[std::string("Satz/") + name];
    if (ZUMACH_BACKUP_TSR(name, 2, ext, kPassword, open.string() + "/")) {
      for (const auto& e : fs::directory_iterator(open))
        if (e.path().filename() != name) held += e.path().filename().string() + ":" + readFile(e.path());
    } else {
      held = readFile(set / name);
    }
    fs::remove_all(open);
  }
  return out;
}

// A killed return set: the teacher's folder stays byte for byte, and the set's names on the drive
// hold the earlier set or the new one as a whole after the next start and the recovery of the set's
// folder that the school's reading of the set (and the next return set) makes first.
TEST_F(KilledReturnSet, TheDataFolderStaysAndTheDriveHoldsTheEarlierOrTheNewSetWhole) {
  KillScenario s;
  s.operation = "ruecksendung";
  s.arguments = [](const fs::path& dir) { return std::vector<std::string>{dir.string()}; };
  s.arrange = [this](const fs::path& dir) { copySchool(folder_.path(), dir); };
  s.start = [](const fs::path& dir) {
    useTeacherCopy(dir);
    runStartupStep(Sequence::Tessaron, "WIEDERHERSTELLEN");
    gui::DialogBroker& broker = gui::DialogBroker::instance();
    broker.setTestMode([](const std::string&) {});
    for (int i = 0; i < 4; ++i) broker.queueReply(gui::BOXREPLYOKAY);
    RECOVERREPLACEMENTS({returnSetFolder('E')});
    broker.clearTestMode();
    platform::DBSERVER::closeAll();
  };
  s.state = returnState;
  s.check = leftovers;
  s.recoveryFolders = [](const fs::path& dir) {
    return std::vector<std::string>{(dir / "Stick" / "XQ-Export" / "TessaronTransfer").string(),
                                    (dir / "Lehrer" / "MRVDATEN").string()};
  };
  runKillTrials(s, folder_.path() / "versuche");
}

}  // namespace
}  // namespace mv::testing
