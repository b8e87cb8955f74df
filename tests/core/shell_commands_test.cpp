// The core's own shell commands: the start window of the teacher module without a start window built,
// and resetting the window sizes.
#include <gtest/gtest.h>

#include "core/settings/inifiles.h"
#include "core/shell/fenster.h"
#include "core/shell/winshell.h"
#include "platform/gui/testing.h"
#include "tests/support/command_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

using ShellCommandsTest = mv::testing::CommandTest;

TEST_F(ShellCommandsTest, NoticeWhenTheWindowIsNotBuilt) { expectNotices({"ZEIGESTARTFENSTERADMIN"}); }

TEST_F(ShellCommandsTest, WindowSizesReset) {
  SETGLOBAL(key::ADMIN, true);
  WINSHELL shell(ShellMode::Admin);
  ASSERT_TRUE(iniWriteString(folder_.withSep() + "Merovista.ini", fensterSection("EingabeFenster"), "Width", "800"));
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  shell.dispatch("RESTOREORIGINALFENSTER");
  EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kFensterResetText.data()));
  EXPECT_FALSE(iniHasKey(folder_.withSep() + "Merovista.ini", fensterSection("EingabeFenster"), "Width"));
}

}  // namespace
}  // namespace mv::testing
