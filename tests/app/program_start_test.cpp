// The program as scripts/run.sh starts it: the demo installation with its passwords, every subsystem
// registered. After the login the ordinary user's start ends on the start window; the
// administrator's start shows no start window, and the menu item "Einrichten" > "Zeugnisabschnitt"
// opens the setup checklist; the last one out enciphers the data, the next one in deciphers them.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <functional>

#include "app/merovista/demo_school.h"
#include "app/merovista/registration.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "core/settings/globals.h"
#include "platform/gui/testing.h"
#include "platform/os/nocase.h"
#include "platform/table/dbserver.h"
#include "tests/core/startup_fixture.h"
#include "users/dlgpasswort.h"
#include "users/user_registration.h"

namespace mv {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class ProgramStart : public mv::testing::StartupTest {
 protected:
  void SetUp() override {
    mv::testing::StartupTest::SetUp();
    ASSERT_TRUE(writeDemoInstallationSettings(prog_));  // its passwords, as scripts/run.sh gives them
    registerSubsystems();
  }
  // The login, answered with a password.
  static std::function<void(DIALOGWINDOW&)> logIn(const char* password) {
    return [password](DIALOGWINDOW& d) {
      auto& login = dynamic_cast<DLGPASSWORT&>(d);
      login.SLEPASSWORT().lineEdit()->insert(QString::fromUtf8(password));
      login.oDCPSHOK().CLICK();
    };
  }
  void TearDown() override {
    dropLiveRegistration();
    platform::DBSERVER::closeAll();
    mv::testing::StartupTest::TearDown();
  }
  std::function<platform::Status()> furnish() const override { return furnishDemoSchool; }
};

TEST_F(ProgramStart, TheUserOpensOnTheStartWindow) {
  BoxScript script;
  script.dialog(logIn("lehrer")).dialog([](DIALOGWINDOW& d) { d.CLOSE(); });
  EXPECT_EQ(start("merovista", {}), 0);
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[0].dialogName, "DLGPASSWORT");
  EXPECT_EQ(script.shown()[1].dialogName, "dlgStart_vo");
  EXPECT_EQ(script.shown()[1].caption, "Startfenster");
}

TEST_F(ProgramStart, TheAdministratorReachesTheChecklistThroughTheMenu) {
  bool chosen = false;
  StepRegistry::instance().provide("EXEC", [&chosen](StepContext& c) {
    if (c.shell) chosen = c.shell->menu().choose(c.shell->menu().idOf(platform::Symbol("EINRICHTEN")));
    return StepOutcome::Continue;
  });
  BoxScript script;
  script.dialog(logIn("admin")).dialog([](DIALOGWINDOW& d) { d.CLOSE(); });
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  EXPECT_TRUE(chosen);
  ASSERT_EQ(script.shown().size(), 2u);  // the login, and no start window before the checklist
  EXPECT_EQ(script.shown()[1].dialogName, "dlgStartEinrichten_vo");
  EXPECT_EQ(script.shown()[1].caption, "Zeugnisabschnitt einrichten");
}

TEST_F(ProgramStart, TheLastOneOutEnciphersTheDataAndTheNextOneInDeciphersThem) {
  std::string data;
  StepRegistry::instance().provide("EXEC", [&data](StepContext& c) {
    data = globalString(key::CDATPFAD);
    runSequence(Sequence::ShutdownMerovista, c);  // the administrator closes the program
    return StepOutcome::Continue;
  });
  BoxScript script;
  script.dialog(logIn("admin"));
  script.reply(BOXREPLYNO);  // the last one out is offered the backup
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  ASSERT_EQ(script.shown().size(), 2u);  // no other box on the way out
  EXPECT_EQ(script.shown()[1].text.toStdString(), "Wollen Sie eine Sicherheitskopie anlegen?\r\nTipp: empfehlenswert!");
  ASSERT_FALSE(data.empty());
  EXPECT_TRUE(platform::fileExists(std::string_view(data + "Schueler.XQA")));
  EXPECT_FALSE(platform::fileExists(std::string_view(data + "Schueler.dbf")));

  StepRegistry::instance().provide("EXEC", [](StepContext&) { return StepOutcome::Continue; });
  BoxScript again;
  again.dialog(logIn("admin"));
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  EXPECT_TRUE(platform::fileExists(std::string_view(data + "Schueler.dbf")));
  EXPECT_FALSE(platform::fileExists(std::string_view(data + "Schueler.XQA")));
}

}  // namespace
}  // namespace mv
