// Fixture of the tests that walk through the program's windows as a user does: the demo installation
// with its passwords, every subsystem registered as main() registers them, and a walker that answers
// every box with its default button and works every modal dialog: the start window presses the next
// button it is given (or is closed), any other dialog is closed as the user closes it. settle() lets
// posted work and Qt's deferred deletions run, as the message loop does between two clicks.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/merovista/demo_school.h"
#include "app/merovista/registration.h"
#include "app/merovista/teacher_demo.h"
#include "core/shell/shell_menus.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialog_broker.h"
#include "platform/gui/menu.h"
#include "platform/gui/testing.h"
#include "platform/table/dbserver.h"
#include "startwindows/dlgstart.h"
#include "tests/core/startup_fixture.h"
#include "users/dlgpasswort.h"
#include "tests/app/not_built_yet.h"
#include "tests/support/fake_launcher.h"
#include "users/user_registration.h"

namespace mv::testing {

// One item of a menu: its command id and event.
struct MenuItem {
  int id;
  std::string event;
};

inline void collectMenuItems(const std::vector<platform::gui::MenuItemResource>& items, std::vector<MenuItem>& out) {
  for (const auto& item : items) {
    if (item.kind == platform::gui::MenuItemResource::Kind::Popup) collectMenuItems(item.items, out);
    else if (item.kind == platform::gui::MenuItemResource::Kind::Item && !item.name.empty())
      out.push_back({item.id, item.name});
  }
}

// Every item of the menu of a mode, in menu order.
inline std::vector<MenuItem> menuItems(ShellMode mode) {
  std::vector<MenuItem> out;
  collectMenuItems(shellMenuResource(mode).items, out);
  return out;
}

// How many of the records from index from on are the notice of a command not built yet.
inline size_t noticesIn(const std::vector<platform::gui::ShownRecord>& shown, size_t from) {
  size_t n = 0;
  for (size_t i = from; i < shown.size(); ++i)
    if (shown[i].text.toStdString() == kNotBuiltText) ++n;
  return n;
}

class WindowWalk : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    ASSERT_TRUE(writeDemoInstallationSettings(prog_));
    registerSubsystems();
  }
  void TearDown() override {
    platform::gui::DialogBroker::instance().answerUnqueued(nullptr);
    dropLiveRegistration();
    platform::DBSERVER::closeAll();
    StartupTest::TearDown();
  }
  std::function<platform::Status()> furnish() const override { return furnishDemoSchool; }

  // The login, typed as the user types it and confirmed with the Ok button or (enter) with Enter.
  static platform::gui::DialogBroker::DialogWork logIn(const char* password, bool enter = false) {
    return [password, enter](platform::gui::DIALOGWINDOW& d) {
      auto* found = dynamic_cast<DLGPASSWORT*>(&d);
      if (!found) {
        ADD_FAILURE() << "no login but " << d.resource().name;
        d.CLOSE();
        return;
      }
      DLGPASSWORT& login = *found;
      login.SLEPASSWORT().lineEdit()->insert(QString::fromUtf8(password));
      if (!enter) {
        login.oDCPSHOK().CLICK();
        return;
      }
      QWidget* edit = login.SLEPASSWORT().lineEdit();
      edit->setFocus();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(edit, &press);
    };
  }

  // Escape or the close box; a dialog that refuses them is ended as its own cancel would end it.
  static void closeDialog(platform::gui::DIALOGWINDOW& d) {
    d.onReject();
    if (d.isRunning()) d.ENDDIALOG(0);
  }
  // Works every box and dialog nobody queued an answer for (see the file comment).
  void walk() {
    platform::gui::DialogBroker::instance().answerUnqueued([this](platform::gui::DIALOGWINDOW& d) {
      if (dynamic_cast<DLGSTART*>(&d)) {
        ++startWindows_;
        if (presses_.empty()) {
          closeDialog(d);
          return;
        }
        const std::string button = presses_.front();
        presses_.pop_front();
        auto* b = dynamic_cast<platform::gui::PUSHBUTTON*>(d.controlByName(button));
        ASSERT_NE(b, nullptr) << button;
        b->CLICK();
        if (d.isRunning()) {  // a button that leaves the start window open, which the user then closes
          ++startStayed_;
          closeDialog(d);
        }
        return;
      }
      dialogs_.push_back(d.resource().name);
      closeDialog(d);
    });
  }
  // Runs work once, as the program's message-loop step, on the shell of the run; ran_ says it did.
  void inExec(std::function<void(WINSHELL& shell)> work) {
    StepRegistry::instance().provide("EXEC", [this, work](StepContext& c) {
      if (ran_ || !c.shell) return StepOutcome::Continue;
      ran_ = true;
      work(*c.shell);
      return StepOutcome::Continue;
    });
  }
  // Starts the school edition ("merovista") on the demo school, or the teacher edition ("tessaron") in
  // its demo folder beside it, as scripts/run.sh starts them.
  int startProgram(const std::string& program, std::vector<std::string> arguments) {
    if (program != "tessaron") return start(program, std::move(arguments));
    const std::string folder = folder_.withSep() + "Tessaron";
    EXPECT_TRUE(layOutTeacherDemo(folder));
    EXPECT_TRUE(writeDemoInstallationSettings(folder));
    AXITGLOBAL();
    return startIn(folder, program, std::move(arguments));
  }
  // Each menu item (and so each toolbar button, which sends its item) of the menu of mode: the notice
  // only for the commands not built yet (noticeWithout lists the others), and the user keeps a window to
  // go on from, the shell with its menu usable or the window the item opened (deadEnds lists the rest).
  static void clickEveryItem(WINSHELL& shell, ShellMode mode, std::vector<std::string>& noticeWithout,
                             std::vector<std::string>& deadEnds) {
    const std::vector<platform::gui::ShownRecord>& shown = platform::gui::DialogBroker::instance().shown();
    for (const MenuItem& item : menuItems(mode)) {
      if (item.event == "FILEEXIT") continue;  // its question is answered in its own test
      if (!shell.menu().ISENABLED(item.id)) {
        deadEnds.push_back(item.event + " greyed");
        continue;
      }
      const size_t from = shown.size();
      shell.menu().choose(item.id);
      settle();
      const bool notice = noticesIn(shown, from) > 0;
      const bool notBuilt = kNotBuiltYet.count(item.event) > 0 || kOpeningWindowsNotBuiltYet.count(item.event) > 0;
      if (notice != notBuilt) noticeWithout.push_back(item.event);
      const bool windowOpen = shell.ownedWindowCount() > 0 || !shownFrames(shell).empty();
      if (!shell.ISVISIBLE() || (!windowOpen && !shell.menu().ISENABLED(item.id))) deadEnds.push_back(item.event);
      closeAll(shell);
      settle();
      if (!shell.menu().ISENABLED(item.id)) deadEnds.push_back(item.event + " greyed after closing");
    }
  }
  // Logs in with password, clicks every item of the menu of mode and checks what clickEveryItem found.
  void clickThroughMenu(ShellMode mode, const char* password, std::vector<std::string> arguments,
                        const std::string& program) {
    platform::gui::testing::BoxScript script;
    script.dialog(logIn(password));
    walk();
    std::vector<std::string> noticeWithout, deadEnds;
    inExec([&](WINSHELL& shell) {
      EXPECT_EQ(shell.mode(), mode);
      clickEveryItem(shell, mode, noticeWithout, deadEnds);
      EXPECT_EQ(shownTopLevels(shell), std::vector<std::string>{});
    });
    EXPECT_EQ(startProgram(program, std::move(arguments)), 0);
    EXPECT_TRUE(ran_);
    EXPECT_EQ(noticeWithout, std::vector<std::string>{});
    EXPECT_EQ(deadEnds, std::vector<std::string>{});
    EXPECT_EQ(unregisteredWindows(), std::vector<std::string>{});
  }
  // The next start windows press these buttons, one each.
  void press(std::initializer_list<const char*> buttons) {
    for (const char* b : buttons) presses_.emplace_back(b);
  }

  static void settle() {
    for (int i = 0; i < 4; ++i) {
      platform::gui::APP::pumpPendingEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // The captions of the shown sub-windows of the shell.
  static std::vector<std::string> shownFrames(WINSHELL& shell) {
    std::vector<std::string> out;
    for (QMdiSubWindow* sub : shell.mdiArea()->subWindowList())
      if (sub->isVisible()) out.push_back(sub->windowTitle().toStdString());
    return out;
  }
  // The captions of the shown top-level windows other than the shell.
  static std::vector<std::string> shownTopLevels(WINSHELL& shell) {
    std::vector<std::string> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != shell.widget()) out.push_back(w->windowTitle().toStdString());
    return out;
  }
  static QMdiSubWindow* frameTitled(WINSHELL& shell, const char* caption) {
    for (QMdiSubWindow* sub : shell.mdiArea()->subWindowList())
      if (sub->isVisible() && sub->windowTitle() == QString::fromUtf8(caption)) return sub;
    return nullptr;
  }
  // Clicks the window's "Schließen" button as the user does.
  static bool clickClose(QWidget* frame) {
    if (!frame) return false;
    for (QPushButton* b : frame->findChildren<QPushButton*>()) {
      if (b->isVisible() && b->text().remove('&') == QString::fromUtf8("Schließen")) {
        b->click();
        return true;
      }
    }
    return false;
  }
  // Closes every shown window of the shell, sub-windows through their "Schließen" (or their frame when
  // they have none), other top-level windows through their close box.
  static void closeAll(WINSHELL& shell) {
    for (int round = 0; round < 4; ++round) {
      bool any = false;
      for (QMdiSubWindow* sub : shell.mdiArea()->subWindowList()) {
        if (!sub->isVisible()) continue;
        any = true;
        if (!clickClose(sub)) sub->close();
        settle();
      }
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == shell.widget()) continue;
        any = true;
        w->close();
        settle();
      }
      if (!any) return;
    }
  }
  // The window classes the dispatch log names as asked for but registered by nobody, other than the
  // ones still being built.
  static std::vector<std::string> unregisteredWindows() {
    const std::string prefix = "Fensterklasse nicht registriert: ";
    std::vector<std::string> out;
    for (const std::string& line : CommandRegistry::instance().logLines())
      if (line.rfind(prefix, 0) == 0 && kWindowsNotBuiltYet.count(line.substr(prefix.size())) == 0) out.push_back(line);
    return out;
  }

  bool ran_ = false;
  std::deque<std::string> presses_;
  // The help menu's pages, manual and programs go to no desktop.
  mv::testing::FakeLauncher launcher_;
  int startWindows_ = 0;
  int startStayed_ = 0;  // start windows that a pressed button left open
  std::vector<std::string> dialogs_;
};

}  // namespace mv::testing
