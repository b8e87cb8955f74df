// Starting other programs (updaters, helpers): the program and its arguments are passed as a list, never
// through a shell, so no argument can change what is run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv::platform {

struct ProcessOptions {
  bool wait = false;          // wait for the end and give its exit code
  std::string workingFolder;  // program form; empty keeps the current folder
};

// Starts the program (program-form path, found without regard to case). Gives the exit code when waiting
// (128 + signal number for a program ended by a signal), else 0 once the program has been started.
Result<int> startProcess(std::string_view program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

// Splits a Windows command line into program and arguments by the Windows rules: blanks separate,
// double quotes group, 2n backslashes before a quote give n backslashes and a quote that groups,
// 2n+1 give n backslashes and a literal quote.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

}  // namespace mv::platform
