// The shell window: menus and toolbar by mode, every menu item's dispatch, window classes, the start
// window's codes, the caption, greying, closing and the deletion list.
#include "core/shell/teacher_module.h"
#include "core/shell/winshell.h"

#include <gtest/gtest.h>

#include <QToolBar>
#include <set>

#include "core/startup/conventions.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/common/utilities.h"
#include "platform/gui/app.h"
#include "platform/gui/testing.h"
#include "platform/table/dbserver.h"
#include "sequence_steps.h"
#include "shell_fixture.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::Symbol;
using platform::Usual;
using platform::gui::testing::BoxScript;
using mv::testing::ShellTest;

using ShellWindowTest = ShellTest;

struct ModeCase {
  ShellMode mode;
  const char* menuName;
  bool toolbarShown;
  size_t buttons;
};

TEST_F(ShellWindowTest, MenuAndToolbarFollowTheMode) {
  const ModeCase cases[] = {
      {ShellMode::Admin, "MENADMIN", true, 4},
      {ShellMode::User, "EMPTYSHELLMENU", false, 0},
      {ShellMode::Teacher, "MENSHELL_TSR", true, 7},
  };
  BoxScript script;  // no box expected
  for (const ModeCase& c : cases) {
    WINSHELL shell(c.mode);
    shell.SHOW();
    EXPECT_EQ(shellMenuResource(c.mode).name, c.menuName);
    EXPECT_EQ(shell.TOOLBAR().ISVISIBLE(), c.toolbarShown) << c.menuName;
    size_t buttons = 0;
    for (int id : shell.TOOLBAR().BUTTONS()) {
      if (id == 0) continue;
      ++buttons;
      EXPECT_TRUE(shell.menu().hasItem(id)) << c.menuName << " button " << id;
    }
    EXPECT_EQ(buttons, c.buttons) << c.menuName;
  }
  // Items the administrator menu holds and the user menu must not.
  const auto admin = shellMenuEvents(ShellMode::Admin);
  const auto user = shellMenuEvents(ShellMode::User);
  for (const char* event : {"NETZWERK", "SETUP", "BENUTZER", "BACKUP", "RESTORE", "UMZUGSICHERN", "NKK_TRANSFER"}) {
    EXPECT_NE(std::find(admin.begin(), admin.end(), event), admin.end()) << event;
    EXPECT_EQ(std::find(user.begin(), user.end(), event), user.end()) << event;
  }
  EXPECT_EQ(std::count(admin.begin(), admin.end(), "SCHULEN"), 0);
  WINSHELL admin2(ShellMode::Admin);
  EXPECT_EQ(admin2.menu().idOf(Symbol("NACHDRUCK")), 4663);
  EXPECT_EQ(admin2.TOOLBAR().TIPTEXT(4605), QString::fromUtf8("Mailnachricht an Lehrkräfte versenden"));
}

