// Several workstations on one data folder, each a process of its own (worker.h): log-ins and log-outs
// at once, again and again; a workstation killed while it works; and a run killed at each of its
// steps (SIGKILL from inside at the step, and from outside at a moment of its own), after which the
// next log-in finds every file whole and as the state key says.
#include <signal.h>

#include <chrono>
#include <random>
#include <thread>

#include "core/settings/settingsfiles.h"
#include "data/all_declarations.h"
#include "data/user_count.h"
#include "users/enciphering.h"
#include "users/registration.h"
#include "users/user_registration.h"
#include "users_fixture.h"
#include "worker.h"

namespace mv {

using platform::Usual;
namespace {

namespace fs = std::filesystem;
using platform::gui::testing::BoxScript;
using testing::folderBytes;

using testing::kEncipheredTables;
using testing::kPlainTables;

class Workstations : public testing::UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    makeTables(data_);
    reference_ = folder_.withSep() + "Vorlage/";
    fs::create_directories(reference_);
    for (const auto& e : fs::directory_iterator(data_)) fs::copy_file(e.path(), reference_ + e.path().filename().string());
    plain_ = folderBytes(reference_);
  }
  std::string report(const std::string& name) const { return folder_.withSep() + name + ".txt"; }
  std::vector<std::string> worker(const std::string& user) const { return {prog_, root_, data_, user}; }
  std::string state() const { return iniString(data_ + "MerovistaUser.INI", "Benutzer", "Datenzustand"); }
  // Every file of the data folder is whole and in the form the state key names; plain ones hold the
  // reference's bytes.
  void expectWhole(bool enciphered) const {
    const auto now = folderBytes(data_);
    EXPECT_EQ(state(), enciphered ? "verschluesselt" : "klar");
    for (size_t i = 0; i < kPlainTables.size(); ++i) {
      EXPECT_EQ(now.count(kPlainTables[i]), enciphered ? 0u : 1u) << kPlainTables[i];
      EXPECT_EQ(now.count(kEncipheredTables[i]), enciphered ? 1u : 0u) << kEncipheredTables[i];
      if (!enciphered && now.count(kPlainTables[i])) {
        EXPECT_EQ(now.at(kPlainTables[i]), plain_.at(kPlainTables[i])) << kPlainTables[i];
      }
    }
    for (const auto& [name, bytes] : now) {  // no copy of a run is left half written
      if (name.size() < 8 || name.substr(name.size() - 4) != ".TMP") continue;
      const std::string copied = name.substr(name.size() - 8, 4);
      for (const char* ours : {".DBF", ".CDX", ".FPT", ".XQA", ".SDX", ".FPX"}) EXPECT_NE(copied, ours) << name;
    }
  }
  std::string reference_;
  std::map<std::string, std::string> plain_;
};

TEST_F(Workstations, TwoAndThreeLogInAndOutAtOnceAgainAndAgain) {
  ASSERT_TRUE(ZU(kEncipher));  // the data lie enciphered, as after the last work period
  for (int workstations : {2, 3}) {
    SCOPED_TRACE(workstations);
    std::vector<std::unique_ptr<testing::WorkerGuard>> pids;
    std::vector<std::string> reports;
    for (int w = 0; w < workstations; ++w) {
      reports.push_back(report(std::to_string(workstations) + "_" + std::to_string(w)));
      auto args = worker("Lehrer" + std::to_string(w + 1));
      args.insert(args.begin(), "cycles");
      args.insert(args.end(), {reports.back(), "12", reference_});
      pids.push_back(std::make_unique<testing::WorkerGuard>(testing::startWorker(args)));
    }
    for (auto& pid : pids) EXPECT_EQ(pid->wait(), 0);
    int deciphered = 0, enciphered = 0;
    for (const std::string& r : reports) {
      const auto lines = testing::reportLines(r);
      ASSERT_FALSE(lines.empty()) << r;
      EXPECT_EQ(lines.back(), "done") << r;
      for (const std::string& line : lines) {
        deciphered += line == "decipher";
        enciphered += line == "encipher";
        EXPECT_NE(line.rfind("bad", 0), 0u) << line;
        // The boxes: others are still at work when one logs out; one found the folder busy past the
        // short wait, answered by Escape (the worker waits for the lock and tries again).
        if (line.rfind("box", 0) == 0) {
          EXPECT_TRUE(line == "box Hinweis|Verschlüsselung nicht möglich, da/noch Anwender aktiv in MEROVISTA!" ||
                      line == "box Programm-Start|Zugang zum Programm im Moment nicht möglich!/Ursache: Daten werden "
                              "gerade gelesen / geschrieben!" ||
                      line == "box MEROVISTA|Programm wird nun beendet.")
              << line;
        }
      }
    }
    // The first one in deciphered, the last one out enciphered, as often as the folder emptied.
    EXPECT_GE(deciphered, 1);
    EXPECT_EQ(deciphered, enciphered);
    EXPECT_EQ(iniInt(data_ + "MerovistaUser.INI", "Benutzer", "UserZahl", -1), 0);
    EXPECT_EQ(GETUSERANZAHL(), 0);
    DBMEROVISTAUSER_VO users(Usual(root_ + "MerovistaUser.dbf"), Usual(true), Usual(true));
    EXPECT_EQ(users.RECCOUNT(), workstations == 2 ? 2 : 3);
    for (bool more = users.GOTOP(); more && !users.EOF(); more = users.SKIP(1)) EXPECT_FALSE(users.CHECKED_IN());
    users.CLOSE();
    expectWhole(true);
  }
  ASSERT_TRUE(ZU(kDecipher));
  expectWhole(false);
}

