// The start of xqadmin: the installation root, the password record made at the first start, the
// log-in with its three attempts, the password change, and the refusal without a start password.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <cerrno>

#include "core/settings/installation.h"
#include "platform/os/files.h"
#include "tests/support/outside_tool.h"
#include "tools/admin/admin_password.h"
#include "users/dlgpwneu.h"
#include "users/password_store.h"
#include "xqadmin_fixture.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;

// Each expected text is in the form boxes() builds, the caption, then ": ", then the text, so a
// changed caption fails the comparison just as a changed message does.
const std::string kReminderMade = "Wichtige Info: Das Startpasswort wurde eingerichtet.\r\nBitte ändern Sie dieses sogleich im Programm.";
const std::string kReminderStill = "Wichtige Info: Das Startpasswort ist noch eingetragen.\r\nBitte ändern Sie dieses sogleich im Programm.";
const std::string kCancelled = "Passwort-Eingabe: Abbruch durch Anwender,\r\noder falsches Passwort!\r\n\r\nDas Program wird beendet!";

// Types text into the edit key by key and leaves the field, as the user does.
void typeAndLeave(gui::SINGLELINEEDIT& edit, const std::string& text) {
  // The key code comes from the upper-case letter because Qt numbers its letter keys that way,
  // while the event's text keeps the typed case: "e" is sent as key 0x45 with text "e".
  for (QChar c : QString::fromStdString(text)) {
    QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit.lineEdit(), &press);
  }
  // Sending key events moves no focus, so leaving the field has to be sent as well. sendEvent
  // returns only after the event is handled, so a caller may check the dialog on its next line.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit.widget(), &out);
}

// The file name is appended directly, so root must end with a separator.
std::string recordLine(const std::string& root) { return readFile(root + "MerovistaSchulenAdmin.XXX"); }

using XqadminStart = XqadminTest;

TEST_F(XqadminStart, TheFirstStartMakesAHashedRecordAndTheStartPasswordLogsInWithTheReminder) {
  // The round with the ini file must come first, since the other one deletes it. Each round has
  // its own root without a record, so both expect the reminder that the password was just set up.
  for (bool startIni : {true, false}) {
    SCOPED_TRACE(startIni ? "with MerovistaStart.ini" : "without MerovistaStart.ini");
    std::string root = root_;
    if (!startIni) {
      fs::remove(prog_ + "MerovistaStart.ini");
      // Without the ini file the root lies below the application-data folder that the fixture's
      // start() passes in.
      root = base_ + "appdata/Halvoris/Merovista/";
    }
    std::string seenRoot, seenIni;
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);  // the reminder
    script.dialog([&](gui::DIALOGWINDOW& d) {
      auto& login = dynamic_cast<xqadmin::DLGPASSWORT&>(d);
      EXPECT_EQ(d.CAPTION(), "Merovista Schuleverwaltung starten");
      EXPECT_FALSE(login.SLEBENUTZER().ISENABLED());
      EXPECT_FALSE(login.oDCPSHOK().ISENABLED());
      if (startIni) saveScreenshot(d.widget(), "xqadmin_dlgpasswort");
      logIn("KKKKKKKKKK")(d);
    });
    script.dialog(schools([&](xqadmin::DLGSCHULEN&) {
      // The settings are read while the dialog is open, because the store is already released when
      // start() returns.
      seenRoot = globalString(key::CSTAMMVERZ);
      seenIni = globalString(key::CINIPFAD);
      EXPECT_EQ(globalString(key::CWP), "KKKKKKKKKK");
      EXPECT_EQ(globalString(key::CPRGPFAD), prog_);
    }));
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(boxes(script), std::vector<std::string>{kReminderMade});
    EXPECT_EQ(seenRoot, root);
    EXPECT_EQ(seenIni, root + "001/");
    const std::string line = recordLine(root);
    EXPECT_EQ(line.rfind("$argon2id$", 0), 0u);
    // The first line break must also be the last character, which makes the record exactly one
    // line. An empty record would satisfy this too, as npos equals size() - 1 wrapped round, but
    // it fails the prefix check above.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    // The hash is salted, so it can't be compared with a fixed string. The password is verified
    // against it, with the line break cut off first.
    EXPECT_TRUE(passwordMatchesHash(line.substr(0, line.size() - 1), "KKKKKKKKKK"));
  }
}

