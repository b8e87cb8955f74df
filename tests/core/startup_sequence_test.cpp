// The start-up of both editions over a demo installation, with the steps of other subsystems replaced
// by recorders: the order of the steps (against the lists written out in sequence_steps.h), the ways
// start-up ends the program (release, login, data lock, second start), the edition by program name,
// and a screenshot of the shell in each mode.
#include "core/startup/myapp.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <regex>
#include <sstream>

#include "core/startup/demo_installation.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/settings/settingsfiles.h"
#include "core/startup/single_instance.h"
#include "core/shell/winshell.h"
#include "platform/gui/testing.h"
#include "sequence_steps.h"
#include "startup_fixture.h"
#include "tests/support/env_guard.h"
#include "tests/support/lock_holders.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;
using mv::testing::kMerovistaSteps;
using mv::testing::kShutdownMerovistaSteps;
using mv::testing::kShutdownTessaronSteps;
using mv::testing::kTessaronSteps;
using mv::testing::stepsWithout;

class StartupSequenceTest : public mv::testing::StartupTest {
 protected:
  std::string schoolIni(const char* school = "001") const {
    return inst_ + "/" + school + "/Merovista.INI";
  }
  std::string userIni() const { return inst_ + "/001/MRVDaten/MerovistaUser.INI"; }

  // Every step that the core does not build itself is replaced by a recorder; the trace then shows
  // the order in which the sequence reached them. The message loop step takes a screenshot.
  void recordOtherSteps(Sequence sequence, const std::string& screenshot = "") {
    for (const StepPlan& plan : sequencePlan(sequence)) {
      if (plan.builtIn) continue;
      StepRegistry::instance().provide(plan.name, [](StepContext&) { return StepOutcome::Continue; });
    }
    StepRegistry::instance().provide("EXEC", [this, screenshot](StepContext& c) {
      shownMode_ = c.shell ? int(c.shell->mode()) : -1;
      shownVisible_ = c.shell && c.shell->ISVISIBLE();
      if (c.shell && !screenshot.empty()) {
        EXPECT_TRUE(mv::testing::saveScreenshot(c.shell->widget(), screenshot));
      }
      return StepOutcome::Continue;
    });
  }

  int shownMode_ = -2;
  bool shownVisible_ = false;
};

TEST(StartupSequencePlans, HoldTheStepsInTheProgramsOrder) {
  EXPECT_EQ(stepNames(Sequence::Merovista), kMerovistaSteps);
  EXPECT_EQ(stepNames(Sequence::Tessaron), kTessaronSteps);
  EXPECT_EQ(stepNames(Sequence::ShutdownMerovista), kShutdownMerovistaSteps);
  EXPECT_EQ(stepNames(Sequence::ShutdownTessaron), kShutdownTessaronSteps);
}

TEST_F(StartupSequenceTest, AdministratorStartRunsEveryStepInOrder) {
  ASSERT_TRUE(iniWriteString(schoolIni(), "Setup", "CheckUpdate", "1"));
  ASSERT_TRUE(iniWriteString(schoolIni(), "Setup", "CheckRSS", "1"));
  ASSERT_TRUE(iniWriteString(schoolIni(), "Setup", "Maximized", "0"));
  recordOtherSteps(Sequence::Merovista, "shell_admin");
  BoxScript script;  // no box on the way
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  // Not reached: the release check (administrator) and the full update (no marker file).
  EXPECT_EQ(StepRegistry::instance().traceNames(), stepsWithout(kMerovistaSteps, {"FREIGABE", "VOLLUPDATE"}));
  EXPECT_EQ(shownMode_, int(ShellMode::Admin));
  EXPECT_TRUE(shownVisible_);
  EXPECT_TRUE(globalKeys().empty());  // the store is released when the program ends
}

