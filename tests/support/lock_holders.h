// Holders of the single-instance lock in processes of their own, for the tests of the program's start
// and of the updater: one killed after making its lock file and before writing into it (the file stays
// empty), and one that runs and holds the lock until the test lets it go. The children make only
// system calls (the test program may run threads, and a child of such a program must not allocate).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace mv::testing {

// A holder of the lock file killed before it wrote a byte; true when the child was killed so and left
// the empty file.
inline bool killedHolderLeavesEmptyLockFile(const std::string& file) {
  const char* path = file.c_str();
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(path, O_RDWR | O_CREAT, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::kill(::getpid(), SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFSIGNALED(status)) return false;
  struct stat st {};
  return ::stat(path, &st) == 0 && st.st_size == 0;
}

// A running holder of the lock file (a process of its own that took the lock as the program does);
// it ends when the object goes.
class LiveLockHolder {
 public:
  explicit LiveLockHolder(const std::string& file) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    const char* path = file.c_str();
    child_ = ::fork();
    if (child_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(path, O_RDWR | O_CREAT, 0600);
      const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'j' : 'n';
      if (held == 'j') {
        (void)::ftruncate(fd, 0);  // the note for people only, as the program writes it
        (void)::write(fd, "1\nanderer-rechner\n", 18);
      }
      (void)::write(ready[1], &held, 1);
      char byte = 0;
      while (::read(release[0], &byte, 1) < 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char held = 0;
    holds_ = child_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 'j';
    ::close(ready[0]);
  }
  ~LiveLockHolder() {
    if (release_ >= 0) ::close(release_);
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
  }
  LiveLockHolder(const LiveLockHolder&) = delete;
  LiveLockHolder& operator=(const LiveLockHolder&) = delete;
  bool holds() const { return holds_; }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool holds_ = false;
};

}  // namespace mv::testing