// Every item of every menu reaches a command, a window class or the notice, never nothing.
TEST_F(ShellWindowTest, EveryMenuItemDispatches) {
  std::vector<std::string> ran;
  // The entry's command stands in for the feature commands, which their own folders register.
  CommandRegistry::instance().registerCommand("ZEUGNIS", [](WINSHELL&, const Usual&) { return Usual(); });
  // The registered commands are replaced by recorders, so that walking the menu runs none of them.
  std::set<std::string> registered;
  for (ShellMode mode : {ShellMode::Admin, ShellMode::User, ShellMode::Teacher}) {
    for (const std::string& e : shellMenuEvents(mode)) {
      if (CommandRegistry::instance().command(Symbol(e))) registered.insert(e);
    }
  }
  for (const std::string& e : registered) {
    CommandRegistry::instance().registerCommand(e, [&ran, e](WINSHELL&, const Usual&) {
      ran.push_back(e);
      return Usual();
    });
  }
  // SETUP and SETUP_TSR stand for window classes.
  int windowsMade = 0;
  for (const char* name : {"SETUP", "SETUP_TSR"}) {
    CommandRegistry::instance().registerWindowClass(name, [&windowsMade](WINSHELL& owner, const Usual&) {
      ++windowsMade;
      return std::make_unique<DIALOGWINDOW>(&owner, mv::testing::standInResource(), true);
    });
  }
  for (ShellMode mode : {ShellMode::Admin, ShellMode::User, ShellMode::Teacher}) {
    WINSHELL shell(mode);
    // The items of the menu resource, each chosen on the built menu as the user would.
    std::vector<std::pair<int, std::string>> items;
    std::function<void(const std::vector<MenuItemResource>&)> walk = [&](const std::vector<MenuItemResource>& list) {
      for (const MenuItemResource& item : list) {
        if (item.kind == MenuItemResource::Kind::Popup) walk(item.items);
        if (item.kind == MenuItemResource::Kind::Item) items.emplace_back(item.id, item.name);
      }
    };
    walk(shellMenuResource(mode).items);
    ASSERT_EQ(items.size(), shellMenuEvents(mode).size());
    for (const auto& [id, event] : items) {
      BoxScript script;
      const size_t ranBefore = ran.size();
      const int madeBefore = windowsMade;
      const bool window = event == "SETUP" || event == "SETUP_TSR";
      const bool command = registered.count(event) != 0;
      if (window) script.dialog([](DIALOGWINDOW& d) { d.ENDDIALOG(1); });
      if (!window && !command) script.reply(BOXREPLYOKAY);
      EXPECT_TRUE(shell.menu().choose(id)) << event;
      if (command) {
        ASSERT_EQ(ran.size(), ranBefore + 1) << event;
        EXPECT_EQ(ran.back(), event);
      } else if (window) {
        EXPECT_EQ(windowsMade, madeBefore + 1) << event;
      } else {
        ASSERT_EQ(script.shown().size(), 1u) << event;
        EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kNotBuiltText.data())) << event;
      }
    }
  }
  EXPECT_TRUE(CommandRegistry::instance().logLines().empty());
  // The toolbar button and the menu item of one id run the same command.
  WINSHELL teacher(ShellMode::Teacher);
  ran.clear();
  EXPECT_TRUE(teacher.TOOLBAR().click(17887));
  EXPECT_EQ(ran, std::vector<std::string>{"ZEUGNIS"});
}

TEST_F(ShellWindowTest, DispatchByName) {
  WINSHELL shell(ShellMode::Admin);
  Usual seen;
  CommandRegistry::instance().registerCommand("ZEUGNIS", [&](WINSHELL& s, const Usual& arg) {
    EXPECT_EQ(&s, &shell);
    seen = arg.isNil() ? Usual(std::string("leer")) : arg;
    return Usual();
  });
  WINDOW* owner = nullptr;
  CommandRegistry::instance().registerWindowClass("SETUP", [&](WINSHELL& s, const Usual&) {
    return std::make_unique<DIALOGWINDOW>(&s, mv::testing::standInResource(), true);
  });
  {
    BoxScript script;
    script.dialog([&](DIALOGWINDOW& d) {
      owner = d.OWNER();
      EXPECT_TRUE(d.ISMODAL());
      d.ENDDIALOG(1);
    });
    EXPECT_EQ(shell.dispatch("zeugnis"), DispatchResult::Command);
    EXPECT_EQ(seen.asString(), "leer");
    EXPECT_EQ(shell.dispatch("SETUP"), DispatchResult::WindowClass);
    EXPECT_EQ(owner, &shell);
    EXPECT_EQ(shell.ownedWindowCount(), 0u);  // a modal dialog is gone after it closed
  }
  // A modeless window class is kept while it is open.
  CommandRegistry::instance().registerWindowClass("DTANKK", [](WINSHELL& s, const Usual&) {
    return std::make_unique<DIALOGWINDOW>(&s, mv::testing::standInResource(), false);
  });
  EXPECT_EQ(shell.dispatch("DTANKK"), DispatchResult::WindowClass);
  EXPECT_EQ(shell.ownedWindowCount(), 1u);
  // An unknown name runs nothing and is logged.
  EXPECT_EQ(shell.dispatch("GIBTESNICHT"), DispatchResult::Unknown);
  ASSERT_EQ(CommandRegistry::instance().logLines().size(), 1u);
  EXPECT_NE(CommandRegistry::instance().logLines()[0].find("GIBTESNICHT"), std::string::npos);
}