TEST_F(StartupSequenceTest, UserStartWithoutUpdateChecksAndANewSchool) {
  // School 002 has no folder yet: the start-up makes it from the template.
  recordOtherSteps(Sequence::Merovista, "shell_user");
  StepRegistry::instance().provide("EXEC", [this](StepContext& c) {
    EXPECT_EQ(globalString(key::CSCHULE), "002");
    EXPECT_EQ(globalString(key::CDATPFAD), inst_ + "/002/MRVDaten/");
    EXPECT_TRUE(c.shell && !c.shell->TOOLBAR().ISVISIBLE());
    EXPECT_TRUE(mv::testing::saveScreenshot(c.shell->widget(), "shell_user"));
    return StepOutcome::Continue;
  });
  BoxScript script;
  // The new school is not released yet (its settings file has no "Freigabe"): the program ends.
  script.reply(BOXREPLYOKAY);
  EXPECT_EQ(start("merovista", {"/S:002"}), 1);
  EXPECT_TRUE(std::filesystem::exists(inst_ + "/002/MRVDaten"));
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kReleaseRefusedText.data()));
  EXPECT_EQ(script.shown()[0].caption, "Info");
  auto names = StepRegistry::instance().traceNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "FREIGABE");
  EXPECT_EQ(std::count(names.begin(), names.end(), "LOGIN"), 0);  // ends before the login

  // Released: the user's start runs through, without the update checks of the administrator.
  ASSERT_TRUE(iniWriteString(schoolIni("002"), "Setup", "Freigabe", "1"));
  StepRegistry::instance().trace().clear();
  BoxScript second;
  EXPECT_EQ(start("merovista", {"/S:002"}), 0);
  EXPECT_EQ(StepRegistry::instance().traceNames(),
            stepsWithout(kMerovistaSteps,
                         {"VOLLUPDATE", "CHECKUPDATESTART", "CHECKUPDATEFORMULARESTART", "CHECKXQNACHRICHTEN"}));
}

TEST_F(StartupSequenceTest, TeacherEditionByProgramName) {
  recordOtherSteps(Sequence::Tessaron, "shell_teacher");
  for (const char* name : {"tessaron", "TESSARON.EXE", "Tessaron"}) {
    StepRegistry::instance().trace().clear();
    bool admin = true, teacher = false;
    StepRegistry::instance().provide("CHECKINFO", [&](StepContext&) {
      admin = globalLogic(key::ADMIN);
      teacher = globalLogic(key::LTESSARON);
      return StepOutcome::Continue;
    });
    BoxScript script;
    EXPECT_EQ(start(name, {"/Admin"}), 0) << name;
    EXPECT_TRUE(teacher) << name;
    EXPECT_FALSE(admin) << name;
    EXPECT_EQ(shownMode_, int(ShellMode::Teacher));
    // The teacher edition finds no "Schueler.dbf": the table check runs a second time.
    EXPECT_EQ(StepRegistry::instance().traceNames(), kTessaronSteps) << name;
  }
}

// The teacher edition's default password stands in clear in "Installation.ini" only until the first
// start: then its verifier takes its place, the other keys stay, and the next start's log-in still
// takes the password.
TEST_F(StartupSequenceTest, TheDefaultPasswordLeavesInstallationIniAtTheFirstStart) {
  const std::string installation = prog_ + "/Installation.ini";
  ASSERT_TRUE(iniWriteString(installation, "Installation", "Standardpasswort", "Vorgabe#10"));
  ASSERT_TRUE(iniWriteString(installation, "Installation", "UpdateServer", "https://updates.example"));
  recordOtherSteps(Sequence::Tessaron);
  {
    BoxScript script;
    EXPECT_EQ(start("tessaron", {}), 0);
  }
  EXPECT_FALSE(iniHasKey(installation, "Installation", "Standardpasswort"));
  EXPECT_EQ(mv::testing::readFile(installation).find("Vorgabe#10"), std::string::npos) << "no clear password left";
  const std::string verifier = iniString(installation, "Installation", "StandardpasswortHash");
  EXPECT_TRUE(matchesPasswordVerifier(verifier, "Vorgabe#10")) << verifier;
  EXPECT_EQ(iniString(installation, "Installation", "UpdateServer"), "https://updates.example");
  // The next start: the verifier is what the log-in checks.
  readInstallationSettings(prog_ + "/");
  SETGLOBAL(key::CINIPFAD, prog_ + "/");
  EXPECT_TRUE(matchesPasswordVerifier(GETPW(), "Vorgabe#10"));
  EXPECT_FALSE(matchesPasswordVerifier(GETPW(), "Vorgabe#1"));
  // A second start leaves the verifier as it is.
  {
    BoxScript script;
    EXPECT_EQ(start("tessaron", {}), 0);
  }
  EXPECT_EQ(iniString(installation, "Installation", "StandardpasswortHash"), verifier);
}

