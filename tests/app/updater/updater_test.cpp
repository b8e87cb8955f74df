// The updater merovista-update: its one argument list, the install of a signed package made with
// Python's zipfile (files replaced, backups, marker, forms version), hostile and changed packages that
// change nothing, kills during the install that the next start puts back, and its window.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProgressBar>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/updater/installer.h"
#include "app/updater/update_window.h"
#include "core/startup/single_instance.h"
#include "core/startup/startup.h"
#include "platform/gui/testing.h"
#include "platform/os/replacement.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/zip/folder_zip.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/kill_trials.h"
#include "tests/support/lock_holders.h"
#include "tests/support/temp_folder.h"
#include "tests/support/update_fixture.h"
#include "tests/support/update_package.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using platform::gui::testing::BoxScript;

// The installation below base that an update changes: program folder "prog", school 001 and the
// template school 000 in "common", the lock folder "lock"; the program folder trusts key.
void writeInstallation(const fs::path& base, const testing::UpdateKey& key) {
  const fs::path prog = base / "prog", school = base / "common/Halvoris/Merovista/001";
  testing::writeFile(prog / "Installation.ini", "[Installation]\r\nUpdateSchluessel=" + key.publicHex + "\r\n");
  testing::writeFile(prog / "merovista", "alte Programmdatei");
  testing::writeFile(prog / "bleibt.txt", "bleibt");
  testing::writeFile(school / "Merovista.ini", "[Setup]\r\n");
  testing::writeFile(school / "MRVDaten/Faecherkanon.dbf", "Kanon der Schule");
  testing::writeFile(school / "Formulare/Formulare.dbf", "Katalog der Schule");
  testing::writeFile(school / "NKK/NKK_Noten.dbf", "Noten der Schule");
  testing::writeFile(school / "Formulierungen/MRVTexte.dbf", "Texte der Schule");
  testing::writeFile(school / "Update/XQNachrichten.inf", "[XQNachrichten]\r\nID=3\r\n");
  testing::writeFile(base / "common/Halvoris/Merovista/000/MRVDaten/Beurteilung.dbf", "alte Vorlage");
  fs::create_directories(base / "lock");
}

class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = folder_.path();
    prog_ = base_ / "prog";
    school_ = base_ / "common/Halvoris/Merovista/001";
    template_ = base_ / "common/Halvoris/Merovista/000";
    key_ = testing::makeUpdateKey();
    writeInstallation(base_, key_);
    options_.keyFolder = prog_.string() + "/";
    options_.commonFolder = (base_ / "common").string() + "/";
    options_.lockFolder = (base_ / "lock").string();
    options_.lockWaitSeconds = 1;
  }
  void TearDown() override {
    updater::setInstallHookForTesting({});
    platform::setReplacementHookForTesting({});
    platform::zip::setFreeRoomForTesting({});
    updater::setRestartForTesting({});
  }
  std::string dir(const fs::path& p) const { return p.string() + "/"; }
  std::vector<std::string> arguments(const char* kind = "programm", const char* package = "mrvupdate.exe") const {
    return {"--art", kind, "--paket", dir(school_ / "Update") + package, "--update", dir(school_ / "Update"),
            "--programm", dir(prog_), "--schule", dir(school_), "--daten", dir(school_ / "MRVDaten"),
            "--formulare", dir(school_ / "Formulare"), "--vorversion", "9.0.003", "--schulnummer", "001"};
  }
  // A signed set in the update folder whose package holds these entries.
  // The program's own version is 9.2.006; the sets are newer unless a version is given.
  void signedPackage(const std::vector<std::pair<std::string, std::string>>& entries, const char* package = "mrvupdate.exe",
                     const char* versionFile = "version.inf", const char* version = "9.3.0") {
    const std::string zip = testing::pythonZip(base_, entries);
    testing::writeSignedUpdate(school_ / "Update", key_, testing::versionInf(version), {{package, zip}});
    if (std::string(versionFile) != "version.inf") fs::rename(school_ / "Update/version.inf", school_ / "Update" / versionFile);
  }
  const std::vector<std::pair<std::string, std::string>> kProgramPackage = {
      {"Programm/merovista", "neue Programmdatei"},
      {"Programm/hilfe/neu.txt", "neu"},
      {"Lieferung/MRVDaten/Faecherkanon.dbf", "gelieferter Kanon"},
      {"Lieferung/Formulare/Formulare.dbf", "gelieferter Katalog"},
      {"Vorlage/MRVDaten/Beurteilung.dbf", "neue Vorlage"}};
  platform::Status install() {
    auto parsed = updater::parseArguments(arguments());
    EXPECT_TRUE(parsed);
    return updater::installUpdate(*parsed, options_);
  }
  // The updater's restarts from now on, noted in restarted_ (the program, then its arguments).
  void noteRestarts() {
    restarted_.clear();
    updater::setRestartForTesting([this](const std::string& program, const std::vector<std::string>& a) {
      restarted_.push_back(program);
      restarted_.insert(restarted_.end(), a.begin(), a.end());
      return platform::Status::ok();
    });
  }
  // A whole install whose replacement's moves are counted; the number of its last move.
  int installCountingMoves() {
    int last = 0;
    platform::setReplacementHookForTesting([&last](std::string_view step, int n) {
      if (step == "Zug") last = n;
      return true;
    });
    EXPECT_TRUE(install());
    platform::setReplacementHookForTesting({});
    return last;
  }
  testing::TreeState everything() {
    return testing::treeState(base_, [](const std::string& name) { return name.rfind("lock", 0) == 0; });
  }
  // Everything but the update folder, which a refused set leaves emptied.
  testing::TreeState allButTheUpdateFolder() {
    return testing::treeState(base_, [](const std::string& name) {
      return name.rfind("lock", 0) == 0 || name.rfind("common/Halvoris/Merovista/001/Update", 0) == 0;
    });
  }

  testing::TempFolder folder_;
  fs::path base_, prog_, school_, template_;
  testing::UpdateKey key_;
  updater::Options options_;
  std::vector<std::string> restarted_;
};

