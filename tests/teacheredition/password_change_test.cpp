// The teacher edition's password change: the dialog's states (the old password checked against the
// verifier when its field is left, never by its length; "&OK" only for two equal entries of four
// characters after trimming), the command with Yes, No and "&Abbruch", the settings file afterwards
// (a verifier and the sealed package password, no password in any file), the next log-in (only the
// new password, CWP the package password, a return file sealed then opens with the package password),
// a stale sealed entry, a failed write at each step, and the kill trials (CTest group
// "teacheredition_backup_kill"): one of the two passwords always opens the program.
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>

#include "core/settings/settingsfiles.h"
#include "exchange/transfer_cipher.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/files.h"
#include "teacher_fixture.h"
#include "teacheredition/dlgpwneu_tsr.h"
#include "teacheredition/program_password.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/kill_trials.h"
#include "tests/users/users_commands_fixture.h"
#include "users/dlgpasswort.h"
#include "users/login.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using gui::testing::BoxScript;

const char* const kNewPassword = "Neu#2026";

// Erases the edit's text key by key from its end, as the user does.
void eraseKeys(gui::SINGLELINEEDIT& edit) {
  edit.lineEdit()->end(false);
  for (int n = static_cast<int>(edit.TEXTVALUE().size()); n > 0; --n) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(edit.lineEdit(), &press);
  }
}

// The log-in of the next start with entry: the step's dialog answered with it; the outcome.
StepOutcome logIn(const std::string& entry) {
  SETGLOBAL(key::CWP, std::string());
  BoxScript script;
  script.dialog([&](gui::DIALOGWINDOW& d) {
    auto& login = dynamic_cast<DLGPASSWORT&>(d);
    typeKeys(login.SLEPASSWORT(), entry);
    login.oDCPSHOK().CLICK();
    if (d.isRunning()) d.ENDDIALOG(2);  // refused: the user gives up
  });
  for (int i = 0; i < 3; ++i) script.reply(gui::BOXREPLYOKAY);
  StepContext c;
  const StepOutcome outcome = loginStep(c);
  gui::DialogBroker::instance().clearAnswers();
  return outcome;
}

class TeacherPassword : public TeacherTest {
 protected:
  void SetUp() override {
    TeacherTest::SetUp();
    SETGLOBAL(key::CPRGPFAD, prog_);
    SETGLOBAL(key::XQPRGNAME, std::string("Tessaron"));
    // The package's settings file: the verifier of the package password.
    ASSERT_TRUE(iniWriteString(teacherIni(), "Setup", "Passwort", makePasswordVerifier(kTeacherPassword)));
  }
  // Works the dialog: old password, the new one twice, OK.
  static void fill(gui::DIALOGWINDOW& d, const std::string& old, const std::string& first, const std::string& second) {
    auto& pw = dynamic_cast<DLGPWNEU_TSR&>(d);
    typeKeys(pw.SLEPWALT(), old);
    leaveField(pw.SLEPWALT());
    typeKeys(pw.SLEPWNEU(), first);
    leaveField(pw.SLEPWNEU());
    typeKeys(pw.SLEPWNEU2(), second);
    pw.oDCPSHOK().CLICK();
  }
  // The change through the menu event: the dialog filled, then the answer to the question.
  std::vector<std::string> change(const std::string& old, const std::string& password, int answer) {
    BoxScript script;
    script.dialog([&](gui::DIALOGWINDOW& d) { fill(d, old, password, password); });
    script.reply(answer).reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(shell_.dispatch("NEUPASSWORT_TSR"), DispatchResult::Command);
    return boxLines(script);
  }
  WINSHELL shell_{ShellMode::Teacher};
};

