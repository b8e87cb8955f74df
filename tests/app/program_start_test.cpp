// The program as scripts/run.sh starts it: the demo installation, every subsystem registered. The
// ordinary user's start ends on the start window; the administrator's start shows no start window,
// and the menu item "Einrichten" > "Zeugnisabschnitt" opens the setup checklist.
#include <gtest/gtest.h>

#include <functional>

#include "app/merovista/demo_school.h"
#include "app/merovista/registration.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "platform/gui/testing.h"
#include "platform/table/dbserver.h"
#include "tests/core/startup_fixture.h"

namespace mv {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class ProgramStart : public mv::testing::StartupTest {
 protected:
  void SetUp() override {
    mv::testing::StartupTest::SetUp();
    registerSubsystems();
  }
  void TearDown() override {
    platform::DBSERVER::closeAll();
    mv::testing::StartupTest::TearDown();
  }
  std::function<platform::Status()> furnish() const override { return furnishDemoSchool; }
};

TEST_F(ProgramStart, TheUserOpensOnTheStartWindow) {
  BoxScript script;
  script.dialog([](DIALOGWINDOW& d) { d.CLOSE(); });
  EXPECT_EQ(start("merovista", {}), 0);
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
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  EXPECT_TRUE(chosen);
  ASSERT_EQ(script.shown().size(), 1u);  // no start window before it
  EXPECT_EQ(script.shown()[0].dialogName, "dlgStartEinrichten_vo");
  EXPECT_EQ(script.shown()[0].caption, "Zeugnisabschnitt einrichten");
}

}  // namespace
}  // namespace mv
