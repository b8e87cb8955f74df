// The direct import killed: a worker runs EINLESENDIREKT (synchronising) on a copy of the school and is
// ended with SIGKILL at each step of its replacements and at 30 random moments; after the next start's
// recovery step the data folder holds its tables as they were or as the import made them, byte for
// byte, and nothing of the import's staging. Killed after the live tables were moved aside, the next
// import puts them back first and then runs through.
#include <gtest/gtest.h>

#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/directories.h"
#include "exchange/dlgimporttype.h"
#include "exchange/registration.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/paths.h"
#include "platform/table/table_settings.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/kill_trials.h"
#include "tests/support/start_step.h"
#include "users/moving.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;

// The globals of the school copied to dir, as the fixture has them for its own folder.
void useImportSchool(const fs::path& dir) {
  useSchoolCopy(dir, true);
  setMovingClockForTesting([] { return MovingMoment{2026, 3, 5, 8, 15, 0}; });
}

const RegisterKillOperation kImport("einlesendirekt", [](const std::vector<std::string>& a) {
  useImportSchool(a.at(0));
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  broker.setTestMode([](const std::string&) {});
  broker.queueDialog([](gui::DIALOGWINDOW& d) {
    dynamic_cast<gui::RADIOBUTTON*>(d.controlByName("RBDSYNC"))->CLICK();
    dynamic_cast<DLGIMPORTTYPE&>(d).oDCPSHOK().CLICK();
  });
  broker.queueReply(gui::BOXREPLYYES);  // the folder found
  for (int i = 0; i < 4; ++i) broker.queueReply(gui::BOXREPLYOKAY);
  WINSHELL shell(ShellMode::User);
  killWorkerReady();
  shell.dispatch("EINLESENDIREKT");
  platform::DBSERVER::closeAll();
  return 0;
});

// The data folder without the files that are not the import's replacement: lock files, the error log,
// and the safety copies of SAVENOTEN and SAVEKLASSEN, which are replacements of their own made first.
TreeState dataFolderState(const fs::path& dir) {
  return treeState(dir / "MRVDaten", [](const std::string& r) {
    const std::string u = platform::UPPER(r);
    return u.ends_with(".LCK") || u.ends_with(".LOCK") || u == "VOERROR.LOG" || u.starts_with("SCHUELER_") ||
           u.starts_with("KLASSEN_ALT") || (u.starts_with("KLASSEN_") && u.find("__") != std::string::npos);
  });
}

void nextStart(const fs::path& dir) {
  useImportSchool(dir);
  runStartupStep(Sequence::Merovista, "WIEDERHERSTELLEN");
  platform::DBSERVER::closeAll();
}

class KilledImport : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    MV_KILL_TRIALS_ONLY();
    pointSettingsAt(admin_);
    std::vector<AdminPupil> pupils = usualPupils();
    pupils.push_back({"2002", 200, "6b", "Zweiter", "Dora", "w", 1});
    writeAdministration(admin_, pupils, usualClasses());
    platform::DBSERVER::closeAll();
  }
  void TearDown() override {
    setMovingClockForTesting({});
    ExchangeTest::TearDown();
  }
  KillScenario scenario() {
    KillScenario s;
    s.operation = "einlesendirekt";
    s.arguments = [](const fs::path& dir) { return std::vector<std::string>{dir.string()}; };
    s.arrange = [this](const fs::path& dir) { copySchool(folder_.path(), dir); };
    s.start = nextStart;
    s.state = dataFolderState;
    // The class check after the import clears, class by class, a course of education the school
    // does not know.
    s.rewrittenAfterReplacement = {"Klassen.dbf"};
    s.check = [](const fs::path& dir) {
      std::string wrong;
      for (const char* table : {"Schueler.dbf", "Klassen.dbf", "Lehrer_Mail.dbf", "Verbal.dbf"})
        if (!fs::exists(dir / "MRVDaten" / table)) wrong += std::string(" fehlt ") + table;
      return wrong;
    };
    return s;
  }
};

TEST_F(KilledImport, TheTablesAreAsTheyWereOrAsTheImportMadeThem) {
  KillScenario s = scenario();
  s.recoveryFolders = [](const fs::path& dir) { return std::vector<std::string>{(dir / "MRVDaten").string()}; };
  s.stepTrials = 12;
  runKillTrials(s, folder_.path() / "versuche");
}

TEST_F(KilledImport, KilledAfterTheLiveTablesWentAsideTheNextImportPutsThemBackAndRuns) {
  const KillScenario s = scenario();
  const fs::path dir = folder_.path() / "versuche" / "nochmal";
  const std::string report = (folder_.path() / "bericht.txt").string();
  // The steps of a run: the moves of the last replacement (the tables) follow its journal.
  s.arrange(dir);
  const auto [code, lines] = runKillWorkerOnce(report, s.operation, "-", s.arguments(dir));
  ASSERT_EQ(code, 0);
  nextStart(dir);
  const TreeState after = dataFolderState(dir);
  std::string firstMove;
  for (const std::string& l : lines) {
    if (l.find(" Journal ") != std::string::npos) firstMove.clear();
    if (firstMove.empty() && l.find(" Zug 1") != std::string::npos) firstMove = l.substr(0, l.find(' '));
  }
  ASSERT_FALSE(firstMove.empty());
  // Killed with "Schueler.dbf" moved aside into the staging folder: the live table is missing.
  s.arrange(dir);
  const TreeState before = dataFolderState(dir);
  EXPECT_EQ(runKillWorkerOnce(report, s.operation, firstMove, s.arguments(dir)).first, 128 + SIGKILL);
  EXPECT_FALSE(fs::exists(dir / "MRVDaten" / "Schueler.dbf"));
  // The next import, without a start before it: it recovers, then imports.
  EXPECT_EQ(runKillWorkerOnce(report, s.operation, "-", s.arguments(dir)).first, 0);
  const TreeState now = dataFolderState(dir);
  EXPECT_EQ(now, after) << stateDifference(after, now);
  EXPECT_NE(now, before);
  EXPECT_EQ(s.check(dir), "");
}

}  // namespace
}  // namespace mv::testing