TEST_F(TeacherPassword, TheOldPasswordIsCheckedWhenItsFieldIsLeftAndOkFollowsTheRules) {
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);  // "Falsches Passwort!"
  DLGPWNEU_TSR dialog(nullptr);
  EXPECT_EQ(dialog.CAPTION(), QString::fromUtf8("Passwort ändern"));
  EXPECT_EQ(dialog.TXT1().CAPTION(), QString::fromUtf8("Altes Passwort"));
  EXPECT_FALSE(dialog.SLEPWNEU().ISENABLED());
  EXPECT_FALSE(dialog.SLEPWNEU2().ISENABLED());
  EXPECT_FALSE(dialog.oDCPSHOK().ISENABLED());
  EXPECT_FALSE(dialog.QUERYCLOSE()) << "no close box";
  // A wrong entry as long as the stored password tells nothing while it is typed.
  typeKeys(dialog.SLEPWALT(), "Geheim13");
  EXPECT_TRUE(script.shown().empty());
  leaveField(dialog.SLEPWALT());
  EXPECT_EQ(boxLines(script), std::vector<std::string>{"Hinweis: Falsches Passwort!"});
  EXPECT_EQ(dialog.SLEPWALT().TEXTVALUE(), "");
  EXPECT_EQ(dialog.TXT2().CAPTION(), "Neues Passwort?");  // the label reads so from the start
  EXPECT_FALSE(dialog.SLEPWNEU().ISENABLED());
  typeKeys(dialog.SLEPWALT(), std::string(" ") + kTeacherPassword);  // blanks at the ends do not count
  leaveField(dialog.SLEPWALT());
  EXPECT_EQ(dialog.TXT2().CAPTION(), "Neues Passwort?");
  EXPECT_TRUE(dialog.SLEPWNEU().ISENABLED());
  EXPECT_TRUE(dialog.SLEPWNEU2().ISENABLED());

  struct Case {
    const char* first;
    const char* second;
    bool ok;
  } cases[] = {{"abc", "abc", false},           {"abcd", "abcd", true},     {"  ab  ", "  ab  ", false},
               {"abcd", "abce", false},         {"abcdefghij", "abcdefghij", true}, {"abcd", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "|" + c.second);
    dialog.SLEPWNEU2().TEXTVALUE(QString());
    dialog.SLEPWNEU().TEXTVALUE(QString());
    typeKeys(dialog.SLEPWNEU(), c.first);
    EXPECT_FALSE(dialog.SLEPWALT().ISENABLED()) << "locked once a new entry is typed";
    typeKeys(dialog.SLEPWNEU2(), c.second);
    EXPECT_EQ(dialog.oDCPSHOK().ISENABLED(), c.ok);
    if (c.ok) {
      EXPECT_EQ(dialog.TXT3().CAPTION(), "2. Eingabe");
    }
  }
  // An emptied second entry greys "&OK" again.
  dialog.SLEPWNEU().TEXTVALUE("geheim");
  dialog.SLEPWNEU2().TEXTVALUE("");
  typeKeys(dialog.SLEPWNEU2(), "geheim");
  ASSERT_TRUE(dialog.oDCPSHOK().ISENABLED());
  eraseKeys(dialog.SLEPWNEU2());
  EXPECT_EQ(dialog.SLEPWNEU2().TEXTVALUE(), "");
  EXPECT_FALSE(dialog.oDCPSHOK().ISENABLED());
  EXPECT_EQ(dialog.SLEPWALT().TEXTLIMIT(), 10);
  typeKeys(dialog.SLEPWNEU2(), "geheim");
  EXPECT_TRUE(saveScreenshot(dialog.widget(), "teacheredition_dlgpwneu_tsr"));
}

TEST_F(TeacherPassword, YesStoresAVerifierAndThePackagePasswordSealedNeverThePassword) {
  // The working copy of another change running at the same moment, under the name a change once used
  // for every run: this change works in a folder of its own and leaves it alone.
  const fs::path other = fs::path(root_) / ".mvneu-Tessaron.ini";
  writeFile(other.string(), "[Setup]\r\nPasswort=von einer anderen Änderung\r\n");
  EXPECT_EQ(change(kTeacherPassword, std::string("  ") + kNewPassword + " ", gui::BOXREPLYYES),
            (std::vector<std::string>{"Passwort-Änderung: Soll dieses Passwort in TESSARON eingetragen werden?",
                                      "Hinweis: Neues Passwort wurde eingetragen!"}));
  const std::string ini = readFile(teacherIni());
  EXPECT_TRUE(filesHolding(folder_.path(), kNewPassword).empty()) << "no file holds the new password";
  EXPECT_TRUE(filesHolding(folder_.path(), kTeacherPassword).empty()) << "nor the package password";
  EXPECT_TRUE(iniString(teacherIni(), "Setup", "Passwort").starts_with("$argon2id$"));
  EXPECT_TRUE(iniString(teacherIni(), "Setup", "Transferpasswort").starts_with("1$"));
  EXPECT_EQ(ini.find("[Setup]"), ini.rfind("[Setup]")) << "one section";
  EXPECT_EQ(globalString(key::CWP), platform::PADR(kTeacherPassword, 10)) << "the package password stays";
  EXPECT_EQ(readFile(other.string()), "[Setup]\r\nPasswort=von einer anderen Änderung\r\n");
  fs::remove(other);
  for (const auto& e : fs::directory_iterator(root_)) {
    const std::string name = e.path().filename().string();
    EXPECT_FALSE(name.find("mvneu") != std::string::npos || name.starts_with(".mvstage-") || name.starts_with(".mvtmp-"))
        << name;
  }

  // A second change in the same run checks against the new password.
  EXPECT_EQ(change(kNewPassword, "Dritt#3", gui::BOXREPLYYES).back(), "Hinweis: Neues Passwort wurde eingetragen!");
  EXPECT_TRUE(matchesPasswordVerifier(GETPW(), "Dritt#3"));
  EXPECT_FALSE(matchesPasswordVerifier(GETPW(), kNewPassword));
  EXPECT_EQ(transferPasswordAtLogin("Dritt#3"), kTeacherPassword);
}

