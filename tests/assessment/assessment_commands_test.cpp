// The openers of the general assessment window: each gives the notice while its window is not built.
#include <gtest/gtest.h>

#include "assessment/registration.h"
#include "tests/support/command_fixture.h"

namespace mv {
namespace {

class AssessmentCommandsTest : public mv::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    registerAssessmentCommands();
  }
};

TEST_F(AssessmentCommandsTest, NoticeWhenTheWindowIsNotBuilt) { expectNotices({"ALLGEMEINE_BEURTEILUNG"}); }

}  // namespace
}  // namespace mv
