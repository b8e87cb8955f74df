// The maintenance helper as its main() starts it, for one school of a test installation: the program
// folder "Programm/" with "Installation.ini" (key settings and backup password), the school root
// "001/" with its data folder "MRVDaten/", the common application-data folder of the test. run()
// starts the helper with its arguments, works the shown shell and closes it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/common/fileutils.h"
#include "core/settings/inifiles.h"
#include "platform/os/folders.h"
#include "tests/core/shell_fixture.h"
#include "tests/users/users_fixture.h"
#include "tools/maintenance/maintenance_start.h"
#include "tools/maintenance/standardshellwindow.h"

namespace mv::testing {

inline constexpr const char* kHelperZipPassword = "Demos26";

class HelperTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    appData_ = folder_.withSep() + "appdata";
    platform::setSpecialFolder(35, appData_);
    auto settings = testInstallation();
    settings["ZipPasswort"] = kHelperZipPassword;
    installation(settings);
    setProgramPath(prog_ + "merovistauser");
  }
  void TearDown() override {
    setHelperShellHookForTesting({});
    setProgramPath("");
    platform::setSpecialFolder(35, {});
    UsersTest::TearDown();
  }
  // "MerovistaStart.ini" in the program folder naming the installation root; the school's
  // "Merovista.ini" naming its data folder.
  void pointAtSchool() {
    ASSERT_TRUE(iniWriteString(prog_ + "MerovistaStart.ini", "Setup", "IniPfad", folder_.withSep()));
    ASSERT_TRUE(iniWriteString(root_ + "Merovista.ini", "Setup", "Datenverzeichnis", data_));
  }
  // Starts the helper with the arguments after the program; work runs on the shown shell, which is
  // closed afterwards. The exit code.
  int run(const std::vector<std::string>& arguments, std::function<void(STANDARDSHELLWINDOW&)> work) {
    std::vector<std::string> all = {prog_ + "merovistauser"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    bool ran = false;
    setHelperShellHookForTesting([&](STANDARDSHELLWINDOW& shell) {
      ran = true;
      work(shell);
      shell.FILEEXIT();
    });
    int argc = static_cast<int>(all.size());
    const int code = MEROVISTAUSER_START(argc, argv.data());
    EXPECT_TRUE(ran) << "the shell was never shown";
    return code;
  }

  std::string appData_;
};

}  // namespace mv::testing
