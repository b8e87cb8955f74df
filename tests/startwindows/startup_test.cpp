// The start-up of both editions with the start window registered: the ordinary user's start ends on
// the start window, the administrator's start and the teacher edition never show it. The steps of
// other subsystems are recorders.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/startup/sequencer.h"
#include "platform/gui/testing.h"
#include "startwindows/registration.h"
#include "tests/core/startup_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class StartupTest : public mv::testing::StartupTest {
 protected:
  void SetUp() override {
    mv::testing::StartupTest::SetUp();
    registerStartWindowCommands();
    for (Sequence s : {Sequence::Merovista, Sequence::Tessaron}) {
      for (const StepPlan& plan : sequencePlan(s)) {
        if (!plan.builtIn) StepRegistry::instance().provide(plan.name, [](StepContext&) { return StepOutcome::Continue; });
      }
    }
  }
};

TEST_F(StartupTest, TheUsersStartEndsOnTheStartWindowTheOthersNeverShowIt) {
  {
    BoxScript script;
    std::vector<std::string> stepsBeforeIt;
    script.dialog([&](DIALOGWINDOW& d) {
      stepsBeforeIt = StepRegistry::instance().traceNames();
      d.CLOSE();
    });
    EXPECT_EQ(start("merovista", {}), 0);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].dialogName, "dlgStart_vo");
    EXPECT_EQ(script.shown()[0].caption, "Startfenster");
    // The start window is the last step before the message loop.
    EXPECT_EQ(std::count(stepsBeforeIt.begin(), stepsBeforeIt.end(), "EXEC"), 0);
    const auto steps = StepRegistry::instance().traceNames();
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(steps.end() - 2, steps.end()),
              (std::vector<std::string>{"ZEIGESTARTFENSTER", "EXEC"}));
  }
  for (const auto& [program, args] : {std::pair<std::string, std::vector<std::string>>{"merovista", {"/Admin"}},
                                      {"tessaron", {}}}) {
    StepRegistry::instance().trace().clear();
    BoxScript script;  // a start window would be an unexpected dialog
    EXPECT_EQ(start(program, args), 0) << program;
    EXPECT_TRUE(script.shown().empty()) << program;
  }
}

}  // namespace
}  // namespace mv::testing
