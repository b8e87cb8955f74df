// xqadmin started as main() starts it: the window application adopted, the program folder taken from
// the executable (not the current folder), the root from the common application data, the log-in and
// the schools dialog ended with "Schließen".
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/support/env_guard.h"
#include "xqadmin_fixture.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;

TEST(XqadminRealStart, RunsHeadlessFromTheLogInToSchliessen) {
  TempFolder folder;
  EnvGuard appData("MEROVISTA_COMMON_APPDATA", folder.path().string());
  const std::string program = QCoreApplication::applicationDirPath().toStdString() + "/";
  const std::string settings = program + "Installation.ini";
  ASSERT_FALSE(fs::exists(settings));
  ASSERT_TRUE(iniWriteString(settings, "Installation", "XQAdminPasswort", "Start12345"));
  fs::create_directories(folder.path() / "woanders");
  fs::current_path(folder.path() / "woanders");
  const std::string root = folder.withSep() + "Halvoris/Merovista/";
  std::string seenProgram;
  {
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);  // the reminder
    script.dialog([](gui::DIALOGWINDOW& d) {
      auto& login = dynamic_cast<xqadmin::DLGPASSWORT&>(d);
      login.SLEPASSWORT().lineEdit()->insert("Start12345");
      login.oDCPSHOK().CLICK();
    });
    script.dialog([&](gui::DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<xqadmin::DLGSCHULEN&>(d);
      seenProgram = globalString(key::CPRGPFAD);
      EXPECT_NE(dlg.list(), nullptr);
      dlg.oDCPSHOK().CLICK();
    });
    char name[] = "xqadmin";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(xqadmin::START(1, argv), 0);
  }
  fs::remove(settings);
  fs::current_path(MEROVISTA_BINARY_DIR);
  platform::DBSERVER::closeAll();
  EXPECT_EQ(seenProgram, program);
  EXPECT_TRUE(fs::exists(root + "MerovistaSchulenAdmin.XXX"));
  EXPECT_TRUE(fs::exists(root + "MerovistaSchulen.dbf"));
  EXPECT_FALSE(fs::exists(folder.path() / "woanders" / "MerovistaSchulen.dbf"));
  EXPECT_TRUE(GETGLOBAL(key::CWP).isNil()) << "the store is released at the end";
}

}  // namespace
}  // namespace mv::testing
