// Fixture of the tests of the feature folders' shell commands: a school root with its data folder, the
// settings store and the runtime's default folder pointing at it, the core's commands registered (the
// folder's test registers its own), tables of the data folder with a given number of records, stand-in
// window classes that note when they are made, and the two checks every opener test makes: the box a
// failed check shows or the window a passed check opens, and the notice for a window not built yet.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/conventions.h"
#include "platform/gui/testing.h"
#include "platform/table/dbserver.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {

class CommandTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    cwd_ = std::filesystem::current_path();  // free access makes the data folder current
    data_ = folder_.withSep() + "MRVDaten/";
    std::filesystem::create_directories(folder_.path() / "MRVDaten");
    SETGLOBAL(key::CINIPFAD, folder_.withSep());
    SETGLOBAL(key::CDATPFAD, data_);
    SETGLOBAL(key::CPRGPFAD, folder_.withSep());
    setDataFolder(data_);
  }
  void TearDown() override {
    platform::DBSERVER::closeAll();
    setDefaultFolder("");
    std::filesystem::current_path(cwd_);
    ShellTest::TearDown();
  }
  // A table of the data folder with n records.
  void table(const char* name, int records) {
    const std::string file = data_ + name;
    ASSERT_TRUE(platform::DBSERVER::DBCREATE(file, {{"NAME", 'C', 10, 0, ""}}));
    platform::DBSERVER t(file, false);
    for (int i = 0; i < records; ++i) ASSERT_TRUE(t.APPEND());
    t.CLOSE();
  }
  // Registers a stand-in window class that counts how often it was made.
  void standIn(const char* name) {
    CommandRegistry::instance().registerWindowClass(name, [this, name](WINSHELL& s, const platform::Usual&) {
      opened_.push_back(name);
      return std::make_unique<platform::gui::DIALOGWINDOW>(&s, standInResource(), false);
    });
  }

  // One check of an opener: the table of the data folder it looks into ("" for none) with that many
  // records, the window class it opens when the check passes, and the box when it fails ("" when it
  // passes).
  struct GuardCase {
    const char* command;
    const char* table;
    int records;
    const char* window;
    const char* text;
    const char* caption;
  };
  void checkGuards(const std::vector<GuardCase>& cases, const std::vector<const char*>& tables) {
    using namespace platform::gui;
    SETGLOBAL(key::ADMIN, true);  // no start window after the warning
    WINSHELL shell(ShellMode::Admin);
    for (const GuardCase& c : cases) {
      platform::DBSERVER::closeAll();
      for (const char* t : tables) std::filesystem::remove(data_ + t);
      if (*c.table) table(c.table, c.records);
      standIn(c.window);
      opened_.clear();
      platform::gui::testing::BoxScript script;
      if (*c.text) script.reply(BOXREPLYOKAY);
      EXPECT_EQ(shell.dispatch(c.command), DispatchResult::Command);
      if (*c.text) {
        ASSERT_EQ(script.shown().size(), 1u) << c.command;
        EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(script.shown()[0].caption, QString::fromUtf8(c.caption));
        EXPECT_TRUE(opened_.empty()) << c.command;
      } else {
        EXPECT_EQ(opened_, std::vector<std::string>{c.window}) << c.command;
      }
    }
  }

  // Each command, its window class not registered, shows the notice for a function not built yet.
  static void expectNotices(const std::vector<const char*>& commands) {
    using namespace platform::gui;
    WINSHELL shell(ShellMode::Admin);
    for (const char* command : commands) {
      platform::gui::testing::BoxScript script;
      script.reply(BOXREPLYOKAY);
      shell.dispatch(command);
      ASSERT_EQ(script.shown().size(), 1u) << command;
      EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kNotBuiltText.data())) << command;
    }
  }

  std::filesystem::path cwd_;
  TempFolder folder_;
  std::string data_;
  std::vector<std::string> opened_;
};

}  // namespace mv::testing
