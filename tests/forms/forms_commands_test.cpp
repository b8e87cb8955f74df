// The sheet commands behind the administrator menu's "Deckblätter" and "Beiblätter" items and the start
// window's sheet print buttons are this folder's, and their window classes are there.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/shell/shell_menus.h"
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

TEST_F(FormsCommandsTest, TheSheetMenuItemsAndPrintButtonsReachTheSheetCommands) {
  const auto events = shellMenuEvents(ShellMode::Admin);
  for (const char* e : {"DECKBLATTVERWALTEN", "BEIBLATTVERWALTEN", "DECKBLATTEDIT", "BEIBLATTEDIT"})
    EXPECT_NE(std::find(events.begin(), events.end(), std::string(e)), events.end()) << e;
  for (const char* e : {"DECKBLATTVERWALTEN", "BEIBLATTVERWALTEN", "DECKBLATTEDIT", "BEIBLATTEDIT", "DECKBLATTDRUCK",
                        "BEIBLATTDRUCK"})
    EXPECT_NE(CommandRegistry::instance().command(platform::Symbol(e)), nullptr) << e;
  for (const char* w : {"DLGDECKBLAETTER", "DLGBEIBLAETTER", "DLGDRUCKDECKBLATT"})
    EXPECT_NE(CommandRegistry::instance().windowClass(platform::Symbol(w)), nullptr) << w;
}

// ZEUGNISEDIT asks a community-school class of level 9 through this window class.
TEST_F(FormsCommandsTest, TheReportKindQuestionOfTheFormEditingIsRegistered) {
  EXPECT_NE(CommandRegistry::instance().windowClass(platform::Symbol("DLGGMSZEUGNIS")), nullptr);
}

}  // namespace
}  // namespace mv
