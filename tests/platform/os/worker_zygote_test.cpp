// The kill trials' workers are forked by a zygote started once per thread: each worker must still
// begin with the environment and current folder the test has when it asks (not those of the zygote's
// start), end with its own exit code, and a kill must end it with SIGKILL's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/env_guard.h"
#include "tests/support/kill_trials.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {
namespace {

// Reports the probe variable and the current folder; "warten" waits to be killed, else exits with the
// number given.
RegisterKillOperation kZygoteProbe("umgebung", [](const std::vector<std::string>& a) {
  killWorkerReady();
  const char* probe = std::getenv("MV_ZYGOTE_PROBE");
  reportLine(std::string("env ") + (probe ? probe : "-"));
  reportLine("cwd " + std::filesystem::current_path().string());
  if (a.at(0) == "warten")
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  return std::stoi(a.at(0));
});

// Back to the folder the test program started in.
struct ZygoteFolderGuard {
  std::filesystem::path before = std::filesystem::current_path();
  ~ZygoteFolderGuard() { std::filesystem::current_path(before); }
};

bool zygoteLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(WorkerZygote, EachWorkerTakesTheEnvironmentAndFolderOfItsRequest) {
  TempFolder reports, first, second;
  ZygoteFolderGuard back;
  const std::string report = reports.file("umgebung.txt");
  {
    EnvGuard env("MV_ZYGOTE_PROBE", "eins");
    std::filesystem::current_path(first.path());
    const auto [code, lines] = runKillWorkerOnce(report, "umgebung", "-", {"7"});
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(threadZygote().started());  // forked, not started anew
    EXPECT_TRUE(zygoteLine(lines, "env eins"));
    EXPECT_TRUE(zygoteLine(lines, "cwd " + first.path().string()));
  }
  {
    EnvGuard env("MV_ZYGOTE_PROBE", "zwei");
    std::filesystem::current_path(second.path());
    const auto [code, lines] = runKillWorkerOnce(report, "umgebung", "-", {"0"});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(zygoteLine(lines, "env zwei"));
    EXPECT_TRUE(zygoteLine(lines, "cwd " + second.path().string()));
  }
  EnvGuard gone("MV_ZYGOTE_PROBE", std::nullopt);
  const auto [code, lines] = runKillWorkerOnce(report, "umgebung", "-", {"3"});
  EXPECT_EQ(code, 3);
  EXPECT_TRUE(zygoteLine(lines, "env -"));
}

TEST(WorkerZygote, AKilledWorkerEndsWithSigkillAndTheNextStillStarts) {
  TempFolder reports;
  const std::string report = reports.file("kill.txt");
  EXPECT_EQ(runKillWorkerOnce(report, "umgebung", "-", {"warten"}, 0).first, 128 + 9);
  EXPECT_EQ(runKillWorkerOnce(report, "umgebung", "-", {"5"}).first, 5);
  // Workers of another thread come from that thread's own zygote.
  int other = -1;
  std::thread([&] { other = runKillWorkerOnce(reports.file("thread.txt"), "umgebung", "-", {"6"}).first; }).join();
  EXPECT_EQ(other, 6);
}

}  // namespace
}  // namespace mv::testing
