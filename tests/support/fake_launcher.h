// A launcher that hands nothing to the desktop: it notes each call ("show <file>", "open <file>",
// "address <address>") and puts itself in place for its lifetime.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/os/launcher.h"

namespace mv::testing {

class FakeLauncher : public platform::Launcher {
 public:
  FakeLauncher() { platform::setLauncher(this); }
  ~FakeLauncher() override { platform::setLauncher(nullptr); }
  FakeLauncher(const FakeLauncher&) = delete;
  FakeLauncher& operator=(const FakeLauncher&) = delete;

  platform::Status showSelected(std::string_view file) override { return note("show ", file); }
  platform::Status openWithDefault(std::string_view file) override { return note("open ", file); }
  platform::Status openAddress(std::string_view address) override { return note("address ", address); }

  std::vector<std::string> calls;

 private:
  platform::Status note(const char* kind, std::string_view what) {
    calls.push_back(kind + std::string(what));
    return platform::Status::ok();
  }
};

}  // namespace mv::testing