// A stand-in start window that ends with a given code and records the text of its end button.
class StartStandIn : public DIALOGWINDOW, public StartWindowContract {
 public:
  explicit StartStandIn(WINDOW* owner) : DIALOGWINDOW(owner, mv::testing::standInResource(), true) {}
  void ADMINTEXT(const QString& text) override { adminText = text; }
  QString adminText;
};

TEST_F(ShellWindowTest, StartWindowCodes) {
  std::vector<std::string> ran;
  for (const char* name : {"ZEUGNIS", "TESSARONKOMPLETT", "FORMULIERUNGEN", "ALLGEMEINE_BEURTEILUNG"}) {
    CommandRegistry::instance().registerCommand(name, [&ran, name](WINSHELL&, const Usual& arg) {
      ran.push_back(std::string(name) + (arg.isNil() ? "" : ":" + std::to_string(arg.asInteger())));
      return Usual();
    });
  }
  QString caption, adminText;
  CommandRegistry::instance().registerWindowClass("DLGSTART", [&](WINSHELL& s, const Usual&) {
    return std::make_unique<StartStandIn>(&s);
  });
  struct Case { bool admin; bool viaAdminModule; int code; const char* expected; };
  const Case cases[] = {
      {false, false, 1, "ZEUGNIS"},
      {false, false, 4, "TESSARONKOMPLETT:0"},
      {false, false, 12, "ALLGEMEINE_BEURTEILUNG"},
      {false, false, 99, nullptr},
      {false, false, 0, nullptr},
      {true, true, 11, "FORMULIERUNGEN"},
      {true, true, 99, nullptr},
  };
  for (const Case& c : cases) {
    SETGLOBAL(key::ADMIN, c.admin);
    WINSHELL shell(c.admin ? ShellMode::Admin : ShellMode::User);
    ran.clear();
    BoxScript script;
    int shown = 0;
    script.dialog([&](DIALOGWINDOW& d) {
      ++shown;
      caption = d.CAPTION();
      adminText = static_cast<StartStandIn&>(d).adminText;
      d.ENDDIALOG(c.code);
    });
    // The stand-in commands open no window, so the start window comes back after every choice but
    // Escape (0) and the end (99); Escape then leaves it.
    const bool comesBack = c.code != 0 && c.code != 99;
    if (comesBack) script.dialog([&](DIALOGWINDOW& d) { ++shown; d.ENDDIALOG(0); });
    if (c.viaAdminModule) {
      enterTeacherModule(shell);  // the menu item "Lehrkräfte-Modul"
      EXPECT_EQ(caption, QString::fromUtf8("Lehrkräftemodul : Startfenster"));
      EXPECT_EQ(adminText, QString::fromUtf8("Lehrkräfte-Modul schließen"));
    } else {
      shell.ZEIGESTARTFENSTER();
    }
    EXPECT_EQ(ran, c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{}) << c.code;
    EXPECT_EQ(shown, comesBack ? 2 : 1) << c.code;
  }
  // In administrator mode the ordinary start window does not open at all.
  SETGLOBAL(key::ADMIN, true);
  WINSHELL admin(ShellMode::Admin);
  BoxScript none;
  admin.ZEIGESTARTFENSTER();
  EXPECT_TRUE(none.shown().empty());
}