TEST_F(XqadminStart, AfterAPasswordChangeOnlyTheNewPasswordOpensAndNoReminderShows) {
  // First start: the change is refused once at the question, then made.
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);  // the reminder
  script.dialog(logIn("KKKKKKKKKK"));
  // One pass through the password change, used for both attempts. If the old password is not
  // recognised, the ASSERT leaves only this lambda and OK is not clicked.
  const auto change = [](gui::DIALOGWINDOW& d) {
    auto& dialog = dynamic_cast<DLGPWNEU&>(d);
    typeAndLeave(dialog.SLEPWALT(), "KKKKKKKKKK");  // compared with CWP
    ASSERT_TRUE(dialog.recognised());
    typeAndLeave(dialog.SLEPWNEU(), "Geheim7");
    typeAndLeave(dialog.SLEPWNEU2(), "Geheim7");
    dialog.oDCPSHOK().CLICK();
  };
  std::string before;
  script.dialog(schools([&](xqadmin::DLGSCHULEN& dlg) {
    before = recordLine(root_);
    dlg.oDCPSHPW().CLICK();  // No at the question
    EXPECT_EQ(recordLine(root_), before);
    dlg.oDCPSHPW().CLICK();  // Yes
    EXPECT_NE(recordLine(root_), before);
    EXPECT_EQ(globalString(key::CWP), "KKKKKKKKKK");  // the log-in's password until the end
  }));
  // Answers are used in the order in which boxes and dialogs appear. Each click on the password
  // button uses up one change dialog, the answer to the question and the OK for the closing
  // message.
  script.dialog(change).reply(gui::BOXREPLYNO).reply(gui::BOXREPLYOKAY);
  script.dialog(change).reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
  EXPECT_EQ(start(), 0);
  EXPECT_EQ(boxes(script), (std::vector<std::string>{kReminderMade, "Passwort-Änderung: Soll dieses Passwort eingetragen werden?",
                                                      "Hinweis: Passworteintrag erfolgte NICHT!",
                                                      "Passwort-Änderung: Soll dieses Passwort eingetragen werden?",
                                                      "Info: Das Passwort wurde eingetragen"}));
  AXITGLOBAL();
  // Next start: no reminder; the start password fails, the new one opens.
  BoxScript next;
  next.dialog([](gui::DIALOGWINDOW& d) {
    logIn("KKKKKKKKKK")(d);
    // insert() adds to whatever the field holds, so this log-in succeeds only if the failed
    // attempt left the field empty or its text selected.
    logIn("Geheim7")(d);
  });
  // This box appears while the log-in dialog is still being worked, so its answer is queued after
  // that dialog and before the schools dialog.
  next.reply(gui::BOXREPLYOKAY);  // 1. Versuch
  next.dialog(schools({}));
  EXPECT_EQ(start(), 0);
  EXPECT_EQ(boxes(next), std::vector<std::string>{"Passwort-Eingabe: Das Passwort ist fehlerhaft.\r\n1. Versuch..."});
}

// Once the record is made, the clear start password leaves "Installation.ini" (its hash in its place):
// the next start still logs in with it and still reminds the administrator to change it.
TEST_F(XqadminStart, TheStartPasswordLeavesTheInstallationFileAndIsStillReminded) {
  const std::string ini = prog_ + "Installation.ini";
  // The first pass starts with the clear password and no record, the second with the hash and the
  // record that the first left behind.
  for (const std::string& reminder : {kReminderMade, kReminderStill}) {
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    script.dialog(logIn("KKKKKKKKKK")).dialog(schools({}));
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(boxes(script), std::vector<std::string>{reminder});
    EXPECT_FALSE(iniHasKey(ini, "Installation", "XQAdminPasswort"));
    // The whole file is searched, so a copy of the password under another key would be found too.
    EXPECT_EQ(readFile(ini).find("KKKKKKKKKK"), std::string::npos);
    EXPECT_TRUE(passwordMatchesHash(iniString(ini, "Installation", "XQAdminPasswortHash"), "KKKKKKKKKK"));
    AXITGLOBAL();
  }
}

TEST_F(XqadminStart, AStartPasswordStillInForceIsRemindedAtEveryStart) {
  // The record holds the same password as "Installation.ini", which is what makes the reminder
  // appear although nothing is set up in this start.
  makeRecord("KKKKKKKKKK");
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);
  script.dialog(logIn("KKKKKKKKKK")).dialog(schools({}));
  EXPECT_EQ(start(), 0);
  EXPECT_EQ(boxes(script), std::vector<std::string>{kReminderStill});
}

