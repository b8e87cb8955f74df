// The wording library's command: the library window opens once at a time.
#include <gtest/gtest.h>

#include "tests/support/command_fixture.h"
#include "wording/registration.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::Usual;
using platform::gui::testing::BoxScript;

// Puts the wording commands into the registry for each test, after the base fixture has set itself
// up.
class WordingCommandsTest : public mv::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    registerWordingCommands();
  }
};

TEST_F(WordingCommandsTest, WordingLibraryOnlyOnce) {
  WINSHELL shell(ShellMode::User);
  // Registered under the name the library window is opened by, so the dispatch builds a plain
  // dialog and needs no wording tables.
  CommandRegistry::instance().registerWindowClass("DTAFORMULIERUNG", [&](WINSHELL& s, const Usual&) {
    auto w = std::make_unique<DIALOGWINDOW>(&s, mv::testing::standInResource(), false);
    return w;
  });
  {
    BoxScript script;
    shell.dispatch("FORMULIERUNGEN");
    EXPECT_EQ(shell.ownedWindowCount(), 1u);
  }
  SETGLOBAL(key::FORMULIERUNGSFENSTER, true);
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  shell.dispatch("FORMULIERUNGEN");
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, "Das Fenster ist bereits geöffnet!");
  EXPECT_EQ(script.shown()[0].caption, "Hinweis");
  // Still one window: the second request ended in the message and created nothing.
  EXPECT_EQ(shell.ownedWindowCount(), 1u);
}

}  // namespace
}  // namespace mv::testing
