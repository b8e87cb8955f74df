// A second program for the tests that need a table held elsewhere: a process of its own (fork)
// that opens the table shared and keeps it open until the object goes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/table/dbserver.h"

namespace mv::testing {

// Another workstation or program (a process of its own) holding a table open, shared, until this object goes.
class OtherWorkstation {
 public:
  explicit OtherWorkstation(const std::string& table) {
    if (pipe(toChild_) != 0 || pipe(toParent_) != 0) return;
    fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      platform::DBSERVER t(table, true, false);
      char c = t.USED() ? 'o' : 'x';
      (void)!write(toParent_[1], &c, 1);
      (void)!read(toChild_[0], &c, 1);  // hold the table until the test is done with it
      _exit(0);
    }
    char c = 0;
    opened_ = read(toParent_[0], &c, 1) == 1 && c == 'o';
  }
  ~OtherWorkstation() {
    (void)!write(toChild_[1], "g", 1);
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    for (int fd : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]}) close(fd);
  }
  OtherWorkstation(const OtherWorkstation&) = delete;
  OtherWorkstation& operator=(const OtherWorkstation&) = delete;
  bool opened() const { return opened_; }

 private:
  int toChild_[2] = {-1, -1};
  int toParent_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool opened_ = false;
};

}  // namespace mv::testing
