// Shared pieces of the tests of the users' commands and windows: the boxes a script saw, typing into
// an edit key by key and leaving it as the user does, and a school whose shell commands are
// registered (administrator mode, the core's and the users' commands, no backup at log-out).
#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <string>
#include <vector>

#include "core/shell/registry.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialog_broker.h"
#include "platform/gui/testing.h"
#include "users/registration.h"
#include "users_fixture.h"

namespace mv::testing {

// The texts of the message boxes shown, in order (dialogs and folder pickers left out).
inline std::vector<std::string> boxTexts(const platform::gui::testing::BoxScript& script) {
  std::vector<std::string> out;
  for (const platform::gui::ShownRecord& r : script.shown())
    if (r.kind == platform::gui::ShownKind::MessageBox) out.push_back(r.text.toStdString());
  return out;
}
// The same as "caption: text".
inline std::vector<std::string> boxLines(const platform::gui::testing::BoxScript& script) {
  std::vector<std::string> out;
  for (const platform::gui::ShownRecord& r : script.shown())
    if (r.kind == platform::gui::ShownKind::MessageBox) out.push_back(r.caption.toStdString() + ": " + r.text.toStdString());
  return out;
}

// Types text into the edit key by key, as the user does.
inline void typeKeys(platform::gui::SINGLELINEEDIT& edit, const std::string& text) {
  for (QChar c : QString::fromStdString(text)) {
    const int key = c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit.lineEdit(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit.lineEdit(), &release);
  }
}

// The edit loses the focus, as when the user tabs on.
inline void leaveField(platform::gui::SINGLELINEEDIT& edit) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit.widget(), &out);
}

class UsersCommandTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    CommandRegistry::instance().clear();
    registerCoreCommands(CommandRegistry::instance());
    registerUsersCommands();
    setLogoutBackup({});
    SETGLOBAL(key::CPRGPFAD, prog_);
    SETGLOBAL(key::CSCHULE, std::string("001"));
    SETGLOBAL(key::ADMIN, true);
  }
  void TearDown() override {
    CommandRegistry::instance().clear();
    UsersTest::TearDown();
  }
};

}  // namespace mv::testing