TEST_F(Updater, ArgumentListIsTheOneForm) {
  struct Case {
    std::vector<std::string> list;
    const char* failure;  // "" parses
  };
  const Case cases[] = {
      {{"--art", "programm", "--paket", "/u/p", "--update", "/u/", "--programm", "/p/", "--schule", "/s/"}, ""},
      {{"--art", "programm", "--paket", "/u/p", "--update", "/u/", "--programm", "/p/"}, "Das Argument \"--schule\" fehlt."},
      {{"/S:001", "/B:01", "/XQADMIN"}, "Das Argument \"/S:001\" ist unbekannt."},
      {{"--art", "programm", "--art", "formulare"}, "Das Argument \"--art\" steht zweimal."},
      {{"--art"}, "Dem Argument \"--art\" fehlt sein Wert."},
  };
  for (const Case& c : cases) {
    auto parsed = updater::parseArguments(c.list);
    if (*c.failure) {
      ASSERT_FALSE(parsed) << c.failure;
      EXPECT_EQ(parsed.status().message(), c.failure);
    } else {
      ASSERT_TRUE(parsed) << parsed.status().message();
      EXPECT_EQ(parsed->kind, "programm");
      EXPECT_EQ(parsed->school, "/s/");
      EXPECT_EQ(parsed->schoolNumber, "");
    }
  }
}

TEST_F(Updater, ProgramPackageInstallsWithBackupsAndMarker) {
  // The delivery folder is the school root here, so the readme the package delivers for the update
  // folder lands in it.
  testing::writeFile(school_ / "Update/BitteLesen.txt", "alte Hinweise");
  auto entries = kProgramPackage;
  entries.push_back({"Lieferung/Update/BitteLesen.txt", "neue Hinweise"});
  signedPackage(entries);
  const platform::Status done = install();
  ASSERT_TRUE(done) << done.message();
  EXPECT_EQ(testing::readFile(prog_ / "merovista"), "neue Programmdatei");
  EXPECT_EQ(testing::readFile(prog_ / "hilfe/neu.txt"), "neu");
  EXPECT_EQ(testing::readFile(prog_ / "bleibt.txt"), "bleibt");
  EXPECT_EQ(testing::readFile(school_ / "MRVDaten/Faecherkanon.dbf"), "gelieferter Kanon");
  EXPECT_EQ(testing::readFile(school_ / "Formulare/Formulare.dbf"), "gelieferter Katalog");
  EXPECT_EQ(testing::readFile(template_ / "MRVDaten/Beurteilung.dbf"), "neue Vorlage");
  // The school's tables as they were, for the data update at the next administrator start.
  EXPECT_EQ(testing::readFile(school_ / "MRVDaten/MRV_Bkp_Faecherkanon.dbf"), "Kanon der Schule");
  EXPECT_EQ(testing::readFile(school_ / "Formulare/MRV_Bkp_Formulare.dbf"), "Katalog der Schule");
  EXPECT_EQ(testing::readFile(school_ / "NKK/MRV_Bkp_NKK_Noten.dbf"), "Noten der Schule");
  EXPECT_EQ(testing::readFile(school_ / "MRV_Bkp_Formulierungen/MRVTexte.dbf"), "Texte der Schule");
  EXPECT_FALSE(fs::exists(school_ / "Formulare/MRV_Bkp_Beiblaetter.dbf"));
  EXPECT_EQ(testing::readFile(school_ / "MRV_6_7_8_Update.ini"), "[Update]\r\nVorversion=9.0.003\r\n");
  // The set is gone from the update folder, the news file and the delivered readme stay; nothing of the
  // install is left.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(school_ / "Update")) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"BitteLesen.txt", "XQNachrichten.inf"}));
  EXPECT_EQ(testing::readFile(school_ / "Update/BitteLesen.txt"), "neue Hinweise");
  EXPECT_FALSE(fs::exists(school_ / "Update.laeuft"));
  for (const auto& e : fs::recursive_directory_iterator(base_))
    EXPECT_EQ(e.path().filename().string().rfind(".mv", 0), std::string::npos) << e.path();
}

