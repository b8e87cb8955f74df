// The waited-for process start with a time limit and a cancel: a program that ends in time gives its
// exit code, one that runs too long or is cancelled is ended with everything it started, and the
// call fails with the matching sub-code.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/os/process.h"
#include "tests/support/temp_folder.h"

namespace mv::platform {
namespace {

using mv::testing::TempFolder;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// True when a process of that id still runs (a zombie counts as gone).
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

TEST(ProcessLimit, EndsInTimeTooLongOrCancelled) {
  TempFolder dir;
  const std::string pids = dir.file("pids.txt");
  struct Case {
    const char* what;
    const char* script;  // run by /bin/sh; "$1" is the file for the process ids
    std::chrono::milliseconds limit;
    int cancelAfterAsks;  // 0: no cancel
    bool ok;
    int exitCode;
    int subCode;
  } cases[] = {
      {"ends in time", "exit 3", 5000ms, 0, true, 3, 0},
      {"ends in time with a cancel that is not used", "exit 0", 0ms, 1000, true, 0, 0},
      {"runs past the limit", "sleep 30 & echo $! > \"$1\"; echo $$ >> \"$1\"; wait", 300ms, 0, false, 0,
       kProcessTimedOut},
      {"cancelled", "sleep 30 & echo $! > \"$1\"; echo $$ >> \"$1\"; wait", 0ms, 3, false, 0, kProcessCancelled},
  };
  for (const Case& c : cases) {
    fs::remove(pids);
    int asked = 0;
    ProcessOptions options{.wait = true, .timeLimit = c.limit};
    if (c.cancelAfterAsks > 0) options.cancelled = [&] { return ++asked >= c.cancelAfterAsks; };
    const auto start = std::chrono::steady_clock::now();
    Result<int> rc = startProcess("/bin/sh", {"-c", c.script, "sh", pids}, options);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, 20s) << c.what;
    ASSERT_EQ(static_cast<bool>(rc), c.ok) << c.what << ": " << (rc ? "" : rc.status().message());
    if (c.ok) {
      EXPECT_EQ(*rc, c.exitCode) << c.what;
      continue;
    }
    EXPECT_EQ(rc.status().subCode(), c.subCode) << c.what;
    const std::string want = c.subCode == kProcessTimedOut
                                 ? "Das Programm \"/bin/sh\" hat sein Zeitlimit überschritten und wurde beendet."
                                 : "Das Programm \"/bin/sh\" wurde abgebrochen.";
    EXPECT_EQ(rc.status().message(), want) << c.what;
    // The shell and the sleep it started are both gone.
    std::ifstream in(pids);
    int count = 0;
    for (pid_t pid; in >> pid;) {
      ++count;
      for (int i = 0; i < 100 && running(pid); ++i) std::this_thread::sleep_for(10ms);
      EXPECT_FALSE(running(pid)) << c.what << ": process " << pid;
    }
    EXPECT_EQ(count, 2) << c.what;
  }
}

TEST(ProcessLimit, AFolderWithBlanksIsOneArgument) {
  TempFolder dir;
  fs::create_directories(dir.path() / "Daten mit Leerzeichen");
  const std::string folder = dir.file("Daten mit Leerzeichen") + "/";
  Result<int> rc = startProcess("/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$1out.txt\"", "sh", folder},
                                {.wait = true, .timeLimit = 5000ms});
  ASSERT_TRUE(rc) << rc.status().message();
  EXPECT_EQ(*rc, 0);
  EXPECT_EQ(TempFolder::read(folder + "out.txt"), folder + "|");
}

}  // namespace
}  // namespace mv::platform