// What a window or print run opened from the administrator's menu calls when it is done brings no
// start window: the administrator's own window stays. Inside the teacher module (its menu item,
// through the real registration) it brings the module's start window back, until the module is left.
TEST_F(ShellWindowTest, TheTeacherModulesStartWindowComesBackOnlyInsideTheModule) {
  registerCoreCommands(CommandRegistry::instance());
  SETGLOBAL(key::ADMIN, true);
  WINSHELL shell(ShellMode::Admin);
  CommandRegistry::instance().registerWindowClass("DLGSTART", [&](WINSHELL& s, const Usual&) {
    return std::make_unique<StartStandIn>(&s);
  });
  int done = 0;
  CommandRegistry::instance().registerCommand("FORMULIERUNGEN", [&done](WINSHELL& s, const Usual&) {
    ++done;
    s.ZEIGESTARTFENSTERADMIN();  // as a window closing, or a print run ending, does
    return Usual();
  });
  {
    BoxScript script;
    EXPECT_EQ(shell.dispatch("FORMULIERUNGEN"), DispatchResult::Command);  // from the administrator's menu
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_FALSE(inTeacherModule());
  }
  {
    BoxScript script;
    std::vector<QString> captions;
    const auto answer = [&captions](int code) {
      return [&captions, code](DIALOGWINDOW& d) {
        captions.push_back(d.CAPTION());
        d.ENDDIALOG(code);
      };
    };
    script.dialog(answer(11)).dialog(answer(0));  // a choice, then Escape in the start window it brings back
    EXPECT_EQ(shell.dispatch("ZEIGESTARTFENSTERADMIN"), DispatchResult::Command);  // "Lehrkräfte-Modul"
    EXPECT_EQ(done, 2);
    EXPECT_EQ(captions, (std::vector<QString>(2, QString::fromUtf8("Lehrkräftemodul : Startfenster"))));
    EXPECT_FALSE(inTeacherModule()) << "Escape leaves the module";
    shell.ZEIGESTARTFENSTERADMIN();
    EXPECT_EQ(script.shown().size(), 2u);
  }
}

TEST_F(ShellWindowTest, CaptionAndGreying) {
  mv::testing::TempFolder folder;
  SETGLOBAL(key::CINIPFAD, folder.withSep());
  SETGLOBAL(key::XQTITEL, std::string("Merovista 9.2.006 - Demoschule"));
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Zeitabschnitt", "2024_25_1. Halbjahr"));
  struct Case { bool admin; const char* caption; };
  const Case cases[] = {
      {false, "Merovista 9.2.006 - Demoschule             (Zeugnisabschnitt: 2024/25  1. Halbjahr)"},
      {true, "Merovista 9.2.006 - Demoschule             (Zeugnisabschnitt: 2024/25  1. Halbjahr)   "
             "ADMINSTRATOR-Modus"},
  };
  BoxScript script;  // no box expected
  for (const Case& c : cases) {
    SETGLOBAL(key::ADMIN, c.admin);
    WINSHELL shell(c.admin ? ShellMode::Admin : ShellMode::User);
    shell.SHOW();
    EXPECT_EQ(shell.CAPTION(), QString::fromUtf8(c.caption));
    shell.inputWindowOpened();
    EXPECT_TRUE(globalLogic(key::FENSTEROFFEN));
    CommandRegistry::instance().registerCommand("FILEEXIT", [](WINSHELL&, const Usual&) {
      ADD_FAILURE() << "a greyed menu ran a command";
      return Usual();
    });
    for (const auto& e : shellMenuEvents(shell.mode())) {
      EXPECT_FALSE(shell.menu().choose(shell.menu().idOf(Symbol(e)))) << e;
    }
    EXPECT_EQ(shell.TOOLBAR().ISVISIBLE(), c.admin);  // hidden outside administrator mode
    shell.inputWindowClosed();
    EXPECT_FALSE(globalLogic(key::FENSTEROFFEN));
    bool ran = false;
    CommandRegistry::instance().registerCommand("FILEEXIT", [&ran](WINSHELL&, const Usual&) {
      ran = true;
      return Usual();
    });
    EXPECT_TRUE(shell.menu().choose(shell.menu().idOf(Symbol("FILEEXIT"))));
    EXPECT_TRUE(ran);
    EXPECT_EQ(shell.TOOLBAR().ISVISIBLE(), c.admin);
  }
  // Greying restricted to some events, leaving others out.
  WINSHELL shell(ShellMode::Admin);
  MENUENABLEALL(shell.menu(), false, {"BACKUP", "RESTORE"}, {"RESTORE"});
  EXPECT_FALSE(shell.menu().ISENABLED(shell.menu().idOf(Symbol("BACKUP"))));
  EXPECT_TRUE(shell.menu().ISENABLED(shell.menu().idOf(Symbol("RESTORE"))));
  EXPECT_TRUE(shell.menu().ISENABLED(shell.menu().idOf(Symbol("SETUP"))));
}