TEST_F(Updater, FormsPackageSetsTheFormVersion) {
  ASSERT_TRUE(platform::DBSERVER::DBCREATE((school_ / "FormularVersion.DBF").string(), {{"FVERSION", 'C', 10, 0, ""}}));
  {
    platform::DBSERVER t((school_ / "FormularVersion.DBF").string(), false);
    ASSERT_TRUE(t.APPEND());
    ASSERT_TRUE(t.FIELDPUT("FVERSION", platform::Usual("3.0.001")));
    t.CLOSE();
  }
  signedPackage({{"Formulare/Zeugnis_neu.frm", "neues Formular"}}, "mrvformulareupdate.exe", "Formularversion.inf");
  auto parsed = updater::parseArguments(arguments("formulare", "mrvformulareupdate.exe"));
  ASSERT_TRUE(parsed);
  const platform::Status done = updater::installUpdate(*parsed, options_);
  ASSERT_TRUE(done) << done.message();
  EXPECT_EQ(testing::readFile(school_ / "Formulare/Zeugnis_neu.frm"), "neues Formular");
  EXPECT_EQ(testing::readFile(school_ / "Formulare/Formulare.dbf"), "Katalog der Schule");
  platform::DBSERVER t((school_ / "FormularVersion.DBF").string(), true, true);
  ASSERT_TRUE(t.USED());
  EXPECT_EQ(t.RECCOUNT(), 1);
  EXPECT_EQ(platform::ALLTRIM(t.FIELDGET("FVERSION").asString()), "9.3.0");
  EXPECT_FALSE(fs::exists(school_ / "MRV_6_7_8_Update.ini"));
}

// Packages that must change nothing: unsafe names, links, case twins, too large, an unexpected top
// folder, a changed byte.
TEST_F(Updater, HostilePackagesChangeNothing) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* reasonPart;
  };
  const Case cases[] = {
      {"dotdot", {{"Programm/../x", "x"}}, ".."},
      {"absolute", {{"/x", "x"}}, "/x"},
      {"link", {{"Programm/merovista", "->/etc/passwd"}}, "merovista"},
      {"case twins", {{"Programm/a.txt", "a"}, {"Programm/A.txt", "b"}}, "txt"},
      {"unexpected top", {{"Fremd/x.txt", "x"}}, "Fremd"},
      {"file at top", {{"x.txt", "x"}}, "x.txt"},
  };
  for (const Case& c : cases) {
    signedPackage(c.entries);
    const auto before = everything();
    const platform::Status done = install();
    ASSERT_FALSE(done) << c.what;
    EXPECT_NE(done.message().find(c.reasonPart), std::string::npos) << c.what << ": " << done.message();
    EXPECT_EQ(testing::stateDifference(before, everything()), "") << c.what;
  }
  // More than the free room.
  signedPackage(kProgramPackage);
  platform::zip::setFreeRoomForTesting([](const fs::path&) { return uint64_t(10); });
  auto before = everything();
  EXPECT_FALSE(install());
  EXPECT_EQ(testing::stateDifference(before, everything()), "");
  platform::zip::setFreeRoomForTesting({});
  // One byte of the package changed after signing.
  std::string bytes = testing::readFile(school_ / "Update/mrvupdate.exe");
  bytes[bytes.size() / 2] ^= 0x01;
  testing::writeFile(school_ / "Update/mrvupdate.exe", bytes);
  before = everything();
  const platform::Status changed = install();
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.message().rfind("Das Update ist unvollständig oder nicht echt.", 0), 0u) << changed.message();
  EXPECT_EQ(testing::stateDifference(before, everything()), "");
}