TEST_F(StartupSequenceTest, WithoutOtherSubsystemsTheirStepsAreRecordedAsNotBuilt) {
  BoxScript script;
  EXPECT_EQ(start("merovista", {}), 0);
  auto names = StepRegistry::instance().traceNames();
  for (const char* notBuilt : {"SPLASHSCREEN-", "LOGIN-", "HOLEKLASSEN-", "HJOB-"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), notBuilt), names.end()) << notBuilt;
  }
  for (const char* built : {"LAUFZEIT", "WINSHELL", "ZUGANG", "SHOW", "EXEC"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), built), names.end()) << built;
  }
}

// With MEROVISTA_STARTTRACE=1 every step that runs writes its line to stderr as it ends, in the plan's
// order, with when it began and how long it took; a window shown during a step writes its line too.
// Without the variable nothing is written.
TEST_F(StartupSequenceTest, TheStartTraceWritesEveryStepAndWindowWithItsTimes) {
  recordOtherSteps(Sequence::Merovista);
  StepRegistry::instance().provide("PASSWORT", [](StepContext&) {
    QWidget login;
    login.setObjectName("DLGPASSWORT");
    login.setWindowTitle(QString::fromUtf8("Passwort-Eingabe"));
    login.show();
    return StepOutcome::Continue;
  });
  std::string trace;
  {
    mv::testing::EnvGuard on("MEROVISTA_STARTTRACE", "1");
    BoxScript script;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(start("merovista", {"/Admin"}), 0);
    trace = ::testing::internal::GetCapturedStderr();
  }
  const std::regex stepLine(R"re(step (\d+\.\d) (\d+\.\d) (\S+))re");
  const std::regex windowLine(R"re(window (\d+\.\d) (\S+) (\S+) "(.*)")re");
  std::vector<std::string> steps, windows;
  double last = 0;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, stepLine)) {
      steps.push_back(m[3]);
      const double began = std::stod(m[1]), took = std::stod(m[2]);
      EXPECT_GE(began + 0.2, last) << line;  // steps follow each other (times rounded to 0.1 ms)
      last = began + took;
    } else if (std::regex_match(line, m, windowLine)) {
      windows.push_back(std::string(m[3]) + " \"" + std::string(m[4]) + "\" after " + steps.back());
    }
  }
  // the administrator's start without the update look-ups and messages of this test's settings
  EXPECT_EQ(steps, stepsWithout(kMerovistaSteps, {"FREIGABE", "VOLLUPDATE", "CHECKUPDATESTART",
                                                  "CHECKUPDATEFORMULARESTART", "CHECKXQNACHRICHTEN"}))
      << trace;
  EXPECT_NE(std::find(windows.begin(), windows.end(), "DLGPASSWORT \"Passwort-Eingabe\" after EINZELSTART"), windows.end())
      << trace;

  StepRegistry::instance().trace().clear();
  mv::testing::EnvGuard off("MEROVISTA_STARTTRACE", std::nullopt);
  BoxScript quiet;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("step "), std::string::npos);
}