TEST_F(Workstations, AKilledWorkstationsRegistrationIsStaleAndBlocksNobody) {
  ASSERT_TRUE(ZU(kEncipher));
  const std::string ready = folder_.withSep() + "bereit";
  auto args = worker("Lehrer2");
  args.insert(args.begin(), "stay");
  args.insert(args.end(), {report("stay"), ready});
  testing::WorkerGuard other(testing::startWorker(args));
  ASSERT_EQ(testing::waitUntilReady(ready), "angemeldet");
  EXPECT_EQ(GETUSERANZAHL(), 1);
  expectWhole(false);  // it deciphered

  EXPECT_EQ(other.kill(), 128 + SIGKILL);
  EXPECT_EQ(GETUSERANZAHL(), 0);
  EXPECT_FALSE(registrationLive("Lehrer2", data_));
  BoxScript script;
  ASSERT_TRUE(ANMELDUNG());
  EXPECT_EQ(GETUSERANZAHL(), 1);
  ABMELDUNG();  // the last one out: the dead workstation does not keep the data plain
  EXPECT_TRUE(script.shown().empty());
  expectWhole(true);
  DBMEROVISTAUSER_VO users(Usual(root_ + "MerovistaUser.dbf"), Usual(true), Usual(true));
  for (bool more = users.GOTOP(); more && !users.EOF(); more = users.SKIP(1)) EXPECT_FALSE(users.CHECKED_IN()) << users.USER();
}

// Every step of both runs, once each: the log-out's enciphering and the log-in's deciphering.
TEST_F(Workstations, ARunKilledAtAnyStepIsFinishedByTheNextLogIn) {
  registerUsersCommands();  // the start-up's data-lock test
  setLogoutBackup({});      // the backup the last one out is offered is not what these runs test
  const DataLockProvider lock = StepRegistry::instance().dataLock();
  struct Kill {
    const char* step;
    int count;
  };
  std::vector<Kill> kills = {{"RunStarted", 1}, {"RunEnding", 1}};
  for (int i = 1; i <= 5; ++i) {
    kills.push_back({"FileWritten", i});
    kills.push_back({"SourceRemoved", i});
  }
  for (bool atLogout : {true, false}) {
    for (const Kill& k : kills) {
      SCOPED_TRACE(std::string(atLogout ? "log-out " : "log-in ") + k.step + " " + std::to_string(k.count));
      if (!atLogout) {
        ASSERT_TRUE(ZU(kEncipher));
      }
      auto args = worker("Lehrer2");
      args.insert(args.begin(), atLogout ? "logout-killed" : "login-killed");
      args.insert(args.end(), {report("kill"), k.step, std::to_string(k.count)});
      EXPECT_EQ(testing::WorkerGuard(testing::startWorker(args)).wait(), 128 + SIGKILL);
      EXPECT_TRUE(runInterrupted(data_));
      EXPECT_FALSE(lock.locked(false)) << "a stopped run keeps nobody out";
      BoxScript script;
      ASSERT_TRUE(ANMELDUNG());
      EXPECT_TRUE(script.shown().empty());
      expectWhole(false);
      ABMELDUNG();
      expectWhole(true);
      ASSERT_TRUE(ZU(kDecipher));
    }
  }
}

// Killed from outside while it works on large tables, at a moment nobody chose.
TEST_F(Workstations, ARunKilledFromOutsideLeavesEveryFileWhole) {
  {
    platform::DBSERVER t(data_ + "Verbal.dbf", false);
    const std::string text(60000, 'x');
    for (int i = 0; i < 60; ++i) {
      ASSERT_TRUE(t.APPEND());
      ASSERT_TRUE(t.FIELDPUT("TEXT", Usual(text + std::to_string(i))));
    }
  }
  // The data state is written down as after any work period: a worker killed before its first step
  // (a busy machine starts it late) then leaves "klar" as it found it, not a missing key.
  ASSERT_TRUE(ZU(kEncipher));
  ASSERT_TRUE(ZU(kDecipher));
  for (const auto& e : fs::directory_iterator(data_))
    fs::copy_file(e.path(), reference_ + e.path().filename().string(), fs::copy_options::overwrite_existing);
  plain_ = folderBytes(reference_);
  std::mt19937 random(20250801);
  std::uniform_int_distribution<int> moment(100, 700);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const bool atLogout = round % 2 == 0;
    if (!atLogout) {
      ASSERT_TRUE(ZU(kEncipher));
    }
    auto args = worker("Lehrer2");
    args.insert(args.begin(), "login-logout");
    args.insert(args.end(), {report("outside")});
    testing::WorkerGuard pid(testing::startWorker(args));
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    pid.kill();
    BoxScript script;
    ASSERT_TRUE(ANMELDUNG());
    expectWhole(false);
    ABMELDUNG();
    expectWhole(true);
    ASSERT_TRUE(ZU(kDecipher));
    expectWhole(false);
  }
}

}  // namespace
}  // namespace mv