// Killed after the package is staged and after each move, the next start (the updater's recovery, which
// runs before anything else) leaves every folder byte-equal to before.
TEST_F(Updater, KilledDuringTheInstallLeavesEverythingAsBefore) {
  signedPackage(kProgramPackage);
  const auto before = everything();
  std::vector<std::string> points = {"entpackt", "Journal"};
  for (int n = 1; n <= 9; ++n) points.push_back("Zug " + std::to_string(n));
  for (const std::string& point : points) {
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      updater::setInstallHookForTesting([point](const std::string& at) {
        if (at == point) ::kill(::getpid(), SIGKILL);
      });
      platform::setReplacementHookForTesting([point](std::string_view step, int n) {
        const std::string at = step == "Zug" ? "Zug " + std::to_string(n) : std::string(step);
        if (at == point) ::kill(::getpid(), SIGKILL);
        return true;
      });
      _exit(install() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << point;
    auto parsed = updater::parseArguments(arguments());
    ASSERT_TRUE(parsed);
    updater::recoverInterruptedInstall(*parsed, options_);
    EXPECT_EQ(testing::stateDifference(before, everything()), "") << "killed at " << point;
  }
  // Then the install runs whole.
  ASSERT_TRUE(install());
  EXPECT_EQ(testing::readFile(prog_ / "merovista"), "neue Programmdatei");
}

// Runs fn in a child process; true when the child was killed (fn raises SIGKILL at its point).
bool killedInChild(const std::function<void()>& fn) {
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    fn();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The folder tree put back to a state of treeState (folders and files; the lock folder stays).
void restoreTree(const fs::path& base, const testing::TreeState& state) {
  for (const auto& e : fs::directory_iterator(base))
    if (e.path().filename() != "lock") fs::remove_all(e.path());
  for (const auto& [name, bytes] : state) {
    if (bytes == "<folder>") fs::create_directories(base / name);
    else testing::writeFile(base / name, bytes);
  }
}

// Kills this process at a step of the replacement ("Zug 3", "Erledigt 0").
void killAtReplacementStep(const std::string& point) {
  platform::setReplacementHookForTesting([point](std::string_view step, int n) {
    if (std::string(step) + " " + std::to_string(n) == point) ::kill(::getpid(), SIGKILL);
    return true;
  });
}

// The install killed before its done mark (after its first and its last move) and after it; then its
// recovery killed at each of its steps (every move put back, the undone mark, every removal of its
// clean-up), and the next recovery at the same step again; the recovery after that leaves every
// folder as before the install, or as after it once the done mark was written, and nothing of ours.
TEST_F(Updater, ARecoveryKilledAtEachStepTwiceInARowKeepsEveryFile) {
  signedPackage(kProgramPackage);
  const auto before = everything();
  const int lastMove = installCountingMoves();
  const auto after = everything();
  restoreTree(base_, before);
  ASSERT_EQ(testing::stateDifference(before, everything()), "");
  auto parsed = updater::parseArguments(arguments());
  ASSERT_TRUE(parsed);
  const auto killAt = killAtReplacementStep;
  // The recovery's k-th step (any kind) kills it.
  auto recoveryKilledAt = [&](int k) {
    return killedInChild([&, k] {
      int seen = 0;
      platform::setReplacementHookForTesting([&seen, k](std::string_view, int) {
        if (++seen == k) ::kill(::getpid(), SIGKILL);
        return true;
      });
      updater::recoverInterruptedInstall(*parsed, options_);
    });
  };
  int trials = 0;
  for (const std::string& point : {std::string("Zug 1"), "Zug " + std::to_string(lastMove), std::string("Erledigt 0")}) {
    // The recovery's steps after this kill.
    restoreTree(base_, before);
    ASSERT_TRUE(killedInChild([&] {
      killAt(point);
      install();
    })) << point;
    int steps = 0;
    platform::setReplacementHookForTesting([&steps](std::string_view, int) { return ++steps, true; });
    updater::recoverInterruptedInstall(*parsed, options_);
    platform::setReplacementHookForTesting({});
    ASSERT_GT(steps, 2) << point;
    for (int k = 1; k <= steps; ++k) {
      SCOPED_TRACE(point + ", the recovery killed twice at its step " + std::to_string(k));
      restoreTree(base_, before);
      ASSERT_TRUE(killedInChild([&] {
        killAt(point);
        install();
      }));
      EXPECT_TRUE(recoveryKilledAt(k));
      recoveryKilledAt(k);
      updater::recoverInterruptedInstall(*parsed, options_);
      const auto now = everything();
      EXPECT_EQ(testing::stateDifference(point == "Erledigt 0" ? after : before, now), "");
      EXPECT_EQ(testing::leftoversOfOurs(base_), "");
      ++trials;
    }
  }
  EXPECT_GT(trials, 30);
}

// The install as a kill worker runs it: the folders of the fixture below dir (see killArrange).
updater::Arguments killArguments(const fs::path& dir) {
  const fs::path school = dir / "common/Halvoris/Merovista/001";
  auto d = [](const fs::path& p) { return p.string() + "/"; };
  auto parsed = updater::parseArguments(
      {"--art", "programm", "--paket", d(school / "Update") + "mrvupdate.exe", "--update", d(school / "Update"), "--programm",
       d(dir / "prog"), "--schule", d(school), "--daten", d(school / "MRVDaten"), "--formulare", d(school / "Formulare"),
       "--vorversion", "9.0.003", "--schulnummer", "001"});
  return *parsed;
}
updater::Options killOptions(const fs::path& dir) {
  updater::Options o;
  o.keyFolder = (dir / "prog").string() + "/";
  o.commonFolder = (dir / "common").string() + "/";
  o.lockFolder = (dir / "lock").string();
  o.lockWaitSeconds = 30;
  return o;
}

testing::RegisterKillOperation kInstallWorker("update_installieren", [](const std::vector<std::string>& a) {
  const fs::path dir = a.at(0);
  testing::killWorkerReady();
  return updater::installUpdate(killArguments(dir), killOptions(dir)) ? 0 : 1;
});

// The install killed at each step of its replacement, its recovery killed at each of its steps twice
// in a row, and 40 kills at random moments: after the next start (the updater's recovery) every folder
// is as before or as after the install, the set is there only while the install is undone, and
// nothing of ours is left ("Update.laeuft" included).
TEST(KilledUpdate, EveryFolderIsAsBeforeOrAfterAndNothingOfOursIsLeft) {
  MV_KILL_TRIALS_ONLY();
  testing::TempFolder work;
  const testing::UpdateKey key = testing::makeUpdateKey();
  const std::string zip = testing::pythonZip(work.path(), {{"Programm/merovista", "neue Programmdatei"},
                                                           {"Programm/hilfe/neu.txt", "neu"},
                                                           {"Lieferung/MRVDaten/Faecherkanon.dbf", "gelieferter Kanon"},
                                                           {"Lieferung/MRVDaten/Faecherkanon.cdx", "gelieferter Index"},
                                                           {"Lieferung/Formulare/Formulare.dbf", "gelieferter Katalog"},
                                                           {"Vorlage/MRVDaten/Beurteilung.dbf", "neue Vorlage"}});
  testing::KillScenario s;
  s.operation = "update_installieren";
  s.arguments = [](const fs::path& dir) { return std::vector<std::string>{dir.string()}; };
  s.arrange = [&](const fs::path& dir) {
    fs::remove_all(dir);
    writeInstallation(dir, key);
    const fs::path school = dir / "common/Halvoris/Merovista/001";
    testing::writeFile(dir / "prog/hilfe.txt", "Hilfe");
    testing::writeFile(school / "MRVDaten/Faecherkanon.cdx", "Index der Schule");
    testing::writeSignedUpdate(school / "Update", key, testing::versionInf("9.3.0"), {{"mrvupdate.exe", zip}});
  };
  s.start = [](const fs::path& dir) { updater::recoverInterruptedInstall(killArguments(dir), killOptions(dir)); };
  s.state = [](const fs::path& dir) {
    return testing::treeState(dir, [](const std::string& name) { return name.rfind("lock", 0) == 0; });
  };
  s.recoveryFolders = [](const fs::path& dir) {
    std::vector<std::string> out;
    for (const fs::path& f : updater::installFolders(killArguments(dir), killOptions(dir))) out.push_back(f.string());
    return out;
  };
  s.check = [](const fs::path& dir) -> std::string {
    // A finished install leaves no set behind to run again.
    const fs::path update = dir / "common/Halvoris/Merovista/001/Update";
    const bool installed = testing::readFile(dir / "prog/merovista") == "neue Programmdatei";
    if (installed && fs::exists(update / "mrvupdate.exe")) return "the set is left after the install";
    if (!installed && !fs::exists(update / "mrvupdate.exe")) return "the set is gone without the install";
    return "";
  };
  s.randomTrials = 40;
  testing::runKillTrials(s, work.path() / "versuche");
}

// The window as merovista-update shows it: progress, then the box; the program starts again.
TEST_F(Updater, WindowSaysTheOutcomeAndStartsTheProgramAgain) {
  signedPackage(kProgramPackage);
  std::vector<std::string> restarted;
  updater::setRestartForTesting([&](const std::string& program, const std::vector<std::string>& a) {
    restarted.push_back(program);
    restarted.insert(restarted.end(), a.begin(), a.end());
    return platform::Status::ok();
  });
  {
    BoxScript script;
    script.reply(platform::gui::BOXREPLYOKAY);
    const int code = updater::runUpdater(arguments(), options_, [](updater::UpdateWindow& w) {
      EXPECT_EQ(w.bar()->value(), 100);
      EXPECT_TRUE(testing::saveScreenshot(&w, "updater"));
    });
    EXPECT_EQ(code, 0);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text.toStdString(), "Das Update wurde installiert.");
    EXPECT_EQ(script.shown()[0].caption.toStdString(), "Merovista-Update");
  }
  EXPECT_EQ(restarted, (std::vector<std::string>{dir(prog_) + "merovista", "/S:001"}));
  // Nothing waits any more: the updater says why and starts nothing.
  restarted.clear();
  BoxScript script;
  script.reply(platform::gui::BOXREPLYOKAY);
  EXPECT_EQ(updater::runUpdater(arguments(), options_), 1);
  ASSERT_EQ(script.shown().size(), 1u);
  const std::string text = script.shown()[0].text.toStdString();
  EXPECT_EQ(text.rfind("Das Update konnte nicht installiert werden:\r\n", 0), 0u) << text;
  EXPECT_TRUE(text.ends_with("\r\nDie bisherigen Dateien sind unverändert.")) << text;
  EXPECT_TRUE(restarted.empty());
}

// The sets an update folder can hold, through merovista-update as the program starts it: only the newer
// genuine set installs; every other changes nothing but the update folder and says why in its box. The
// program's own version (9.2.006) is the installed one, whatever the arguments or the folder say.
TEST_F(Updater, OnlyANewerGenuineSetInstalls) {
  EXPECT_EQ(std::string(kProgramVersion), "9.2.006");
  struct Case {
    const char* what;
    const char* version;
    bool sign;
    const char* box;  // the reason line of the updater's box; "" installs
    bool emptied;     // the set is gone from the update folder afterwards
  };
  const Case cases[] = {
      {"older signed", "8.0.000", true,
       "Das Update (Version 8.0.000) ist nicht neuer als die installierte Version 9.2.006 und wird nicht übernommen.", true},
      {"same version", "9.2.006", true,
       "Das Update (Version 9.2.006) ist nicht neuer als die installierte Version 9.2.006 und wird nicht übernommen.", true},
      {"newer unsigned", "9.3.0", false, "Das Update ist unvollständig oder nicht echt.", false},
      {"newer signed", "9.3.0", true, "", true},
  };
  updater::setRestartForTesting([](const std::string&, const std::vector<std::string>&) { return platform::Status::ok(); });
  for (const Case& c : cases) {
    fs::remove_all(school_ / "Update");
    testing::writeFile(school_ / "Update/XQNachrichten.inf", "[XQNachrichten]\r\nID=3\r\n");
    signedPackage(kProgramPackage, "mrvupdate.exe", "version.inf", c.version);
    if (!c.sign) fs::remove(school_ / "Update/Update.sha256.sig");
    const auto before = allButTheUpdateFolder();
    BoxScript script;
    script.reply(platform::gui::BOXREPLYOKAY);
    const int code = updater::runUpdater(arguments(), options_);
    ASSERT_EQ(script.shown().size(), 1u) << c.what;
    const std::string text = script.shown()[0].text.toStdString();
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(school_ / "Update")) left.push_back(e.path().filename().string());
    if (*c.box) {
      EXPECT_EQ(code, 1) << c.what;
      EXPECT_EQ(text.rfind(std::string("Das Update konnte nicht installiert werden:\r\n") + c.box, 0), 0u) << c.what << ": " << text;
      EXPECT_EQ(testing::stateDifference(before, allButTheUpdateFolder()),
                "")
          << c.what;
      EXPECT_EQ(testing::readFile(prog_ / "merovista"), "alte Programmdatei") << c.what;
    } else {
      EXPECT_EQ(code, 0) << c.what;
      EXPECT_EQ(text, "Das Update wurde installiert.");
      EXPECT_EQ(testing::readFile(prog_ / "merovista"), "neue Programmdatei");
    }
    if (c.emptied) EXPECT_EQ(left, (std::vector<std::string>{"XQNachrichten.inf"})) << c.what;
    else EXPECT_GT(left.size(), 1u) << c.what;
  }
}

