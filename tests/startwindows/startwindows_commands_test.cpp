// The start dialogs' and information windows' commands: the system information's window and
// the free table access (a cancelled choice, a file that is no table, a table handed to the browser).
#include <gtest/gtest.h>

#include "startwindows/registration.h"
#include "tests/support/command_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class StartWindowCommandsTest : public mv::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    registerStartWindowCommands();
  }
};

TEST_F(StartWindowCommandsTest, SystemInformationOpensItsWindow) {
  standIn("DLGSYSINFO");
  WINSHELL shell(ShellMode::Admin);
  shell.dispatch("SYSTEMINFO");
  EXPECT_EQ(opened_, std::vector<std::string>{"DLGSYSINFO"});
}

TEST_F(StartWindowCommandsTest, FreeAccess) {
  SETGLOBAL(key::ADMIN, true);
  WINSHELL shell(ShellMode::Admin);
  {  // free access: cancelled file choice does nothing; a file that is no table is refused
    BoxScript script;
    script.cancel();
    shell.dispatch("FREIERZUGRIFF");
    EXPECT_EQ(script.shown().size(), 1u);  // the file dialog only
  }
  mv::testing::writeFile(folder_.path() / "MRVDaten" / "kaputt.dbf", "keine Tabelle");
  {
    BoxScript script;
    script.files({QString::fromStdString(data_ + "kaputt.dbf")}).reply(BOXREPLYOKAY);
    shell.dispatch("FREIERZUGRIFF");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].caption, QString::fromUtf8("Datenbank öffnen"));
    EXPECT_EQ(script.shown()[1].text.toStdString(),
              "Die Datenbank\r\n" + data_ + "kaputt.dbf\r\nkonnte nicht geöffnet werden.");
  }
  table("Klassen.dbf", 2);
  standIn("DTWFREEBROWSER");
  BoxScript script;
  script.files({QString::fromStdString(data_ + "Klassen.dbf")});
  opened_.clear();
  shell.dispatch("FREIERZUGRIFF");
  EXPECT_EQ(opened_, std::vector<std::string>{"DTWFREEBROWSER"});
}

}  // namespace
}  // namespace mv::testing
