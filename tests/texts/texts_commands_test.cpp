// The openers of the text format and text areas dialogs: each gives the notice while its window is not built.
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

TEST_F(TextsCommandsTest, NoticeWhenTheWindowIsNotBuilt) { expectNotices({"TEXTFORMAT", "TEXTBEREICHE"}); }

}  // namespace
}  // namespace mv