// A package swapped in the update folder after the set was copied and checked never reaches a folder:
// the install unpacks the checked copy. Swapped before the updater runs (after the start gate's check),
// the updater's own check refuses it and nothing changes.
TEST_F(Updater, APackageSwappedAfterTheCheckIsNeverUnpacked) {
  const std::string hostile = testing::pythonZip(base_, {{"Programm/merovista", "fremde Programmdatei"}});
  signedPackage(kProgramPackage);
  updater::setInstallHookForTesting([&](const std::string& at) {
    if (at == "geprueft") testing::writeFile(school_ / "Update/mrvupdate.exe", hostile);
  });
  const platform::Status done = install();
  ASSERT_TRUE(done) << done.message();
  EXPECT_EQ(testing::readFile(prog_ / "merovista"), "neue Programmdatei");
  updater::setInstallHookForTesting({});

  signedPackage(kProgramPackage);
  testing::writeFile(prog_ / "merovista", "alte Programmdatei");
  testing::writeFile(school_ / "Update/mrvupdate.exe", hostile);
  const auto before = everything();
  const platform::Status refused = install();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.message().rfind("Das Update ist unvollständig oder nicht echt.", 0), 0u) << refused.message();
  EXPECT_EQ(testing::stateDifference(before, everything()), "");
}

