// Fixture of the start windows' tests: the command fixture's school (data folder, settings store,
// core commands) with the forms folder, the start windows' own registrations, and stand-in window
// classes that note their name and owner and run modally, as the step dialogs do.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "startwindows/registration.h"
#include "tests/support/command_fixture.h"

namespace mv::testing {

using Keys = std::vector<std::pair<std::string, std::string>>;

// The keys of a section of a settings file (section name in any letter case) in file order, with
// their values. The file is in code page 1252; the letters the tests use are those of Latin-1.
inline Keys iniKeys(const std::string& file, const std::string& section) {
  const std::string bytes = readFile(file);
  std::istringstream in(QString::fromLatin1(bytes.data(), int(bytes.size())).toStdString());
  Keys keys;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inside = QString::fromStdString(line).compare(QString::fromStdString("[" + section + "]"), Qt::CaseInsensitive) == 0;
      continue;
    }
    const size_t eq = line.find('=');
    if (inside && eq != std::string::npos) keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return keys;
}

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
