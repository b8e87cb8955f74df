// The password change: the dialog's states while the entries are typed (the current password is
// checked against the store when its field is left, never by its length), the confirmation and its
// refusal, the stored hash that the next start reads, CWP after a change of either password, and a
// store that cannot be written.
#include <QApplication>
#include <QKeyEvent>
#include <cerrno>

#include "core/shell/winshell.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/files.h"
#include "tests/core/shell_fixture.h"
#include "users/dlgpwneu.h"
#include "users/login.h"
#include "users/password_store.h"
#include "users/registration.h"
#include "users_commands_fixture.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;

class PasswordChange : public UsersCommandTest {
 protected:
  void SetUp() override {
    UsersCommandTest::SetUp();
    ASSERT_TRUE(seedPasswordStore());
    SETGLOBAL(key::CWP, padPassword("Chef#2024"));
  }
  void TearDown() override {
    platform::failNextWritesForTesting(0, 0);
    UsersCommandTest::TearDown();
  }
  // Works the dialog: current password, then the new one twice, then OK.
  static void fill(gui::DIALOGWINDOW& d, const std::string& current, const std::string& first, const std::string& second) {
    auto& pw = dynamic_cast<DLGPWNEU&>(d);
    typeKeys(pw.SLEPWALT(), current);
    leaveField(pw.SLEPWALT());
    typeKeys(pw.SLEPWNEU(), first);
    leaveField(pw.SLEPWNEU());
    typeKeys(pw.SLEPWNEU2(), second);
  }
};

TEST_F(PasswordChange, TheCurrentPasswordIsCheckedWhenItsFieldIsLeftNeverByItsLength) {
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);  // "Falsches Passwort!"
  DLGPWNEU dialog(nullptr);
  EXPECT_FALSE(dialog.SLEPWNEU().ISENABLED());
  EXPECT_FALSE(dialog.SLEPWNEU2().ISENABLED());
  EXPECT_FALSE(dialog.oDCPSHOK().ISENABLED());
  // The labels say what the greyed fields are for before anything is typed.
  EXPECT_EQ(dialog.TXT2().CAPTION(), "Neues Passwort?");
  EXPECT_EQ(dialog.TXT3().CAPTION(), "2. Eingabe");
  // A wrong entry of the stored password's length and beyond tells nothing while it is typed.
  typeKeys(dialog.SLEPWALT(), "Chef#2025xy");
  EXPECT_TRUE(script.shown().empty());
  leaveField(dialog.SLEPWALT());
  EXPECT_EQ(boxLines(script), std::vector<std::string>{"Hinweis: Falsches Passwort!"});
  EXPECT_EQ(dialog.SLEPWALT().TEXTVALUE(), "");
  EXPECT_FALSE(dialog.SLEPWNEU().ISENABLED());
  EXPECT_EQ(dialog.TXT2().CAPTION(), "Neues Passwort?");
  // Passing the empty field says nothing; the right password opens the new entries.
  leaveField(dialog.SLEPWALT());
  typeKeys(dialog.SLEPWALT(), "Chef#2024");
  leaveField(dialog.SLEPWALT());
  EXPECT_EQ(script.shown().size(), 1u);
  EXPECT_TRUE(dialog.recognised());
  EXPECT_TRUE(dialog.SLEPWNEU().ISENABLED());
  EXPECT_EQ(dialog.TXT2().CAPTION(), "Neues Passwort?");
  EXPECT_EQ(dialog.SLEPWALT().TEXTLIMIT(), 10);
}

