// A second program for the tests that need a table held elsewhere: a fresh copy of the running test
// program (fork and exec, so it inherits no lock or thread state of the tests) that opens the table
// shared and keeps it open until the object goes. The test program's main() calls
// runHoldTableIfAsked first.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/table/dbserver.h"

namespace mv::testing {

// The copy's side: started with argv[0] "--hold-table" and the table, it opens the table shared,
// answers "o" (or "x" when it could not) on its standard output and holds the table until its
// standard input ends or gives a byte. -1 when main() was not started so.
inline int runHoldTableIfAsked(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[0], "--hold-table") != 0) return -1;
  platform::DBSERVER t(argv[1], true, false);
  char c = t.USED() ? 'o' : 'x';
  (void)!write(1, &c, 1);
  (void)!read(0, &c, 1);
  return 0;
}

// Another workstation or program (a process of its own) holding a table open, shared, until this object goes.
class OtherWorkstation {
 public:
  explicit OtherWorkstation(const std::string& table) : table_(table) {
    if (pipe(toChild_) != 0 || pipe(toParent_) != 0) return;
    // A test program whose main() does not call runHoldTableIfAsked runs no test with these
    // arguments, so the copy ends at once and the table counts as not opened.
    char name[] = "--hold-table";
    char noTests[] = "--gtest_filter=-*";
    char* argv[] = {name, table_.data(), noTests, nullptr};
    fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::dup2(toChild_[0], 0);
      ::dup2(toParent_[1], 1);
      ::execv("/proc/self/exe", argv);
      ::_exit(127);
    }
    close(toChild_[0]);
    close(toParent_[1]);
    toChild_[0] = toParent_[1] = -1;
    // The answer comes within seconds; a copy that gives none in a minute counts as not opened.
    pollfd answer{toParent_[0], POLLIN, 0};
    char c = 0;
    opened_ = pid_ > 0 && ::poll(&answer, 1, 60000) == 1 && read(toParent_[0], &c, 1) == 1 && c == 'o';
  }
  ~OtherWorkstation() {
    if (toChild_[1] >= 0) (void)!write(toChild_[1], "g", 1);
    if (pid_ > 0) {
      int status = 0;
      for (int i = 0; i < 600 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) ::usleep(50000);
      if (::waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
    }
    for (int fd : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]})
      if (fd >= 0) close(fd);
  }
  OtherWorkstation(const OtherWorkstation&) = delete;
  OtherWorkstation& operator=(const OtherWorkstation&) = delete;
  bool opened() const { return opened_; }

 private:
  std::string table_;
  int toChild_[2] = {-1, -1};
  int toParent_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool opened_ = false;
};

}  // namespace mv::testing
