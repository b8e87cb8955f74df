// Starting other programs (updaters, helpers): the program and its arguments are passed as a list, never
// through a shell, so no argument can change what is run.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv::platform {

struct ProcessOptions {
  bool wait = false;          // wait for the end and give its exit code
  std::string workingFolder;  // program form; empty keeps the current folder
  // With wait: how long the program may run; 0 waits for as long as it runs.
  std::chrono::milliseconds timeLimit{0};
  // With wait: asked about every 50 ms while the program runs (it may let window messages run); true
  // ends the program. Empty: no cancel.
  std::function<bool()> cancelled;
  // Without wait: called with the exit code when the program ends, on the thread that collects it.
  std::function<void(int)> ended;
};

// subCode of the failure when a waited-for program was ended because it ran past its time limit or
// because the caller cancelled it.
inline constexpr int kProcessTimedOut = 1;
inline constexpr int kProcessCancelled = 2;

// Starts the program (program-form path, found without regard to case). Gives the exit code when waiting
// (128 + signal number for a program ended by a signal), else 0 once the program has been started.
// A waited-for program runs in a process group of its own; when it passes its time limit or is
// cancelled, that whole group is killed (SIGKILL) and collected before the call fails with
// kProcessTimedOut or kProcessCancelled, so nothing it started keeps writing afterwards.
Result<int> startProcess(std::string_view program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

// Splits a Windows command line into program and arguments by the Windows rules: blanks separate,
// double quotes group, 2n backslashes before a quote give n backslashes and a quote that groups,
// 2n+1 give n backslashes and a literal quote.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

}  // namespace mv::platform
