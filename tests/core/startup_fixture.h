// Fixture of the tests that start the program: a demo installation below a fresh folder (its template
// and school furnished as a subclass says), a program
// folder whose "MerovistaStart.ini" points at it, an empty settings store, and start(), which runs the
// program's start-up under a given program name and arguments without entering the message loop.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "core/startup/demo_installation.h"
#include "core/startup/myapp.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {

class StartupTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    inst_ = folder_.withSep() + "Schulen";
    prog_ = folder_.withSep() + "Programm";
    std::filesystem::create_directories(prog_);
    ASSERT_TRUE(layOutDemoInstallation(inst_, furnish(), furnishTemplate()));
    ASSERT_TRUE(pointProgramAt(prog_, inst_));
    AXITGLOBAL();
  }

  // What gives the new school its tables and sample data (nothing: the bare installation).
  virtual std::function<platform::Status()> furnish() const { return {}; }
  // What gives the template school its delivered files before the school is made (nothing).
  virtual std::function<platform::Status(const std::string&)> furnishTemplate() const { return {}; }

  int start(const std::string& program, std::vector<std::string> args) { return startIn(prog_, program, std::move(args)); }
  // The same with another folder as program and current folder (the teacher edition works in its own).
  int startIn(const std::string& folder, const std::string& program, std::vector<std::string> args) {
    StartEnvironment env;
    env.programPath = folder + "/" + program;
    env.arguments = std::move(args);
    env.programFolder = folder;
    env.currentFolder = folder;
    env.commonAppData = folder_.withSep() + "appdata";
    env.instanceLockFolder = folder_.withSep();
    env.runLoop = false;
    MYAPP app;
    return app.START(env);
  }

  TempFolder folder_;
  std::string inst_;
  std::string prog_;
};

}  // namespace mv::testing