// Tab goes from field to field as the user types: from the current password into the first new
// entry (greyed while Tab chose where to go), then into the second.
TEST_F(PasswordChange, TabLeadsFromTheCurrentPasswordIntoEachNewEntry) {
  BoxScript script;
  DLGPWNEU dialog(nullptr);
  QWidget* window = dialog.dialog();
  ASSERT_NE(window, nullptr);
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  dialog.SLEPWALT().SETFOCUS();
  platform::gui::APP::pumpPendingEvents();
  const auto tab = [] {
    QWidget* from = QApplication::focusWidget();
    ASSERT_NE(from, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(from, &press);
    platform::gui::APP::pumpPendingEvents();
  };
  typeKeys(dialog.SLEPWALT(), "Chef#2024");
  tab();
  EXPECT_TRUE(dialog.recognised());
  EXPECT_TRUE(dialog.SLEPWNEU().lineEdit()->hasFocus());
  typeKeys(dialog.SLEPWNEU(), "geheim");
  tab();
  EXPECT_TRUE(dialog.SLEPWNEU2().lineEdit()->hasFocus());
  typeKeys(dialog.SLEPWNEU2(), "geheim");
  EXPECT_TRUE(dialog.oDCPSHOK().ISENABLED());
  saveScreenshot(dialog.widget(), "password_dlgpwneu_tab");
  window->hide();
}

TEST_F(PasswordChange, OkOnlyForTwoIdenticalEntriesOfFourCharactersAfterTrimming) {
  struct Case {
    const char* first;
    const char* second;
    bool ok;
  } cases[] = {
      {"abc", "abc", false},          {"abcd", "abcd", true},     {"Abcd", "abcd", false},
      {"  abcd  ", "  abcd  ", true}, {"  ab  ", "  ab  ", false}, {"abcdefghij", "abcdefghij", true},
      {"abcd", "abcde", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + std::string("|") + c.second);
    DLGPWNEU dialog(nullptr);
    typeKeys(dialog.SLEPWALT(), "Chef#2024");
    leaveField(dialog.SLEPWALT());
    typeKeys(dialog.SLEPWNEU(), c.first);
    EXPECT_FALSE(dialog.SLEPWALT().ISENABLED());  // locked once the new entry is typed into
    typeKeys(dialog.SLEPWNEU2(), c.second);
    EXPECT_EQ(dialog.oDCPSHOK().ISENABLED(), c.ok);
    if (c.ok) {
      EXPECT_EQ(dialog.TXT3().CAPTION(), "2. Eingabe");
    }
  }
  // A change that breaks the rule greys OK again.
  DLGPWNEU dialog(nullptr);
  typeKeys(dialog.SLEPWALT(), "Chef#2024");
  leaveField(dialog.SLEPWALT());
  typeKeys(dialog.SLEPWNEU(), "geheim");
  typeKeys(dialog.SLEPWNEU2(), "geheim");
  ASSERT_TRUE(dialog.oDCPSHOK().ISENABLED());
  typeKeys(dialog.SLEPWNEU2(), "x");
  EXPECT_FALSE(dialog.oDCPSHOK().ISENABLED());
  saveScreenshot(dialog.widget(), "password_dlgpwneu");
}

TEST_F(PasswordChange, TheMenuItemsChangeEitherPasswordAndTheStoreHoldsOnlyItsHash) {
  WINSHELL shell(ShellMode::Admin);
  {
    BoxScript script;
    script.dialog([](gui::DIALOGWINDOW& d) {
      EXPECT_EQ(d.CAPTION(), QString::fromUtf8("Lehrkräfte-Passwort ändern"));
      fill(d, "Chef#2024", "  neu1", "  neu1");
      dynamic_cast<DLGPWNEU&>(d).oDCPSHOK().CLICK();
    });
    script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(shell.dispatch("NEUPASSWORT_LEHRKRAFT"), DispatchResult::Command);
    EXPECT_EQ(boxLines(script), (std::vector<std::string>{
                                 "Passwort-Änderung: Soll dieses Passwort für die Lehrkräfte in Merovista eingetragen werden?",
                                 "Hinweis: Neues Lehrkräfte-Passwort wurde eingetragen!"}));
  }
  // What the next start of any program reads: the store, with the leading blanks kept.
  EXPECT_TRUE(verifyPassword(PasswordKind::Teacher, "  neu1"));
  EXPECT_FALSE(verifyPassword(PasswordKind::Teacher, "neu1"));
  EXPECT_FALSE(verifyPassword(PasswordKind::Teacher, "abc"));
  EXPECT_EQ(readFile(root_ + "MerovistaPasswort.ini").find("neu1"), std::string::npos);
  EXPECT_EQ(globalString(key::CWP), padPassword("Chef#2024"));  // the teachers' change leaves it

  {
    BoxScript script;
    script.dialog([](gui::DIALOGWINDOW& d) {
      EXPECT_EQ(d.CAPTION(), QString::fromUtf8("ADMIN-Passwort ändern"));
      fill(d, "Chef#2024", "Boss2026", "Boss2026");
      dynamic_cast<DLGPWNEU&>(d).oDCPSHOK().CLICK();
    });
    script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
    shell.dispatch("NEUPASSWORT_ADMIN");
    EXPECT_EQ(boxLines(script).back(), "Hinweis: Neues Admin-Passwort wurde eingetragen!");
  }
  EXPECT_TRUE(verifyPassword(PasswordKind::Administrator, "Boss2026"));
  EXPECT_EQ(globalString(key::CWP), padPassword("Boss2026"));

  // No in the confirmation, and Cancel in the dialog, change nothing.
  {
    BoxScript script;
    script.dialog([](gui::DIALOGWINDOW& d) {
      fill(d, "Boss2026", "anders1", "anders1");
      dynamic_cast<DLGPWNEU&>(d).oDCPSHOK().CLICK();
    });
    script.reply(gui::BOXREPLYNO).reply(gui::BOXREPLYOKAY);
    shell.dispatch("NEUPASSWORT", platform::Usual(int64_t{2}));
    EXPECT_EQ(boxLines(script).back(), "Hinweis: Passworteintrag erfolgte NICHT!");
    script.dialog([](gui::DIALOGWINDOW& d) { dynamic_cast<DLGPWNEU&>(d).oDCPSHCANCEL().CLICK(); });
    shell.dispatch("NEUPASSWORT", platform::Usual(int64_t{2}));
    EXPECT_EQ(boxLines(script).size(), 2u);
    // Escape is "&Abbruch" (id 108) although the dialog refuses a plain close.
    int result = -1;
    script.dialog([&result](gui::DIALOGWINDOW& d) {
      fill(d, "Boss2026", "anders1", "anders1");
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(d.dialog(), &esc);
      result = d.isRunning() ? -1 : d.RESULT();
      if (d.isRunning()) d.ENDDIALOG(2);
    });
    shell.dispatch("NEUPASSWORT_LEHRKRAFT");
    EXPECT_EQ(result, 2);
    EXPECT_EQ(boxLines(script).size(), 2u);
  }
  EXPECT_TRUE(verifyPassword(PasswordKind::Administrator, "Boss2026"));
}

TEST_F(PasswordChange, AStoreThatCannotBeWrittenKeepsTheOldPassword) {
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.dialog([](gui::DIALOGWINDOW& d) {
    fill(d, "Chef#2024", "neu12", "neu12");
    dynamic_cast<DLGPWNEU&>(d).oDCPSHOK().CLICK();
    platform::failNextWritesForTesting(ENOSPC);
  });
  script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
  shell.dispatch("NEUPASSWORT_LEHRKRAFT");
  EXPECT_EQ(boxLines(script).back(), "Hinweis: Datei kann nicht angelegt werden: " + std::to_string(ENOSPC));
  EXPECT_TRUE(verifyPassword(PasswordKind::Teacher, "abc"));
  EXPECT_FALSE(verifyPassword(PasswordKind::Teacher, "neu12"));
}

}  // namespace
}  // namespace mv::testing
