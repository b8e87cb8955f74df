// The text format opener gives the notice while its window is not built.
#include <gtest/gtest.h>

#include "texts/registration.h"
#include "tests/support/command_fixture.h"

namespace mv {
namespace {

class TextsCommandsTest : public mv::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    registerTextsCommands();
  }
};

TEST_F(TextsCommandsTest, NoticeWhenTheWindowIsNotBuilt) { expectNotices({"TEXTFORMAT"}); }

}  // namespace
}  // namespace mv