// Every file of a set as a second process puts it into the update folder: each (path, bytes) pair is
// written beside its path and renamed over it when the test says so. The child makes system calls
// only (the test program may run threads).
class SwappingProcess {
 public:
  explicit SwappingProcess(std::vector<std::pair<std::string, std::string>> files) : files_(std::move(files)) {
    for (auto& [path, bytes] : files_) temps_.push_back(path + ".tausch");
    int go[2], done[2];
    if (::pipe(go) != 0 || ::pipe(done) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(go[1]);
      ::close(done[0]);
      char byte = 0;
      while (::read(go[0], &byte, 1) == 1) {
        for (size_t i = 0; i < files_.size(); ++i) {
          const int fd = ::open(temps_[i].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          if (fd < 0) ::_exit(2);
          const std::string& bytes = files_[i].second;
          if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) ::_exit(3);
          ::close(fd);
          if (::rename(temps_[i].c_str(), files_[i].first.c_str()) != 0) ::_exit(4);
        }
        if (::write(done[1], "x", 1) != 1) ::_exit(5);
      }
      ::_exit(0);
    }
    ::close(go[0]);
    ::close(done[1]);
    go_ = go[1];
    done_ = done[0];
  }
  ~SwappingProcess() {
    if (go_ >= 0) ::close(go_);
    if (done_ >= 0) ::close(done_);
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
  }
  // The swap made by the other process; true once every file is in place.
  bool swapNow() {
    char byte = 0;
    return ::write(go_, "x", 1) == 1 && ::read(done_, &byte, 1) == 1;
  }

 private:
  std::vector<std::pair<std::string, std::string>> files_;
  std::vector<std::string> temps_;
  pid_t child_ = -1;
  int go_ = -1, done_ = -1;
};