TEST_F(ShellWindowTest, ClosingAsksAndRunsTheShutdownInOrder) {
  SETGLOBAL(key::XQPRGNAME, std::string("Merovista"));
  std::vector<std::string> order;
  for (const char* name : {"ABMELDUNG", "LOGAUS", "EXPORT_MEROVISTA", "ABMELDUNG_TSR", "USBHINWEIS"}) {
    StepRegistry::instance().provide(name, [&order, name](StepContext& c) {
      const Usual& arg = c.argument;
      order.push_back(std::string(name) + (arg.isNil() ? "" : ":" + std::to_string(arg.asInteger())));
      return StepOutcome::Continue;
    });
  }
  // The temporary files are the data checks' to remove; here nothing stands in the data folder.
  StepRegistry::instance().provide("KILLTEMP", [](StepContext&) { return StepOutcome::Continue; });
  for (const char* step : {"ARBEITSTABELLEN", "VERSIONSDATEI", "HJOB_SCHLIESSEN"}) {
    StepRegistry::instance().provide(step, [&order, step](StepContext&) {
      order.push_back(step);
      return StepOutcome::Continue;
    });
  }
  int startWindows = 0;
  CommandRegistry::instance().registerWindowClass("DLGSTART", [&](WINSHELL& s, const Usual&) {
    ++startWindows;
    return std::make_unique<StartStandIn>(&s);
  });
  {  // an input window is open: refused with the warning, nothing asked
    WINSHELL shell(ShellMode::User);
    SETGLOBAL(key::FENSTEROFFEN, true);
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    EXPECT_FALSE(shell.QUERYCLOSE());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Hinweis");
    EXPECT_EQ(script.shown()[0].text,
              QString::fromUtf8("Bitte vor dem Beenden des Programmes zuerst das Eingabefenster schließen."));
    SETGLOBAL(key::FENSTEROFFEN, false);
  }
  {  // No in user mode: the start window comes again
    WINSHELL shell(ShellMode::User);
    BoxScript script;
    script.reply(BOXREPLYNO).dialog([](DIALOGWINDOW& d) { d.ENDDIALOG(99); });
    EXPECT_FALSE(shell.QUERYCLOSE());
    EXPECT_EQ(script.shown()[0].text, "Programm wirklich beenden?");
    EXPECT_EQ(script.shown()[0].caption, "Merovista");
    EXPECT_EQ(script.shown()[0].defaultButton, BOXREPLYNO);
    EXPECT_EQ(startWindows, 0);  // after the close request has been answered
    platform::gui::APP::pumpPendingEvents();
    EXPECT_EQ(startWindows, 1);
    EXPECT_TRUE(order.empty());
  }
  struct Case { ShellMode mode; std::vector<std::string> expected; };
  const Case cases[] = {
      {ShellMode::User, {"ABMELDUNG", "ARBEITSTABELLEN", "LOGAUS", "VERSIONSDATEI", "HJOB_SCHLIESSEN"}},
      {ShellMode::Teacher, {"EXPORT_MEROVISTA:1", "ABMELDUNG_TSR", "HJOB_SCHLIESSEN", "USBHINWEIS"}},
  };
  for (const Case& c : cases) {
    order.clear();
    StepRegistry::instance().trace().clear();
    WINSHELL shell(c.mode);
    BoxScript script;
    script.reply(BOXREPLYYES);
    EXPECT_TRUE(shell.QUERYCLOSE());
    EXPECT_EQ(order, c.expected);
    const auto names = StepRegistry::instance().traceNames();
    EXPECT_EQ(names, c.mode == ShellMode::Teacher ? mv::testing::kShutdownTessaronSteps
                                                  : mv::testing::kShutdownMerovistaSteps);
    EXPECT_TRUE(shell.QUERYCLOSE());  // once shut down, a later close request passes without asking
  }
}

}  // namespace
}  // namespace mv::testing