TEST_F(XqadminStart, ThreeWrongPasswordsEndTheProgramBeforeAnyTableIsMade) {
  // This password differs from the start password, so no reminder comes before the log-in.
  makeRecord("richtig");
  // With 2, the third try is right and the schools dialog opens; with 3, the last try is wrong too
  // and two closing boxes follow, four in all.
  for (int wrong : {2, 3}) {
    SCOPED_TRACE(wrong);
    BoxScript script;
    script.dialog([wrong](gui::DIALOGWINDOW& d) {
      for (int i = 0; i < wrong; ++i) logIn("falsch")(d);
      if (wrong == 2) logIn("richtig")(d);
    });
    std::vector<std::string> expected = {"Passwort-Eingabe: Das Passwort ist fehlerhaft.\r\n1. Versuch...",
                                         "Passwort-Eingabe: Das Passwort ist fehlerhaft.\r\n2. Versuch..."};
    script.reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYOKAY);
    if (wrong == 3) {
      script.reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYOKAY);
      expected.push_back("Passwort-Eingabe: Das Passwort wurde 3 mal fehlerhaft eingegeben!\r\nDas Programm wird beendet...");
      expected.push_back(kCancelled);
    } else {
      script.dialog(schools({}));
    }
    EXPECT_EQ(start(), wrong == 3 ? 1 : 0);
    EXPECT_EQ(boxes(script), expected);
    EXPECT_EQ(fs::exists(root_ + "MerovistaSchulen.dbf"), wrong == 2);
    EXPECT_TRUE(GETGLOBAL(key::CSTAMMVERZ).isNil()) << "the store is released";
    // The pass that logs in leaves the table behind. Without this removal the next pass would find
    // it and its check for a missing table would fail.
    fs::remove(root_ + "MerovistaSchulen.dbf");
  }
}

TEST_F(XqadminStart, WithoutAStartPasswordThereIsNoRecordAndNoLogIn) {
  ASSERT_TRUE(iniWriteString(prog_ + "Installation.ini", "Installation", "XQAdminPasswort", ""));
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);
  EXPECT_EQ(start(), 1);
  EXPECT_EQ(boxes(script), std::vector<std::string>{"Hinweis: Für das Admin-Tool ist kein Startpasswort eingerichtet."});
  EXPECT_FALSE(fs::exists(root_ + "MerovistaSchulenAdmin.XXX"));
  EXPECT_FALSE(fs::exists(root_ + "MerovistaSchulen.dbf"));
}

TEST_F(XqadminStart, ARecordThatCannotBeWrittenRefusesTheLogIn) {
  platform::failNextWritesForTesting(ENOSPC);
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);
  const int code = start();
  // Writing is restored before the checks, so the simulated full disk can't affect anything after
  // start().
  platform::failNextWritesForTesting(0, 0);
  EXPECT_EQ(code, 1);
  // The number at the end is the system error code: ENOSPC is 28 on Linux.
  EXPECT_EQ(boxes(script), std::vector<std::string>{"Attention: Passwort-Datei kann nicht angelegt werden: 28"});
  EXPECT_FALSE(fs::exists(root_ + "MerovistaSchulenAdmin.XXX"));
}

TEST_F(XqadminStart, AnEmptyUserNameLeavesOnlyAbbruch) {
  ::mv::platform::gui::DialogBroker::instance();
  // The dialog is built directly and never run, so its enabling rules are tested without a start
  // or a script.
  xqadmin::DLGPASSWORT login(nullptr);
  login.BENUTZER("");
  EXPECT_FALSE(login.SLEPASSWORT().ISENABLED());
  EXPECT_FALSE(login.oDCPSHOK().ISENABLED());
  login.BENUTZER("Verwalter");
  EXPECT_TRUE(login.SLEPASSWORT().ISENABLED());
  // A user name opens the password field, but OK also needs at least one character in it.
  EXPECT_FALSE(login.oDCPSHOK().ISENABLED());
  login.SLEPASSWORT().lineEdit()->insert("x");
  EXPECT_TRUE(login.oDCPSHOK().ISENABLED());
}

}  // namespace
}  // namespace mv::testing
