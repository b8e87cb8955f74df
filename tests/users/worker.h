// The workstations of the multi-workstation tests: copies of the test program started with
// "--worker", each logging in and out on one school as a real program does (the same functions, its
// own process, its own locks), and the test's side that starts, waits for and kills them.
//
// Worker command line: <mode> <program folder> <school root> <data folder> <user> <report file> [...]
//   cycles <n> <reference folder>   n times: log in, check that the data lie plain and hold the bytes
//                                    of the reference folder, work a moment, log out
//   stay <ready file>               log in, write the ready file, then wait until killed
//   logout-killed <step> <count>    log in, then log out and end the process (SIGKILL) when the run
//                                    reaches the count-th time the step ("RunStarted", "FileWritten",
//                                    "SourceRemoved", "RunEnding")
//   login-killed <step> <count>     the same for the log-in's run
//   login-logout                    log in and log out (a test ends it from outside)
// Report lines: "decipher", "encipher" (a run began), "box <caption>|<text>" (line breaks as "/"),
// "busy log-in", "busy log-out" (it met the folder busy and waits for the lock to try again),
// "bad <what>", "done". Every box is answered as by Escape.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace mv::testing {

int runWorker(int argc, char** argv);

// The test's side.
pid_t startWorker(const std::vector<std::string>& arguments);
// Waits for the worker; its exit code, or 128 + signal when a signal ended it.
int waitWorker(pid_t pid);
void killWorker(pid_t pid);
// The report's lines.
std::vector<std::string> reportLines(const std::string& reportFile);
// Waits up to two minutes until the worker of mode "stay" has written its ready file; its text
// ("angemeldet" or "abgewiesen"), "" when it did not come.
std::string waitUntilReady(const std::string& readyFile);

// Kills the worker when the test ends early (a failed assertion), so no workstation outlives its test.
class WorkerGuard {
 public:
  explicit WorkerGuard(pid_t pid) : pid_(pid) {}
  ~WorkerGuard();
  WorkerGuard(const WorkerGuard&) = delete;
  WorkerGuard& operator=(const WorkerGuard&) = delete;
  pid_t pid() const { return pid_; }
  // Kills it and waits for it; 128 + SIGKILL.
  int kill();
  // Waits for its end; its exit code as waitWorker gives it.
  int wait();

 private:
  pid_t pid_;
  bool ended_ = false;
};

}  // namespace mv::testing