TEST_F(TeacherPassword, TheNextLogInTakesOnlyTheNewPasswordAndGivesThePackagePassword) {
  ASSERT_EQ(change(kTeacherPassword, kNewPassword, gui::BOXREPLYYES).size(), 2u);
  EXPECT_EQ(logIn(kTeacherPassword), StepOutcome::LoginFailed) << "the old password no longer opens";
  EXPECT_EQ(logIn(kNewPassword), StepOutcome::Continue);
  EXPECT_EQ(globalString(key::CWP), platform::PADR(kTeacherPassword, 10));
  // A return file sealed after the log-in opens with the package password, not with the new one.
  const fs::path work = folder_.path() / "Rueckgabe";
  fs::create_directories(work);
  fs::copy_file(data_ + "Schueler.dbf", work / "Schueler_Trans.dbf");
  const std::string plain = readFile(work / "Schueler_Trans.dbf");
  ASSERT_TRUE(ZUMACH_BACKUP_TSR("Schueler_Trans.dbf", 1, ".DBF", platform::ALLTRIM(globalString(key::CWP)), work.string() + "/"));
  fs::remove(work / "Schueler_Trans.dbf");
  EXPECT_FALSE(ZUMACH_BACKUP_TSR("Schueler_Trans.ex1", 2, ".EX1", kNewPassword, work.string() + "/"));
  ASSERT_TRUE(ZUMACH_BACKUP_TSR("Schueler_Trans.ex1", 2, ".EX1", kTeacherPassword, work.string() + "/"));
  EXPECT_EQ(readFile(platform::resolveNoCase(work / "Schueler_Trans.dbf")), plain);
}

TEST_F(TeacherPassword, NoAndAbbruchLeaveTheSettingsFileAsItWas) {
  const std::string before = readFile(teacherIni());
  EXPECT_EQ(change(kTeacherPassword, kNewPassword, gui::BOXREPLYNO),
            (std::vector<std::string>{"Passwort-Änderung: Soll dieses Passwort in TESSARON eingetragen werden?",
                                      "Hinweis: Passworteintrag erfolgte NICHT!"}));
  EXPECT_EQ(readFile(teacherIni()), before);
  BoxScript script;
  script.dialog([](gui::DIALOGWINDOW& d) { dynamic_cast<DLGPWNEU_TSR&>(d).oDCPSHCANCEL().CLICK(); });
  shell_.dispatch("NEUPASSWORT_TSR");
  EXPECT_TRUE(boxLines(script).empty());
  EXPECT_EQ(readFile(teacherIni()), before);
}

TEST_F(TeacherPassword, AFailedWriteIsToldAndLeavesTheOldPasswordWorking) {
  const std::string before = readFile(teacherIni());
  for (int failing : {1, 20}) {  // the first write (the copy) / every write
    SCOPED_TRACE(failing);
    platform::failNextWritesForTesting(ENOSPC, failing);
    BoxScript script;
    script.dialog([&](gui::DIALOGWINDOW& d) { fill(d, kTeacherPassword, kNewPassword, kNewPassword); });
    script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
    shell_.dispatch("NEUPASSWORT_TSR");
    platform::failNextWritesForTesting(0, 0);
    ASSERT_EQ(boxLines(script).size(), 2u);
    EXPECT_TRUE(boxLines(script)[1].starts_with("Hinweis: Das neue Passwort konnte nicht eingetragen werden:")) << boxLines(script)[1];
    EXPECT_EQ(readFile(teacherIni()), before);
    EXPECT_TRUE(matchesPasswordVerifier(GETPW(), kTeacherPassword));
  }
}

