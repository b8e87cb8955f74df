// The program as scripts/run.sh starts it: the demo installation, every subsystem registered. The
// ordinary user's start ends on the start window; the administrator's start shows no start window,
// and the menu item "Einrichten" > "Zeugnisabschnitt" opens the setup checklist.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/merovista/demo_school.h"
#include "app/merovista/registration.h"
#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/demo_installation.h"
#include "core/startup/myapp.h"
#include "core/startup/sequencer.h"
#include "platform/gui/testing.h"
#include "platform/table/dbserver.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    AXITGLOBAL();
    CommandRegistry::instance().clear();
    StepRegistry::instance().clear();
    inst_ = folder_.withSep() + "Schulen";
    prog_ = folder_.withSep() + "Programm";
    std::filesystem::create_directories(prog_);
    ASSERT_TRUE(layOutDemoInstallation(inst_, furnishDemoSchool));
    ASSERT_TRUE(pointProgramAt(prog_, inst_));
    AXITGLOBAL();
    registerSubsystems();
  }
  void TearDown() override {
    platform::DBSERVER::closeAll();
    CommandRegistry::instance().clear();
    StepRegistry::instance().clear();
    AXITGLOBAL();
  }
  int start(std::vector<std::string> args) {
    StartEnvironment env;
    env.programPath = prog_ + "/merovista";
    env.arguments = std::move(args);
    env.programFolder = prog_;
    env.currentFolder = prog_;
    env.commonAppData = folder_.withSep() + "appdata";
    env.instanceLockFolder = folder_.withSep();
    env.runLoop = false;
    MYAPP app;
    return app.START(env);
  }
  mv::testing::TempFolder folder_;
  std::string inst_;
  std::string prog_;
};

TEST_F(ProgramStart, TheUserOpensOnTheStartWindow) {
  BoxScript script;
  script.dialog([](DIALOGWINDOW& d) { d.CLOSE(); });
  EXPECT_EQ(start({}), 0);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].dialogName, "dlgStart_vo");
  EXPECT_EQ(script.shown()[0].caption, "Startfenster");
}

TEST_F(ProgramStart, TheAdministratorReachesTheChecklistThroughTheMenu) {
  bool chosen = false;
  StepRegistry::instance().provide("EXEC", [&chosen](StepContext& c) {
    if (c.shell) chosen = c.shell->menu().choose(c.shell->menu().idOf(platform::Symbol("EINRICHTEN")));
    return StepOutcome::Continue;
  });
  BoxScript script;
  script.dialog([](DIALOGWINDOW& d) { d.CLOSE(); });
  EXPECT_EQ(start({"/Admin"}), 0);
  EXPECT_TRUE(chosen);
  ASSERT_EQ(script.shown().size(), 1u);  // no start window before it
  EXPECT_EQ(script.shown()[0].dialogName, "dlgStartEinrichten_vo");
  EXPECT_EQ(script.shown()[0].caption, "Zeugnisabschnitt einrichten");
}

}  // namespace
}  // namespace mv
