// Fixture of the start windows' tests: the command fixture's school (data folder, settings store,
// core commands) with the forms folder, the start windows' own registrations, and stand-in window
// classes that note their name and owner and run modally, as the step dialogs do.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "startwindows/registration.h"
#include "tests/support/command_fixture.h"

namespace mv::testing {

class StartWindowsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    forms_ = folder_.withSep() + "Formulare/";
    std::filesystem::create_directories(folder_.path() / "Formulare");
    SETGLOBAL(key::CFORMPFAD, forms_);
    registerStartWindowCommands();
  }
  // A modal stand-in of the window class: made with the owner it is given, which is noted.
  void modalStandIn(const char* name) {
    CommandRegistry::instance().registerWindowClass(
        name, [this, name](WINSHELL&, platform::gui::WINDOW& owner, const platform::Usual&) {
          opened_.push_back(name);
          owners_.push_back(&owner);
          return std::make_unique<platform::gui::DIALOGWINDOW>(&owner, standInResource(), true);
        });
  }

  std::string forms_;
  std::vector<platform::gui::WINDOW*> owners_;
};

}  // namespace mv::testing