TEST_F(StartupSequenceTest, CancelledLoginEndsWithTheClosingBox) {
  recordOtherSteps(Sequence::Merovista);
  StepRegistry::instance().provide("LOGIN", [](StepContext&) { return StepOutcome::LoginFailed; });
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  EXPECT_EQ(start("merovista", {}), 1);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].caption, "Passwort-Eingabe");
  EXPECT_EQ(script.shown()[0].text,
            QString::fromUtf8("Abbruch durch Anwender,\r\noder falsches Passwort!\r\n\r\nMerovista wird beendet!"));
  auto names = StepRegistry::instance().traceNames();
  EXPECT_EQ(names.back(), "LOGIN");
  EXPECT_EQ(std::count(names.begin(), names.end(), "SHOW"), 0);
  EXPECT_EQ(shownMode_, -2);
  EXPECT_TRUE(globalKeys().empty());
}

TEST_F(StartupSequenceTest, DataLockWaitsAndEnds) {
  recordOtherSteps(Sequence::Merovista);
  ASSERT_TRUE(iniWriteString(userIni(), "Benutzer", "Zugang", "Nein"));
  const QString locked = QString::fromUtf8(
      "Zugang zum Programm im Moment nicht möglich!\r\nUrsache: Daten werden gerade gelesen / geschrieben!");
  {  // Retry reads the key again, Cancel ends
    BoxScript script;
    script.reply(BOXREPLYRETRY).reply(BOXREPLYCANCEL).reply(BOXREPLYOKAY);
    EXPECT_EQ(start("merovista", {}), 1);
    ASSERT_EQ(script.shown().size(), 3u);
    for (int i : {0, 1}) {
      EXPECT_EQ(script.shown()[i].caption, "Programm-Start");
      EXPECT_EQ(script.shown()[i].text, locked);
      EXPECT_EQ(script.shown()[i].buttons, (std::vector<int>{BOXREPLYRETRY, BOXREPLYCANCEL}));
    }
    EXPECT_EQ(script.shown()[2].text, "Programm wird nun beendet.");
    EXPECT_EQ(script.shown()[2].caption, "MEROVISTA");
    EXPECT_EQ(StepRegistry::instance().traceNames().back(), "ZUGANG");
  }
  {  // the administrator frees the lock
    StepRegistry::instance().trace().clear();
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    EXPECT_EQ(start("merovista", {"/admin"}), 0);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Zugang wieder frei gegeben.");
    EXPECT_EQ(iniString(userIni(), "Benutzer", "Zugang"), "Ja");
  }
}

// A journal of an interrupted replacement, as a kill leaves it: the file "Notizen.txt" of folder was
// to be replaced by the staged one; made is the number of its two moves done.
void plantJournal(const std::filesystem::path& folder, const std::string& state, int made) {
  namespace fs = std::filesystem;
  const fs::path staging = folder / ".mvstage-Ab12Cd";
  mv::testing::writeFile(staging / ".mvstage-lock", "");
  mv::testing::writeFile(staging / "neu/Notizen.txt", "neu");
  fs::create_directories(staging / "alt");
  const std::pair<fs::path, fs::path> moves[] = {{folder / "Notizen.txt", staging / "alt/Notizen.txt"},
                                                 {staging / "neu/Notizen.txt", folder / "Notizen.txt"}};
  std::string text = "mvjournal 1\nstand " + state + "\nstaging " + staging.string() + "\n";
  for (const auto& [from, to] : moves) text += "zug " + from.string() + "\nnach " + to.string() + "\n";
  mv::testing::writeFile(folder / ".mvjournal-Xy34Zw", text + "ende\n");
  for (int i = 0; i < made; ++i) fs::rename(moves[i].first, moves[i].second);
}

