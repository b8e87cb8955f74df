// Outside programs that some tests read our files with (dbfread, index_dump, unrtf, pdftotext,
// LibreOffice), and reading their output. Where such a program is missing the check skips on a developer's machine, but fails
// under CI (the environment variable CI set, as CI sets it): CI installs every one of them through
// scripts/setup.sh, so a skip there would hide a broken set-up.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace mv::testing {

// Whether the environment says this is a CI run: CI set to anything but "", "0" or "false".
inline bool underCi() {
  const char* ci = std::getenv("CI");
  if (!ci) return false;
  const std::string_view value(ci);
  return !value.empty() && value != "0" && value != "false";
}

// The full path of program found in PATH, or "" when it is not there.
inline std::string programOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view rest(path ? path : "/usr/bin:/bin");
  while (true) {
    const size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    std::error_code ec;
    const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / program;
    if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
    if (colon == std::string_view::npos) return "";
    rest.remove_prefix(colon + 1);
  }
}

// What the shell command writes to its standard output ("" when it cannot run); *exitedWithZero says
// whether it ran and exited with 0.
inline std::string commandOutput(const std::string& command, bool* exitedWithZero) {
  std::string out;
  *exitedWithZero = false;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    *exitedWithZero = ::pclose(p) == 0;
  }
  return out;
}

// What the shell command writes to its standard output ("" when it cannot run).
inline std::string commandOutput(const std::string& command) {
  bool exitedWithZero = false;
  return commandOutput(command, &exitedWithZero);
}

// pdftotext -layout of a PDF ("" when it cannot be read); pages are separated by form feeds.
inline std::string pdfText(const std::filesystem::path& pdf) {
  return commandOutput("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
}

// The page count pdfinfo reads from a PDF, -1 when it cannot be read.
inline int pdfPageCount(const std::filesystem::path& pdf) {
  const std::string info = commandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const size_t at = info.find("Pages:");
  if (at == std::string::npos) return -1;
  return std::atoi(info.c_str() + at + 6);
}

// Whether the shell command exits with 0 (its output discarded): for a probe such as importing a
// Python module.
inline bool commandSucceeds(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The system's Python (where Debian's python3-* modules are), before any other python3 on PATH.
inline std::string systemPython() {
  for (const char* p : {"/usr/bin/python3", "/bin/python3"})
    if (::access(p, X_OK) == 0) return p;
  return "python3";
}

}  // namespace mv::testing

// Ends the test when the outside tool is not available: a skip, or under CI a failure. Use it in a
// test body or in SetUp (where a failure keeps the test body from running).
#define MV_REQUIRE_TOOL(available, tool)                                                           \
  if (available) {                                                                                 \
  } else if (::mv::testing::underCi()) {                                                           \
    FAIL() << (tool) << " is missing; CI must have it (scripts/setup.sh installs it)";             \
  } else                                                                                           \
    GTEST_SKIP() << (tool) << " is not installed (scripts/setup.sh installs it)"
