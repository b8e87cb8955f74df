// The login of both editions: the password store (hashes only, first passwords from the installation),
// the dialog's fields, tries and boxes, administrator mode, the teacher edition, and whole start-ups
// of the school edition through the login to the shell and back through the shut-down.
#include "users/login.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <filesystem>

#include "core/settings/settingsfiles.h"
#include "data/all_declarations.h"
#include "data/user_count.h"
#include "platform/gui/drawing.h"
#include "tests/core/startup_fixture.h"
#include "users/dlgpasswort.h"
#include "users/password_store.h"
#include "users/registration.h"
#include "users_commands_fixture.h"

namespace mv {

using platform::Usual;
namespace {

using platform::gui::BOXREPLYOKAY;
using platform::gui::BOXREPLYNO;
using platform::gui::DIALOGWINDOW;
using platform::gui::testing::BoxScript;

// The cast to a reference throws std::bad_cast when another dialog opens, so a wrong dialog fails
// the test at this point instead of being used as a DLGPASSWORT.
DLGPASSWORT& login(DIALOGWINDOW& d) { return dynamic_cast<DLGPASSWORT&>(d); }

// The school edition's tests run passwortStep ahead of loginStep or verifyPassword, because that
// step fills the store both of them check against. Without it the store holds no password, as
// WithoutAFirstPasswordTheStartIsRefused shows.
class Login : public testing::UsersTest {
 protected:
  std::string store() const { return root_ + "MerovistaPasswort.ini"; }
  // Gives the message boxes as "caption: text" and leaves opened dialogs out, whereas
  // script.shown() holds both. After one login dialog with two wrong entries this has two lines,
  // and the first box is shown()[1].
  std::vector<std::string> texts(const BoxScript& script) const { return testing::boxLines(script); }
};

TEST_F(Login, TheFirstStartHashesTheInstallationsPasswordsIntoTheStore) {
  StepContext c;
  ASSERT_EQ(passwortStep(c), StepOutcome::Continue);
  const std::string stored = testing::readFile(store());
  // rfind with position 0 can match at the very start alone, so a result of 0 means the value
  // begins with the Argon2id prefix; anything else gives npos.
  EXPECT_EQ(iniString(store(), "Passwort", "Lehrkraft").rfind("$argon2id$", 0), 0u);
  EXPECT_EQ(iniString(store(), "Passwort", "Admin").rfind("$argon2id$", 0), 0u);
  // The plain passwords stand nowhere in the store; the verifiers' own random salt and hash are left
  // out of the look, where three letters like "abc" turn up by chance now and then.
  std::string rest = stored;
  // Cuts each verifier out of the copy, leaving section, keys and whatever else was written. The
  // ASSERT guards the erase, since npos as a position would throw.
  for (const char* key : {"Lehrkraft", "Admin"}) {
    const std::string verifier = iniString(store(), "Passwort", key);
    const size_t at = rest.find(verifier);
    ASSERT_NE(at, std::string::npos) << key;
    rest.erase(at, verifier.size());
  }
  EXPECT_EQ(rest.find("abc"), std::string::npos) << rest;
  // The whole text can be searched here: the encoded form of an Argon2 hash has no "#", so chance
  // cannot produce this password.
  EXPECT_EQ(stored.find("Chef#2024"), std::string::npos);
  // Every hash has a salt of its own.
  EXPECT_TRUE(storePassword(PasswordKind::Administrator, "abc"));
  // Both kinds hold "abc" for the moment, so equal verifiers would mean that the salt is missing
  // or shared. The next line puts the administrator's password back, which the checks below rely
  // on.
  EXPECT_NE(iniString(store(), "Passwort", "Admin"), iniString(store(), "Passwort", "Lehrkraft"));
  ASSERT_TRUE(storePassword(PasswordKind::Administrator, "Chef#2024"));

  struct Case {
    const char* typed;
    bool teacher;
  };
  // Trailing blanks do not count, up to the field's full width ("abc" and seven blanks make ten
  // characters). Case and leading blanks do count, and the administrator's password does not open
  // the teachers' login.
  for (const Case& c : {Case{"abc", true}, Case{"abc  ", true}, Case{"abc       ", true}, Case{"ABC", false},
                        Case{" abc", false}, Case{"ab", false}, Case{"Chef#2024", false}}) {
    EXPECT_EQ(verifyPassword(PasswordKind::Teacher, c.typed), c.teacher) << '"' << c.typed << '"';
  }
  EXPECT_TRUE(verifyPassword(PasswordKind::Administrator, "Chef#2024"));
  EXPECT_FALSE(verifyPassword(PasswordKind::Administrator, "abc"));

  // Later starts take the store alone: a changed installation setting changes no password.
  auto later = testing::testInstallation();
  later["Lehrkraftpasswort"] = "neu";
  installation(later);
  // The store already has its hashes, so this second run has to leave them as they are; if it
  // hashed the setting again, "neu" would be accepted below.
  ASSERT_EQ(passwortStep(c), StepOutcome::Continue);
  EXPECT_TRUE(verifyPassword(PasswordKind::Teacher, "abc"));
  EXPECT_FALSE(verifyPassword(PasswordKind::Teacher, "neu"));
}

// Once hashed into the store, the clear first passwords leave "Installation.ini"; their hashes stay
// there, so another school of the installation starts with the same passwords.
TEST_F(Login, TheFirstStartTakesTheClearPasswordsOutOfTheInstallationFile) {
  const std::string ini = prog_ + "Installation.ini";
  StepContext c;
  ASSERT_EQ(passwortStep(c), StepOutcome::Continue);
  const std::string text = testing::readFile(ini);
  EXPECT_EQ(text.find("Chef#2024"), std::string::npos) << text;
  EXPECT_FALSE(iniHasKey(ini, "Installation", "Lehrkraftpasswort"));
  EXPECT_FALSE(iniHasKey(ini, "Installation", "Adminpasswort"));
  // The hash left in the installation file must itself match the password, because it is all that
  // a school without a store has to start from.
  EXPECT_TRUE(passwordMatchesHash(iniString(ini, "Installation", "LehrkraftpasswortHash"), "abc"));
  EXPECT_TRUE(passwordMatchesHash(iniString(ini, "Installation", "AdminpasswortHash"), "Chef#2024"));
  EXPECT_EQ(iniString(ini, "Installation", "Schluesselzusatz"), "Test2025") << "the other settings stay";
  EXPECT_TRUE(verifyPassword(PasswordKind::Teacher, "abc"));
  EXPECT_TRUE(verifyPassword(PasswordKind::Administrator, "Chef#2024"));
  // A second school's first start: no clear value left, the hashes seed its store.
  std::filesystem::remove(store());
  // Reads the rewritten file again, so that the steps below work from the hashes now in it and not
  // from the clear values the test began with.
  readInstallationSettings(prog_);
  // Both modes run against the same new store: the first pass finds it gone, the second finds what
  // the first one left, and each must let the start go on.
  for (bool admin : {false, true}) {
    SETGLOBAL(key::ADMIN, admin);
    ASSERT_EQ(passwortStep(c), StepOutcome::Continue) << admin;
  }
  EXPECT_TRUE(verifyPassword(PasswordKind::Teacher, "abc"));
  EXPECT_TRUE(verifyPassword(PasswordKind::Administrator, "Chef#2024"));
  EXPECT_FALSE(verifyPassword(PasswordKind::Teacher, "Chef#2024"));
  SETGLOBAL(key::ADMIN, false);
}

TEST_F(Login, WithoutAFirstPasswordTheStartIsRefused) {
  auto none = testing::testInstallation();
  none.erase("Lehrkraftpasswort");
  none.erase("Adminpasswort");
  installation(none);
  for (bool admin : {false, true}) {
    SETGLOBAL(key::ADMIN, admin);
    // A new script for each pass keeps shown() to that pass's one box, whose text names the
    // setting missing for the mode: "Adminpasswort" for the administrator, "Lehrkraftpasswort"
    // otherwise.
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    StepContext c;
    EXPECT_EQ(passwortStep(c), StepOutcome::End);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Passwort-Eingabe");
    const std::string text = script.shown()[0].text.toStdString();
    EXPECT_NE(text.find(admin ? "Adminpasswort" : "Lehrkraftpasswort"), std::string::npos) << text;
    EXPECT_NE(text.find("Merovista wird beendet."), std::string::npos);
  }
  // A refused start must not leave a password behind, or the next start would find one stored and
  // go on.
  EXPECT_FALSE(passwordStored(PasswordKind::Teacher));
  // The default check of the dialog refuses everything.
  DLGPASSWORT dialog(nullptr);
  dialog.BENUTZER("Lehrer1");
  testing::typeKeys(dialog.SLEPASSWORT(), "abc");
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  dialog.oDCPSHOK().CLICK();
  EXPECT_EQ(dialog.failures(), 1);
}

TEST_F(Login, TheDialogAcceptsThePaddedPasswordAndCountsTheWrongOnes) {
  StepContext c;
  ASSERT_EQ(passwortStep(c), StepOutcome::Continue);
  // A marker value: the check for "Musterstadt" at the end can succeed only if the login step has
  // overwritten it.
  SETGLOBAL(key::CSO, std::string("ungesetzt"));
  ASSERT_TRUE(iniWriteString(root_ + "Merovista.ini", "Setup", "Schulname_Zeile1", "Grundschule am Park"));
  ASSERT_TRUE(iniWriteString(root_ + "Merovista.ini", "Setup", "Schulname_Zeile2", "Musterstadt"));
  BoxScript script;
  // This block runs when loginStep opens the dialog, not here. The box replies queued after it are
  // therefore in place before the first wrong entry needs one.
  script.dialog([&](DIALOGWINDOW& d) {
    DLGPASSWORT& p = login(d);
    EXPECT_EQ(d.CAPTION(), "MEROVISTA starten");
    EXPECT_EQ(p.BENUTZER(), "Lehrer1");
    EXPECT_FALSE(p.SLEBENUTZER().ISENABLED());
    EXPECT_TRUE(p.SLEPASSWORT().ISENABLED());
    EXPECT_EQ(p.SLEPASSWORT().lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(p.SLEPASSWORT().lineEdit()->maxLength(), 10);
    EXPECT_EQ(p.SLEBENUTZER().lineEdit()->maxLength(), 15);
    EXPECT_EQ(p.SCHULNAME().CAPTION(), "Grundschule am Park");
    EXPECT_EQ(p.SCHULORT().CAPTION(), "Musterstadt");
    EXPECT_EQ(p.oDCPSHOK().TOOLTIPTEXT(), "Eingaben bestätigen und Programm starten");
    EXPECT_FALSE(p.oDCPSHOK().ISENABLED());
    EXPECT_TRUE(mv::testing::saveScreenshot(d.widget(), "login_user"));
    // Two wrong entries, one by case and one by a leading blank, use up two of the three tries.
    // The emptied field matters for the next round, because typed keys are added to what is there.
    for (const char* wrong : {"ABC", " abc"}) {
      testing::typeKeys(p.SLEPASSWORT(), wrong);
      EXPECT_TRUE(p.oDCPSHOK().ISENABLED());
      p.oDCPSHOK().CLICK();
      EXPECT_TRUE(p.isRunning()) << wrong;
      EXPECT_EQ(p.PASSWORT(), "");  // emptied
      EXPECT_FALSE(p.oDCPSHOK().ISENABLED());
    }
    testing::typeKeys(p.SLEPASSWORT(), "   ");  // blanks alone do not make "Ok" usable
    EXPECT_FALSE(p.oDCPSHOK().ISENABLED());
    // The three blanks must go first. Otherwise the field would hold "   abc  ", whose leading
    // blanks make it wrong, and this third failure would end the dialog.
    p.SLEPASSWORT().lineEdit()->clear();
    testing::typeKeys(p.SLEPASSWORT(), "abc  ");
    p.oDCPSHOK().CLICK();
  });
  // Two replies for the two wrong entries; the accepted third entry shows no box.
  script.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  EXPECT_EQ(loginStep(c), StepOutcome::Continue);
  EXPECT_EQ(texts(script), (std::vector<std::string>{"Passwort-Eingabe: Das Passwort ist fehlerhaft.\r\n1. Versuch...",
                                                     "Passwort-Eingabe: Das Passwort ist fehlerhaft.\r\n2. Versuch..."}));
  EXPECT_EQ(script.shown()[1].icon, platform::gui::BoxIcon::Exclamation);
  // The accepted entry is kept at the field's width of ten: "abc  " becomes "abc" and seven
  // blanks. Code that compares this global has to trim it first.
  EXPECT_EQ(globalString(key::CWP), "abc       ");
  EXPECT_EQ(globalString(key::CNS), "Grundschule am Park");
  EXPECT_EQ(globalString(key::CSO), "Musterstadt");
}

TEST_F(Login, TheThirdWrongEntryEndsTheDialogAsCancelled) {
  StepContext c;
  ASSERT_EQ(passwortStep(c), StepOutcome::Continue);
  BoxScript script;
  script.dialog([&](DIALOGWINDOW& d) {
    for (int i = 0; i < 3; ++i) {
      testing::typeKeys(login(d).SLEPASSWORT(), "falsch");
      login(d).oDCPSHOK().CLICK();
    }
    // The third failure closes the dialog by itself, with no call of PSHCANCEL.
    EXPECT_FALSE(login(d).isRunning());
    EXPECT_EQ(login(d).RESULT(), 2);
  });
  // Two replies for the counted warnings and one for the closing message, which comes in place of
  // a third warning.
  script.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  EXPECT_EQ(loginStep(c), StepOutcome::LoginFailed);
  const auto shown = texts(script);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2], "Passwort-Eingabe: Das Passwort wurde 3 mal fehlerhaft eingegeben!\r\nDas Programm wird beendet...");
  EXPECT_EQ(script.shown().back().icon, platform::gui::BoxIcon::Stop);
  // A failed login must leave no password in the globals, not even the last one typed.
  EXPECT_TRUE(globalString(key::CWP).empty());
}

TEST_F(Login, AdministratorModeIsRedAndWantsTheAdministratorsPassword) {
  // Set before both steps, since each of them goes by this mode: which password has to exist, and
  // which one the dialog checks.
  SETGLOBAL(key::ADMIN, true);
  StepContext c;
  ASSERT_EQ(passwortStep(c), StepOutcome::Continue);
  BoxScript script;
  script.dialog([&](DIALOGWINDOW& d) {
    EXPECT_EQ(d.CAPTION(), "ADMINISTRATOR");
    const platform::gui::COLOR red = d.BACKGROUND().color();
    EXPECT_EQ(std::make_tuple(red.RED(), red.GREEN(), red.BLUE()), std::make_tuple(200, 0, 0));
    EXPECT_TRUE(mv::testing::saveScreenshot(d.widget(), "login_admin"));
    // A valid password of the other kind is a wrong entry here and costs one try, hence the single
    // reply below.
    testing::typeKeys(login(d).SLEPASSWORT(), "abc");  // the teachers' password
    login(d).oDCPSHOK().CLICK();
    testing::typeKeys(login(d).SLEPASSWORT(), "Chef#2024");
    login(d).oDCPSHOK().CLICK();
  });
  script.reply(BOXREPLYOKAY);
  EXPECT_EQ(loginStep(c), StepOutcome::Continue);
  EXPECT_EQ(texts(script).size(), 1u);
  // Nine characters and one blank, padded to ten like the teachers' password.
  EXPECT_EQ(globalString(key::CWP), "Chef#2024 ");
}

TEST_F(Login, TheTeacherEditionVerifiesAgainstTheVerifierOfItsSettingsFile) {
  SETGLOBAL(key::LTESSARON, true);
  SETGLOBAL(key::XQPRGNAME, std::string("Tessaron"));
  // Emptied first, so that the value checked after the login can only come from the login itself.
  SETGLOBAL(key::CWP, std::string());
  // "Tessaron.ini" holds only the verifier of the package password.
  const std::string ini = root_ + "Tessaron.ini";
  testing::writeFile(ini, "[Setup]\r\nPasswort=" + makePasswordVerifier("tsr123") + "\r\n");
  EXPECT_EQ(testing::readFile(ini).find("tsr123"), std::string::npos);
  struct Case {
    const char* entry;
    // Blanks on both sides are dropped in this edition, so " tsr123 " passes, while the school
    // edition refuses " abc". Case still counts, and an empty entry fails.
    bool accepted;
  } cases[] = {{"tsr123", true}, {" tsr123 ", true}, {"Tsr123", false}, {"tsr12", false}, {"abc", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(CHECKPASSWORT("Lehrer1", c.entry), c.accepted) << c.entry;

  BoxScript script;
  script.dialog([&](DIALOGWINDOW& d) {
    EXPECT_EQ(d.CAPTION(), "Tessaron starten");
    EXPECT_TRUE(d.BACKGROUND().isClear());
    EXPECT_TRUE(mv::testing::saveScreenshot(d.widget(), "login_teacher"));
    testing::typeKeys(login(d).SLEPASSWORT(), "abc");  // the school edition's password means nothing here
    login(d).oDCPSHOK().CLICK();
    testing::typeKeys(login(d).SLEPASSWORT(), "tsr123");
    login(d).oDCPSHOK().CLICK();
  });
  script.reply(BOXREPLYOKAY);
  StepContext c;
  EXPECT_EQ(loginStep(c), StepOutcome::Continue);
  EXPECT_EQ(globalString(key::CWP), "tsr123    ") << "the package password from the log-in";
  EXPECT_EQ(texts(script).size(), 1u);

  // An old scrambled password is no verifier: refused as damaged.
  testing::writeFile(ini, "[Setup]\r\nPasswort=bdf\r\n");
  BoxScript damaged;
  damaged.reply(BOXREPLYOKAY);
  // The step ends before any dialog opens: the script has just a box reply queued. The outcome is
  // End, not LoginFailed, which stands for a cancelled or failed entry.
  EXPECT_EQ(loginStep(c), StepOutcome::End);
  ASSERT_EQ(damaged.shown().size(), 1u);
  EXPECT_NE(damaged.shown()[0].text.toStdString().find("Das Passwort in der Datei \"Tessaron.ini\" ist beschädigt."),
            std::string::npos);
  EXPECT_FALSE(CHECKPASSWORT("Lehrer1", "abc"));

  // No password at all (nothing stored, no default in the installation): no login.
  std::filesystem::remove(ini);
  BoxScript refused;
  refused.reply(BOXREPLYOKAY);
  EXPECT_EQ(loginStep(c), StepOutcome::End);
  ASSERT_EQ(refused.shown().size(), 1u);
  EXPECT_NE(refused.shown()[0].text.toStdString().find("Standardpasswort"), std::string::npos);
  // Ten blanks are what an empty entry looks like once padded. With nothing stored, it must not
  // pass as a match of empty against empty.
  EXPECT_FALSE(CHECKPASSWORT("Lehrer1", "          "));
}

TEST_F(Login, WithoutAUserNameOnlyAbbruchIsLeft) {
  StepContext c;
  ASSERT_EQ(passwortStep(c), StepOutcome::Continue);
  // A name of blanks alone counts as no name.
  SETGLOBAL(key::CUSERNAME, std::string("   "));
  BoxScript script;
  script.dialog([&](DIALOGWINDOW& d) {
    DLGPASSWORT& p = login(d);
    EXPECT_FALSE(p.SLEPASSWORT().ISENABLED());
    EXPECT_FALSE(p.TXTPASSWORT().ISENABLED());
    EXPECT_FALSE(p.oDCPSHOK().ISENABLED());
    p.oDCPSHOK().CLICK();  // does nothing
    EXPECT_TRUE(p.isRunning());
    // Cancelling gives the same outcome as three wrong entries, so the caller cannot tell the two
    // apart.
    p.PSHCANCEL();
  });
  EXPECT_EQ(loginStep(c), StepOutcome::LoginFailed);
}

// Whole start-ups of the school edition over the demo installation, the other subsystems' steps
// standing by.
class LoginStart : public mv::testing::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    platform::setExclusiveDefault(false);
    platform::setDeletedHidden(true);
    // In this fixture prog_ has no separator at its end, unlike in Login, so the slash is written
    // out.
    for (const auto& [k, v] : testing::testInstallation())
      ASSERT_TRUE(iniWriteString(prog_ + "/Installation.ini", "Installation", k, v));
    for (const StepPlan& plan : sequencePlan(Sequence::Merovista))
      if (!plan.builtIn) StepRegistry::instance().provide(plan.name, [](StepContext&) { return StepOutcome::Continue; });
    registerUsersCommands();
  }
  void TearDown() override {
    // The registration and the open tables belong to the process, not to the fixture. A test that
    // stops halfway would hand them on to the next one.
    dropLiveRegistration();
    platform::DBSERVER::closeAll();
    StartupTest::TearDown();
  }
  // This overload hides the base class's, so the call needs the qualified name to reach the one
  // with two arguments.
  int start(std::vector<std::string> args) { return StartupTest::start("merovista", std::move(args)); }
  std::string school(const std::string& file) const { return inst_ + "/001/" + file; }
};

TEST_F(LoginStart, AFailedLoginEndsBeforeAnyoneIsRegisteredOrLogged) {
  BoxScript script;
  script.dialog([&](DIALOGWINDOW& d) {
    for (int i = 0; i < 3; ++i) {
      testing::typeKeys(login(d).SLEPASSWORT(), "xyz");
      login(d).oDCPSHOK().CLICK();
    }
  });
  // Three replies for the wrong entries and a fourth for the box with which the start-up ends.
  for (int i = 0; i < 4; ++i) script.reply(BOXREPLYOKAY);
  EXPECT_EQ(start({}), 1);
  const auto& last = script.shown().back();
  EXPECT_EQ(last.caption, "Passwort-Eingabe");
  EXPECT_EQ(last.text.toStdString(), "Abbruch durch Anwender,\r\noder falsches Passwort!\r\n\r\nMerovista wird beendet!");
  EXPECT_TRUE(globalKeys().empty());
  EXPECT_FALSE(std::filesystem::exists(school("MerovistaUser.dbf")));
  EXPECT_FALSE(std::filesystem::exists(school("Merovista_Log.dbf")));
  // The store is there although the login failed, because the password step runs ahead of it; the
  // user and log tables are not, because their steps come after it.
  EXPECT_TRUE(std::filesystem::exists(school("MerovistaPasswort.ini")));
}

TEST_F(LoginStart, ALoginRegistersAndLogsAndTheShutDownSignsOff) {
  std::vector<std::string> seen;
  // Takes the place of the main program: it notes the state while the user is signed in, then runs
  // the whole shut-down before the start-up returns.
  StepRegistry::instance().provide("EXEC", [&](StepContext& c) {
    seen.push_back(platform::ALLTRIM(globalString(key::CWP)));
    seen.push_back(std::to_string(GETUSERANZAHL()));
    runSequence(Sequence::ShutdownMerovista, c);  // the user closes the program
    return StepOutcome::Continue;
  });
  BoxScript script;
  script.dialog([&](DIALOGWINDOW& d) {
    testing::typeKeys(login(d).SLEPASSWORT(), "abc");
    login(d).oDCPSHOK().CLICK();
  });
  // Replies are used in the order they are queued, so these two must follow the order of the
  // shut-down: first the backup question, then the notice about enciphering.
  script.reply(BOXREPLYNO);    // the last one out is offered the backup
  script.reply(BOXREPLYOKAY);  // the demo's data folder holds no pupil table to encipher
  EXPECT_EQ(start({}), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"abc", "1"}));
  auto names = StepRegistry::instance().traceNames();
  // Checks that each step was run, not in which order.
  for (const char* step : {"PASSWORT", "LOGIN", "ZUGANG", "ANMELDUNG", "ZUTRITT", "ABMELDUNG", "LOGAUS"})
    EXPECT_NE(std::find(names.begin(), names.end(), step), names.end()) << step;
  // The login dialog is entry 0, so the two boxes are entries 1 and 2.
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.shown()[1].text.toStdString(), "Wollen Sie eine Sicherheitskopie anlegen?\r\nTipp: empfehlenswert!");
  EXPECT_EQ(script.shown()[2].text.toStdString(),
            "Verschlüsselung der Daten nicht möglich.\r\nSchüler-Datei nicht vorhanden oder\r\neventuell bereits verschlüsselt!");
  DBMEROVISTAUSER_VO users(Usual(school("MerovistaUser.dbf")), Usual(true), Usual(true));
  // Signing off keeps the user's record and clears its mark, so the count stays at one.
  ASSERT_EQ(users.RECCOUNT(), 1);
  users.GOTOP();
  EXPECT_FALSE(users.CHECKED_IN());
  DBMEROVISTA_LOG_VO log(Usual(school("Merovista_Log.dbf")), Usual(true), Usual(true));
  log.GOTO(2);
  EXPECT_FALSE(log.EDATUM().isEmpty());
  // Checked before TearDown drops any registration, so it shows that the shut-down itself has
  // released it.
  EXPECT_FALSE(holdsLiveRegistration());
}

}  // namespace
}  // namespace mv