// Each file of the set is read once: whatever replaces a file after its check, in the update folder
// (an older genuine set whole, an unsigned package) or in any staging folder of ours, by this process
// at the hook or by a second process, is never installed; the checked set is.
TEST_F(Updater, NoFileIsReadAgainAfterItsCheck) {
  const std::string hostile = testing::pythonZip(base_, {{"Programm/merovista", "fremde Programmdatei"}});
  const fs::path older = base_ / "aelter";
  testing::writeSignedUpdate(older, key_, testing::versionInf("8.0.000"),
                             {{"mrvupdate.exe", testing::pythonZip(base_, {{"Programm/merovista", "alte Version"}})}});
  const fs::path update = school_ / "Update";
  struct Case {
    const char* what;
    bool secondProcess;
    bool olderSet;  // else the hostile package alone
  };
  const Case cases[] = {{"an older genuine set, at the hook", false, true},
                        {"an unsigned package, at the hook", false, false},
                        {"an older genuine set, by a second process", true, true},
                        {"an unsigned package, by a second process", true, false}};
  updater::setRestartForTesting([](const std::string&, const std::vector<std::string>&) { return platform::Status::ok(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::writeFile(prog_ / "merovista", "alte Programmdatei");
    fs::remove_all(update);
    signedPackage(kProgramPackage);
    std::vector<std::pair<std::string, std::string>> swapped;
    if (c.olderSet) {
      for (const char* f : {"version.inf", "filelist.inf", "mrvupdate.exe", "Update.sha256", "Update.sha256.sig"})
        swapped.emplace_back((update / f).string(), testing::readFile(older / f));
    } else {
      swapped.emplace_back((update / "mrvupdate.exe").string(), hostile);
    }
    SwappingProcess other(c.secondProcess ? swapped : std::vector<std::pair<std::string, std::string>>{});
    int swaps = 0;
    updater::setInstallHookForTesting([&](const std::string& at) {
      if (at != "geprueft") return;
      ++swaps;
      if (c.secondProcess) {
        EXPECT_TRUE(other.swapNow());
        return;
      }
      for (const auto& [path, bytes] : swapped) testing::writeFile(path, bytes);
      // Whatever lies in a staging folder of ours is swapped as well.
      for (const auto& e : fs::recursive_directory_iterator(school_))
        if (e.is_regular_file() && e.path().string().find(".mvstage-") != std::string::npos)
          testing::writeFile(e.path(), hostile);
    });
    BoxScript script;
    script.reply(platform::gui::BOXREPLYOKAY);
    EXPECT_EQ(updater::runUpdater(arguments(), options_), 0);
    updater::setInstallHookForTesting({});
    EXPECT_EQ(swaps, 1);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text.toStdString(), "Das Update wurde installiert.");
    EXPECT_EQ(testing::readFile(prog_ / "merovista"), "neue Programmdatei");
    EXPECT_EQ(testing::readFile(prog_ / "hilfe/neu.txt"), "neu");
  }
}

// A program killed after making its lock file and before writing into it leaves the file empty: the
// updater takes the lock over and installs. A running program blocks it, whatever its file says.
TEST_F(Updater, AnEmptyLockFileOfAKilledProgramBlocksNoInstallARunningProgramDoes) {
  std::string file;
  {
    auto probe = SingleInstance::acquire("Merovista", options_.lockFolder);
    ASSERT_TRUE(probe);
    file = probe->lockFile();
  }
  ASSERT_TRUE(testing::killedHolderLeavesEmptyLockFile(file));
  updater::setRestartForTesting([](const std::string&, const std::vector<std::string>&) { return platform::Status::ok(); });
  signedPackage(kProgramPackage);
  {
    BoxScript script;
    script.reply(platform::gui::BOXREPLYOKAY);
    EXPECT_EQ(updater::runUpdater(arguments(), options_), 0);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text.toStdString(), "Das Update wurde installiert.");
  }
  EXPECT_EQ(testing::readFile(prog_ / "merovista"), "neue Programmdatei");

  testing::writeFile(prog_ / "merovista", "alte Programmdatei");
  signedPackage(kProgramPackage);
  testing::LiveLockHolder running(file);
  ASSERT_TRUE(running.holds());
  BoxScript script;
  script.reply(platform::gui::BOXREPLYOKAY);
  EXPECT_EQ(updater::runUpdater(arguments(), options_), 1);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(),
            "Das Update konnte nicht installiert werden:\r\nDas Programm läuft noch; bitte beenden Sie es und starten Sie "
            "das Update erneut.\r\nDie bisherigen Dateien sind unverändert.");
  EXPECT_EQ(testing::readFile(prog_ / "merovista"), "alte Programmdatei");
  EXPECT_TRUE(fs::exists(school_ / "Update/mrvupdate.exe"));
}

// The updater killed after its last move (the set moved aside, the install not yet done) and after its
// done mark: its next run recovers before it looks at its arguments, so nothing of the killed run is
// left (journal, staging folders, "Update.laeuft") and every folder is whole, installed once.
TEST_F(Updater, AKilledUpdatersNextRunRecoversFirst) {
  signedPackage(kProgramPackage);
  const auto before = everything();
  const int lastMove = installCountingMoves();
  const auto after = everything();
  updater::setRestartForTesting([](const std::string&, const std::vector<std::string>&) { return platform::Status::ok(); });
  for (const std::string& point : {"Zug " + std::to_string(lastMove), std::string("Erledigt 0")}) {
    SCOPED_TRACE(point);
    restoreTree(base_, before);
    ASSERT_TRUE(killedInChild([&] {
      killAtReplacementStep(point);
      install();
    }));
    ASSERT_TRUE(fs::exists(school_ / "Update.laeuft"));
    BoxScript script;
    script.reply(platform::gui::BOXREPLYOKAY);
    updater::runUpdater(arguments(), options_);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(testing::leftoversOfOurs(base_), "");
    EXPECT_FALSE(fs::exists(school_ / "Update.laeuft"));
    EXPECT_EQ(testing::stateDifference(after, everything()), "");
  }
}

