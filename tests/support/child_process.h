// The second workstations of the multi-workstation tests: copies of the running test program, each a
// process of its own (its own locks), started with its arguments, waited for, and the lines of the
// report file it writes. A child never outlives the test program.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"

namespace mv::testing {

// Starts this program again as argv[0] = name with the arguments; the child's process id.
inline pid_t startSelf(const std::string& name, const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {name};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // Made before the fork: the child of a program with threads must not allocate (another thread may
  // hold the allocator's lock at the fork, and the child would wait for it for ever).
  std::vector<char*> argv;
  for (std::string& s : all) argv.push_back(s.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
  }
  return pid;
}

// A child's wait status as its exit code, or 128 + signal when a signal ended it; -1 otherwise.
inline int exitCodeOf(int status) {
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for the child; its exitCodeOf, -1 when it cannot be had.
inline int waitChild(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return exitCodeOf(status);
}

// The child's side: a report file written a line at a time, each line on the disk at once.
class Report {
 public:
  explicit Report(const std::string& file) : out_(file, std::ios::app) {}
  void line(const std::string& text) {
    out_ << text << '\n';
    out_.flush();
  }

 private:
  std::ofstream out_;
};

// A box text on one report line: each CR LF becomes "/".
inline std::string oneLine(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "/");
  return text;
}

// The lines of a report file (none when it cannot be read).
inline std::vector<std::string> fileLines(const std::string& file) {
  std::istringstream in(readFile(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Waits up to a minute for the file; false when it did not come.
inline bool waitForFile(const std::string& file) {
  for (int i = 0; i < 1200; ++i) {
    if (std::filesystem::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Writes the file beside and renames it, so that a waiting reader never sees half of it.
inline void writeWhole(const std::string& file, const std::string& text) {
  const std::string part = file + ".part";
  {
    std::ofstream out(part);
    out << text;
  }
  std::filesystem::rename(part, file);
}

}  // namespace mv::testing