TEST_F(StartupSequenceTest, TheStartFinishesOrUndoesAnInterruptedReplacementBeforeAnyTableAndSaysSo) {
  namespace fs = std::filesystem;
  recordOtherSteps(Sequence::Merovista);
  const fs::path data = inst_ + "/001/MRVDaten", root = inst_ + "/001";
  struct Case {
    std::string what;
    fs::path folder;
    std::string state;
    int made;
    std::string notes;  // "Notizen.txt" after the start
    std::string box;
  };
  const std::string undone = "Ein Ersetzen von Dateien wurde unterbrochen und ist rückgängig gemacht worden.\r\n"
                             "Den vorigen Stand haben wieder:\r\n   ";
  const std::vector<Case> cases = {
      {"prepared, nothing moved (data folder)", data, "vorbereitet", 0, "alt", undone + data.string() + "\r\n"},
      {"prepared, one move made (data folder)", data, "vorbereitet", 1, "alt", undone + data.string() + "\r\n"},
      {"prepared, every move made (school root)", root, "vorbereitet", 2, "alt", undone + root.string() + "\r\n"},
      {"done (school root)", root, "erledigt", 2, "neu",
       "Ein unterbrochenes Ersetzen von Dateien ist abgeschlossen worden.\r\nDen neuen Stand haben:\r\n   " +
           root.string() + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StepRegistry::instance().trace().clear();
    mv::testing::writeFile(c.folder / "Notizen.txt", "alt");
    plantJournal(c.folder, c.state, c.made);
    // The first step after it that reads a school's settings file sees the folder recovered.
    std::string seenByNextStep;
    StepRegistry::instance().provide("SCHULEANLEGEN", [&](StepContext&) {
      seenByNextStep = mv::testing::readFile(c.folder / "Notizen.txt");
      return StepOutcome::Continue;
    });
    fs::remove(data / "VOERROR.LOG");
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    EXPECT_EQ(start("merovista", {"/Admin"}), 0);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Wiederherstellung");
    EXPECT_EQ(script.shown()[0].text.toStdString(), c.box);
    EXPECT_EQ(seenByNextStep, c.notes);
    EXPECT_EQ(mv::testing::readFile(c.folder / "Notizen.txt"), c.notes);
    EXPECT_FALSE(fs::exists(c.folder / ".mvstage-Ab12Cd"));
    EXPECT_FALSE(fs::exists(c.folder / ".mvjournal-Xy34Zw"));
    const std::string log = mv::testing::readFile(data / "VOERROR.LOG");
    EXPECT_NE(log.find("Wiederherstellung nach einem unterbrochenen Ersetzen von Dateien:"), std::string::npos) << log;
    EXPECT_NE(log.find((c.folder / ".mvjournal-Xy34Zw").string()), std::string::npos) << log;
    const auto names = StepRegistry::instance().traceNames();
    ASSERT_GE(names.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(names.begin() + 4, names.begin() + 7),
              (std::vector<std::string>{"VERZEICHNISSE", "WIEDERHERSTELLEN", "SCHULEANLEGEN"}));
    EXPECT_EQ(names.back(), "EXEC");
  }
  // A staging folder left without journal is removed with a log entry and no box.
  StepRegistry::instance().provide("SCHULEANLEGEN", [](StepContext&) { return StepOutcome::Continue; });
  mv::testing::writeFile(data / ".mvstage-Killed/neu/Schueler.dbf", "Schülerdaten");
  fs::remove(data / "VOERROR.LOG");
  BoxScript quiet;
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  EXPECT_TRUE(quiet.shown().empty());
  EXPECT_FALSE(fs::exists(data / ".mvstage-Killed"));
  EXPECT_NE(mv::testing::readFile(data / "VOERROR.LOG").find("Zwischenablage entfernt: " + (data / ".mvstage-Killed").string()),
            std::string::npos);
  // The updater's note goes once its journal is finished; temporary files of ours that killed writes
  // left in the school root and its "Import" go too.
  mv::testing::writeFile(root / "Notizen.txt", "alt");
  plantJournal(root, "erledigt", 2);
  mv::testing::writeFile(root / "Update.laeuft", root.string() + "\n");
  mv::testing::writeFile(root / "Import/.mvtmp-Verbal_PR_HS.cdx.0badf00d.tmp", "halb");
  mv::testing::writeFile(root / ".mvtmp-.Pruefung_Einlesen.txt.12345678.tmp", "halb");
  BoxScript finished;
  finished.reply(BOXREPLYOKAY);
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  EXPECT_EQ(mv::testing::readFile(root / "Notizen.txt"), "neu");
  EXPECT_FALSE(fs::exists(root / "Update.laeuft"));
  EXPECT_FALSE(fs::exists(root / "Import/.mvtmp-Verbal_PR_HS.cdx.0badf00d.tmp"));
  EXPECT_FALSE(fs::exists(root / ".mvtmp-.Pruefung_Einlesen.txt.12345678.tmp"));
}

TEST_F(StartupSequenceTest, TheTeacherEditionRecoversItsFoldersAtTheStartToo) {
  namespace fs = std::filesystem;
  recordOtherSteps(Sequence::Tessaron);
  const fs::path data = prog_ + "/MRVDATEN";
  mv::testing::writeFile(data / "Notizen.txt", "alt");
  plantJournal(data, "vorbereitet", 1);
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  EXPECT_EQ(start("tessaron", {}), 0);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(),
            "Ein Ersetzen von Dateien wurde unterbrochen und ist rückgängig gemacht worden.\r\n"
            "Den vorigen Stand haben wieder:\r\n   " + data.string() + "\r\n");
  EXPECT_EQ(mv::testing::readFile(data / "Notizen.txt"), "alt");
  EXPECT_EQ(StepRegistry::instance().traceNames(), kTessaronSteps);
}

