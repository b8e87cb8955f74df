// The workers of the kill trials, forked by a zygote instead of started anew. Starting the sanitizer
// build of a test program costs about 0.1 s of processor time (the loader, the sanitizers' set-up of a
// 150 MB program), more than most trials themselves. The zygote is this program started once per
// thread of trials ("--kill-zygote <socket>"), which stops before anything else of it ran and forks
// each worker on request: the worker begins as a program that has just started would, with the
// environment and current folder the test has at the request. The zygote waits for its worker and
// sends its status, one worker at a time; it ends with the socket (the thread's end) or with the
// thread that started it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

extern char** environ;

namespace mv::testing {

namespace zygote_detail {

inline bool writeAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n, size -= static_cast<size_t>(n);
  }
  return true;
}

inline bool readAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n, size -= static_cast<size_t>(n);
  }
  return true;
}

// A request: the count of strings, then each as its length and bytes.
inline bool sendStrings(int fd, const std::vector<std::string>& strings) {
  std::string out;
  const auto put = [&out](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
  put(static_cast<uint32_t>(strings.size()));
  for (const std::string& s : strings) put(static_cast<uint32_t>(s.size())), out += s;
  return writeAll(fd, out.data(), out.size());
}

inline bool receiveStrings(int fd, std::vector<std::string>& strings) {
  uint32_t count = 0;
  if (!readAll(fd, &count, sizeof count) || count > 100000) return false;
  strings.assign(count, {});
  for (std::string& s : strings) {
    uint32_t size = 0;
    if (!readAll(fd, &size, sizeof size) || size > (64u << 20)) return false;
    s.resize(size);
    if (size > 0 && !readAll(fd, s.data(), size)) return false;
  }
  return true;
}

}  // namespace zygote_detail

// The zygote's side, run from main before anything else: forks a worker per request (current folder,
// count of environment entries, the entries, then the worker's arguments after argv[0]), which runs
// workerMain with argv[0] = "--kill-worker"; sends its process id, then its wait status.
inline int runWorkerZygote(int fd, int (*workerMain)(int, char**)) {
  using namespace zygote_detail;
  for (;;) {
    std::vector<std::string> request;
    if (!receiveStrings(fd, request)) return 0;
    const size_t envCount = request.size() >= 2 ? std::strtoul(request[1].c_str(), nullptr, 10) : 0;
    if (request.size() < 2 + envCount) return 2;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fd);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::chdir(request[0].c_str()) != 0) ::_exit(126);
      ::clearenv();
      for (size_t i = 0; i < envCount; ++i) {
        const std::string& entry = request[2 + i];
        const size_t eq = entry.find('=');
        if (eq != std::string::npos && eq > 0) ::setenv(entry.substr(0, eq).c_str(), entry.c_str() + eq + 1, 1);
      }
      std::vector<char*> argv;
      static char name[] = "--kill-worker";
      argv.push_back(name);
      for (size_t i = 2 + envCount; i < request.size(); ++i) argv.push_back(request[i].data());
      argv.push_back(nullptr);
      std::exit(workerMain(static_cast<int>(argv.size()) - 1, argv.data()));
    }
    const int32_t started = pid;
    if (!writeAll(fd, &started, sizeof started)) return 0;
    int status = 0;
    int32_t reply = -1;
    if (pid > 0) {
      pid_t got;
      while ((got = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
      if (got == pid) reply = status;
    }
    if (!writeAll(fd, &reply, sizeof reply)) return 0;
  }
}

// The test's side: the zygote of the calling thread, started at its first worker.
class WorkerZygote {
 public:
  ~WorkerZygote() {
    if (fd_ < 0) return;
    ::close(fd_);
    waitChild(zygote_);
  }

  // Whether the zygote runs (after the thread's first worker).
  bool started() const { return fd_ >= 0; }

  // Starts a worker with the arguments after argv[0] "--kill-worker"; its process id, -1 when none.
  pid_t start(const std::vector<std::string>& arguments) {
    using namespace zygote_detail;
    if (!running() || worker_ > 0) return -1;
    std::vector<std::string> request = {std::filesystem::current_path().string()};
    size_t envCount = 0;
    request.emplace_back();
    for (char** e = environ; e && *e; ++e) request.emplace_back(*e), ++envCount;
    request[1] = std::to_string(envCount);
    request.insert(request.end(), arguments.begin(), arguments.end());
    int32_t pid = -1;
    if (!sendStrings(fd_, request) || !readAll(fd_, &pid, sizeof pid) || pid <= 0) return broken();
    worker_ = pid;
    return pid;
  }

  // Waits for the worker started last: its exit code, 128 + signal when a signal ended it, -1 when it
  // cannot be had (as waitChild).
  int wait() {
    int32_t status = -1;
    const bool got = worker_ > 0 && zygote_detail::readAll(fd_, &status, sizeof status);
    worker_ = -1;
    if (!got) return broken();
    return status == -1 ? -1 : exitCodeOf(status);
  }

 private:
  bool running() {
    if (fd_ >= 0) return true;
    if (failed_) return false;
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return !(failed_ = true);
    std::string name = "--kill-zygote", socket = std::to_string(sv[1]);
    char* argv[] = {name.data(), socket.data(), nullptr};  // made before the fork (see startSelf)
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::fcntl(sv[1], F_SETFD, 0);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::execv("/proc/self/exe", argv);
      ::_exit(127);
    }
    ::close(sv[1]);
    if (pid < 0) {
      ::close(sv[0]);
      return !(failed_ = true);
    }
    fd_ = sv[0], zygote_ = pid;
    return true;
  }

  int broken() {
    worker_ = -1;
    if (fd_ >= 0) ::close(fd_), ::kill(zygote_, SIGKILL), waitChild(zygote_);
    fd_ = -1, failed_ = true;
    return -1;
  }

  int fd_ = -1;
  pid_t zygote_ = -1;
  pid_t worker_ = -1;
  bool failed_ = false;
};

inline WorkerZygote& threadZygote() {
  thread_local WorkerZygote zygote;
  return zygote;
}

// The kill trials' entry in a test program's main, before anything else: the worker itself
// ("--kill-worker ...", workerMain) or the zygote that forks the workers ("--kill-zygote <socket>");
// -1 when the program was started for its tests.
inline int runKillWorkerIfAsked(int argc, char** argv, int (*workerMain)(int, char**)) {
  if (argc < 1) return -1;
  if (std::strcmp(argv[0], "--kill-worker") == 0) return workerMain(argc, argv);
  if (std::strcmp(argv[0], "--kill-zygote") == 0 && argc >= 2) return runWorkerZygote(std::atoi(argv[1]), workerMain);
  return -1;
}

}  // namespace mv::testing