// The program starts again with the arguments it was started with, each given as --neustart; without
// them as before with the school number.
TEST_F(Updater, TheRestartTakesTheProgramsOwnArguments) {
  struct Case {
    std::vector<std::string> extra;
    std::vector<std::string> restarted;
  };
  const Case cases[] = {
      {{"--neustart", "/Admin"}, {"/Admin"}},
      {{"--neustart", "/Admin", "--neustart", "/S:002", "--neustart", "/B:Demo Schule"}, {"/Admin", "/S:002", "/B:Demo Schule"}},
      {{}, {"/S:001"}},
  };
  for (const Case& c : cases) {
    signedPackage(kProgramPackage);
    std::vector<std::string> list = arguments();
    list.insert(list.end(), c.extra.begin(), c.extra.end());
    noteRestarts();
    BoxScript script;
    script.reply(platform::gui::BOXREPLYOKAY);
    EXPECT_EQ(updater::runUpdater(list, options_), 0);
    std::vector<std::string> expected = {dir(prog_) + "merovista"};
    expected.insert(expected.end(), c.restarted.begin(), c.restarted.end());
    EXPECT_EQ(restarted_, expected);
  }
  // A teacher-edition set restarts the stick's start file.
  signedPackage({{"Programm/Tessaron.EXE", "neu"}}, "tsrupdate.exe", "version.inf", "9.3.0");
  testing::writeFile(prog_ / "Tessaron.sh", "#!/bin/sh\n");
  noteRestarts();
  std::vector<std::string> list = arguments("tessaron", "tsrupdate.exe");
  list.insert(list.end(), {"--neustart", "/X"});
  BoxScript script;
  script.reply(platform::gui::BOXREPLYOKAY);
  EXPECT_EQ(updater::runUpdater(list, options_), 0);
  EXPECT_EQ(restarted_, (std::vector<std::string>{(prog_ / "Tessaron.sh").string(), "/X"}));
  EXPECT_EQ(testing::readFile(prog_ / "Tessaron.EXE"), "neu");
}

// The forms set against the school's installed forms version, the teacher edition's against the
// program's own: each is refused when not newer.
TEST_F(Updater, FormsAndTeacherSetsAreComparedWithTheirOwnVersion) {
  ASSERT_TRUE(platform::DBSERVER::DBCREATE((school_ / "FormularVersion.DBF").string(), {{"FVERSION", 'C', 10, 0, ""}}));
  {
    platform::DBSERVER t((school_ / "FormularVersion.DBF").string(), false);
    ASSERT_TRUE(t.APPEND());
    ASSERT_TRUE(t.FIELDPUT("FVERSION", platform::Usual("3.0.010")));
    t.CLOSE();
  }
  struct Case {
    const char* kind;
    const char* package;
    const char* versionFile;
    const char* version;
    const char* failure;  // "" installs
  };
  const Case cases[] = {
      {"formulare", "mrvformulareupdate.exe", "Formularversion.inf", "3.0.009",
       "Das Update (Version 3.0.009) ist nicht neuer als die installierte Version 3.0.010 und wird nicht übernommen."},
      {"formulare", "mrvformulareupdate.exe", "Formularversion.inf", "3.0.011", ""},
      {"tessaron", "tsrupdate.exe", "version.inf", "9.2.005",
       "Das Update (Version 9.2.005) ist nicht neuer als die installierte Version 9.2.006 und wird nicht übernommen."},
  };
  for (const Case& c : cases) {
    const bool forms = std::string(c.kind) == "formulare";
    signedPackage({{forms ? "Formulare/neu.frm" : "Programm/tessaron", "neu"}}, c.package, c.versionFile, c.version);
    auto parsed = updater::parseArguments(arguments(c.kind, c.package));
    ASSERT_TRUE(parsed);
    const platform::Status done = updater::installUpdate(*parsed, options_);
    if (*c.failure) {
      ASSERT_FALSE(done) << c.version;
      EXPECT_EQ(done.message(), c.failure);
      EXPECT_FALSE(fs::exists(school_ / "Update" / c.package)) << c.version;
    } else {
      ASSERT_TRUE(done) << done.message();
    }
  }
  EXPECT_EQ(testing::readFile(school_ / "Formulare/neu.frm"), "neu");
  EXPECT_FALSE(fs::exists(prog_ / "tessaron"));
}

// Among the kill trials, a refused older set: it stops before the first kill point and the next start
// finds every folder as before; the update folder holds no set.
TEST_F(Updater, KillTrialsWithARefusedOlderSet) {
  for (const char* point : {"geprueft", "entpackt"}) {
    signedPackage(kProgramPackage, "mrvupdate.exe", "version.inf", "8.0.000");
    const auto before = allButTheUpdateFolder();
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      updater::setInstallHookForTesting([point](const std::string& at) {
        if (at == point) ::kill(::getpid(), SIGKILL);
      });
      _exit(install() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << point;
    EXPECT_EQ(WEXITSTATUS(status), 1) << point;
    auto parsed = updater::parseArguments(arguments());
    ASSERT_TRUE(parsed);
    updater::recoverInterruptedInstall(*parsed, options_);
    EXPECT_EQ(testing::stateDifference(before, allButTheUpdateFolder()),
              "")
        << point;
    EXPECT_FALSE(fs::exists(school_ / "Update/mrvupdate.exe")) << point;
  }
}

}  // namespace
}  // namespace mv
