// The openers of the cover and supplement sheets: each gives the notice while its window is not built.
#include <gtest/gtest.h>

#include "forms/registration.h"
#include "tests/support/command_fixture.h"

namespace mv {
namespace {

class FormsCommandsTest : public mv::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    registerFormsCommands();
  }
};

TEST_F(FormsCommandsTest, NoticeWhenTheWindowIsNotBuilt) { expectNotices({"DECKBLATTVERWALTEN", "BEIBLATTVERWALTEN"}); }

}  // namespace
}  // namespace mv
