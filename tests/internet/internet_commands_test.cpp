// The internet services' commands: the help file that is missing (the mail command: mail_teachers_test).
#include <gtest/gtest.h>

#include "internet/registration.h"
#include "tests/support/command_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class InternetCommandsTest : public mv::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    registerInternetCommands();
  }
};

TEST_F(InternetCommandsTest, MissingHelpFileIsSaid) {
  SETGLOBAL(key::ADMIN, true);
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  shell.dispatch("HELPINDEX");
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_TRUE(script.shown()[0].text.contains("merovista.chm"));
}

}  // namespace
}  // namespace mv::testing
