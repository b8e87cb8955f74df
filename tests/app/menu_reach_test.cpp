// Every way into a command, through the registration as the program's main() builds it: each item of
// the three menus (administrator, ordinary user, teacher edition), each toolbar button and each
// start-window button reaches a registered command or window class, except the commands whose work is
// still being built, which are one list here; that list holds exactly the events nothing answers, so
// it shrinks as those commands arrive.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/merovista/registration.h"
#include "core/shell/registry.h"
#include "core/shell/shell_menus.h"
#include "core/shell/winshell.h"
#include "tests/app/not_built_yet.h"

namespace mv {
namespace {

using platform::Symbol;

const char* modeName(ShellMode mode) {
  switch (mode) {
    case ShellMode::Admin: return "Administrator";
    case ShellMode::Teacher: return "Lehrkräfte-Ausgabe";
    case ShellMode::User: break;
  }
  return "Benutzer";
}

void collectIds(const std::vector<platform::gui::MenuItemResource>& items, std::map<int, std::string>& out) {
  for (const auto& item : items) {
    if (item.kind == platform::gui::MenuItemResource::Kind::Popup) collectIds(item.items, out);
    else if (item.kind == platform::gui::MenuItemResource::Kind::Item) out[item.id] = item.name;
  }
}

class MenuReach : public ::testing::Test {
 protected:
  void SetUp() override {
    CommandRegistry::instance().clear();
    registerSubsystems();
  }
  void TearDown() override { CommandRegistry::instance().clear(); }
  static bool reached(const std::string& event) {
    const CommandRegistry& r = CommandRegistry::instance();
    return r.command(Symbol(event)) != nullptr || r.windowClass(Symbol(event)) != nullptr;
  }
};

TEST_F(MenuReach, EveryMenuItemToolbarButtonAndStartButtonReachesARegisteredCommand) {
  std::set<std::string> unreached;
  for (ShellMode mode : {ShellMode::Admin, ShellMode::User, ShellMode::Teacher}) {
    const std::vector<std::string> events = shellMenuEvents(mode);
    EXPECT_FALSE(events.empty()) << modeName(mode);
    for (const std::string& event : events) {
      if (!reached(event)) unreached.insert(event);
    }
    std::map<int, std::string> byId;
    collectIds(shellMenuResource(mode).items, byId);
    for (const ToolbarButton& b : shellToolbar(mode)) {
      if (b.menuId == 0) continue;
      const auto it = byId.find(b.menuId);
      ASSERT_NE(it, byId.end()) << modeName(mode) << ": button " << b.tip << " names no menu item";
      if (!reached(it->second)) unreached.insert(it->second);
    }
  }
  for (int code = 1; code <= 12; ++code) {
    const std::string event(startWindowEvent(code));
    ASSERT_FALSE(event.empty()) << code;
    if (!reached(event)) unreached.insert(event);
  }
  EXPECT_TRUE(reached("RESTOREORIGINALFENSTER")) << "\"Fenster auf Standard setzen\"";
  EXPECT_EQ(unreached, mv::testing::kNotBuiltYet);
}

TEST_F(MenuReach, TheStartWindowAndTheWindowsItsButtonsOpenAreRegistered) {
  // The start window itself, and the window classes the start window's and the menus' commands open
  // by name (the shell logs any other name it is asked to open; the click-through tests read that log).
  for (const char* name : {"DLGSTART", "DTAZEUGNIS", "DTAFORMULIERUNG", "DTANKK", "DLGFAECHERNKK", "DTABEURTEILUNG",
                           "DLGHINWEIS", "DLGHELPABOUT", "SETUP", "DLGSCHULNAME", "DLGSTARTEINRICHTEN", "DLGCLIENT"}) {
    EXPECT_NE(CommandRegistry::instance().windowClass(Symbol(name)), nullptr) << name;
  }
}

}  // namespace
}  // namespace mv