TEST_F(TeacherPassword, ASealedEntryThatTheLogInCannotOpenIsStaleAndGoes) {
  // A new package brought a new verifier; the entry sealed under the earlier log-in password stays.
  ASSERT_TRUE(iniWriteString(teacherIni(), "Setup", "Transferpasswort", sealTransferPassword("Frueher1", "AltesPaket")));
  EXPECT_EQ(transferPasswordAtLogin(kTeacherPassword), kTeacherPassword);
  EXPECT_FALSE(iniHasKey(teacherIni(), "Setup", "Transferpasswort"));
  // Damaged texts open nothing.
  for (const char* damaged : {"", "1$", "1$zz", "2$00", "1$0011"}) EXPECT_FALSE(openTransferPassword(damaged, "x")) << damaged;
  const std::string sealed = sealTransferPassword("Lehrer#1", " Paket 7 ");
  EXPECT_EQ(openTransferPassword(sealed, "Lehrer#1"), "Paket 7");
  EXPECT_EQ(openTransferPassword(sealed, " Lehrer#1 "), "Paket 7") << "blanks at the ends do not count";
  EXPECT_FALSE(openTransferPassword(sealed, "Lehrer#2"));
  std::string flipped = sealed;
  flipped[flipped.size() - 1] = flipped.back() == '0' ? '1' : '0';
  EXPECT_FALSE(openTransferPassword(flipped, "Lehrer#1"));
  EXPECT_NE(sealTransferPassword("Lehrer#1", "Paket 7"), sealTransferPassword("Lehrer#1", "Paket 7")) << "salt and nonce of their own";
}

// ---- kill trials ----

const RegisterKillOperation kPasswordChange("tsr_passwort", [](const std::vector<std::string>& a) {
  setUpEdition(a.at(0));
  killWorkerReady();
  return storeProgramPassword(globalString(key::CINIPFAD) + "Tessaron.ini", kNewPassword, kTeacherPassword) ? 0 : 1;
});

class KilledPassword : public ::testing::Test {
 protected:
  void SetUp() override { MV_KILL_TRIALS_ONLY(); }
  void TearDown() override { tearDownEdition(); }
  TempFolder work_;
};

TEST_F(KilledPassword, AKillWhileWritingLeavesAFileThatOneOfTheTwoPasswordsOpens) {
  std::mt19937 random(20261218);
  std::uniform_int_distribution<int64_t> moment(0, 1500000);
  int newOnes = 0;
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE(trial);
    const fs::path dir = work_.path() / ("versuch" + std::to_string(trial));
    setUpEdition(dir);
    const std::string ini = (dir / "Tessaron" / "Tessaron.ini").string();
    ASSERT_TRUE(iniWriteString(ini, "Setup", "Schulname_Zeile1", "Grundschule"));
    ASSERT_TRUE(iniWriteString(ini, "Setup", "Passwort", makePasswordVerifier(kTeacherPassword)));
    tearDownEdition();
    runKillWorkerOnce((dir.string() + ".txt"), "tsr_passwort", "-", {dir.string()}, trial == 29 ? 3000000 : moment(random));
    setUpEdition(dir);
    const bool oldOpens = matchesPasswordVerifier(GETPW(), kTeacherPassword);
    const bool newOpens = matchesPasswordVerifier(GETPW(), kNewPassword);
    EXPECT_NE(oldOpens, newOpens) << "exactly one of the two opens";
    EXPECT_EQ(transferPasswordAtLogin(oldOpens ? kTeacherPassword : kNewPassword), kTeacherPassword);
    EXPECT_EQ(iniString(ini, "Setup", "Schulname_Zeile1"), "Grundschule");
    newOnes += newOpens;
    tearDownEdition();
  }
  EXPECT_GT(newOnes, 0) << "the last trial ends by itself";
}

}  // namespace
}  // namespace mv::testing