TEST_F(StartupSequenceTest, SecondStartIsRefused) {
  recordOtherSteps(Sequence::Merovista);
  auto first = SingleInstance::acquire("Merovista", folder_.withSep());
  ASSERT_TRUE(first);
  EXPECT_FALSE(SingleInstance::acquire("Merovista", folder_.withSep()));
  EXPECT_TRUE(SingleInstance::acquire("Tessaron", folder_.withSep()));  // the other edition has its own
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  EXPECT_EQ(start("merovista", {}), 1);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(), secondStartText("Merovista"));
  EXPECT_EQ(StepRegistry::instance().traceNames().back(), "EINZELSTART");
  first.reset();
  EXPECT_TRUE(SingleInstance::acquire("Merovista", folder_.withSep()));
}

// A holder killed between making its lock file and writing into it leaves an empty file: the next start
// takes the lock over, as it does a file naming another computer that nobody holds. A running holder
// blocks the start whatever its file says (here another computer's name).
TEST_F(StartupSequenceTest, AnEmptyLockFileOfAKilledHolderBlocksNoStartARunningHolderDoes) {
  recordOtherSteps(Sequence::Merovista);
  std::string file;
  {
    auto probe = SingleInstance::acquire("Merovista", folder_.withSep());
    ASSERT_TRUE(probe);
    file = probe->lockFile();
  }
  ASSERT_TRUE(killedHolderLeavesEmptyLockFile(file));
  {
    BoxScript script;
    EXPECT_EQ(start("merovista", {"/Admin"}), 0);
    EXPECT_TRUE(script.shown().empty());
    const auto names = StepRegistry::instance().traceNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "EXEC"), names.end());
  }
  EXPECT_FALSE(std::filesystem::exists(file));  // the program that ended removed it
  // A file left with another computer's name in this local folder: nobody holds it, the start goes on.
  mv::testing::writeFile(file, "4711\nanderer-rechner\n");
  {
    BoxScript script;
    EXPECT_EQ(start("merovista", {"/Admin"}), 0);
    EXPECT_TRUE(script.shown().empty());
  }
  LiveLockHolder holder(file);
  ASSERT_TRUE(holder.holds());
  StepRegistry::instance().trace().clear();
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  EXPECT_EQ(start("merovista", {"/Admin"}), 1);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(),
            "Merovista ist auf diesem Computer bereits gestartet.\r\n"
            "Ein zweiter Start ist nicht möglich. Bitte benutzen Sie das schon geöffnete Programmfenster.");
  EXPECT_EQ(StepRegistry::instance().traceNames().back(), "EINZELSTART");
}

}  // namespace
}  // namespace mv::testing
