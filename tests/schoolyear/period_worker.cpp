// The second workstation of the report period tests (see period_worker.h).
#include "period_worker.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include "core/settings/globals.h"
#include "core/settings/installation.h"
#include "core/startup/directories.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "platform/gui/dialog_broker.h"
#include "platform/table/table_settings.h"
#include "schoolyear/class_cache.h"
#include "users/enciphering.h"
#include "users/user_registration.h"

namespace mv::testing {

namespace {

// Cuts the variable at each '|': "p|a|u|r" yields p, a and u in the loop, and the remainder r is
// added after it. No value may contain '|' itself. An unset variable gives an empty list.
std::vector<std::string> workerArguments() {
  std::vector<std::string> parts;
  const char* text = std::getenv("MV_PERIOD_WORKER");
  if (!text) return parts;
  std::string rest(text);
  for (size_t at; (at = rest.find('|')) != std::string::npos; rest = rest.substr(at + 1)) parts.push_back(rest.substr(0, at));
  parts.push_back(rest);
  return parts;
}

}  // namespace

// The workstation itself; it runs only when started by runPeriodWorkerProcess.
TEST(PeriodWorker, DISABLED_Run) {
  const std::vector<std::string> a = workerArguments();
  // Started without the variable, the test stops here before it touches any file or setting.
  ASSERT_EQ(a.size(), 4u) << "MV_PERIOD_WORKER";
  const std::string& program = a[0];
  std::ofstream report(a[3], std::ios::app);
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  readInstallationSettings(program);
  applyDirectories(resolveSchoolDirectories(program, "001", a[1]));
  SETGLOBAL(key::CUSERNAME, a[2]);
  SETGLOBAL(key::XQPRGNAME, std::string("Merovista"));
  SETGLOBAL(key::GLUPDATERAUS, false);
  // Set before the login, so that no box can leave the process waiting for a user.
  platform::gui::DialogBroker::instance().setTestMode([](const std::string&) {});
  report << "data " << dataFolder() << "\n";
  // A failed login ends the run here, leaving a report without "done" and a nonzero exit code.
  ASSERT_TRUE(ANMELDUNG());
  report << (dataEnciphered(dataFolder()) ? "enciphered" : "plain") << "\n";
  // The cache has to be loaded before GETKLASSEN lists its entries.
  HOLEKLASSEN();
  std::string names;
  for (const std::string& entry : GETKLASSEN()) names += (names.empty() ? "" : ",") + entry;
  report << "classes " << names << "\n";
  ABMELDUNG();
  dropLiveRegistration();
  report << "done\n";
}

int runPeriodWorkerProcess(const std::string& programFolder, const std::string& appData, const std::string& user,
                           const std::string& reportFile) {
  std::vector<std::string> all = {"test_schoolyear", "--gtest_filter=PeriodWorker.DISABLED_Run",
                                  "--gtest_also_run_disabled_tests", "--gtest_brief=1"};
  const std::string arguments = programFolder + "|" + appData + "|" + user + "|" + reportFile;
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  // The child dies with its parent, so an aborted test run leaves no worker behind. If execv
  // returns, it has failed, and the child leaves with 127 without running the parent's exit
  // handlers.
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::setenv("MV_PERIOD_WORKER", arguments.c_str(), 1);
    // The pointers refer to the strings in all, which must stay unchanged until execv; the array
    // has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& s : all) argv.push_back(s.data());
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // A normal end gives the exit code, a signal gives 128 plus its number: SIGKILL, 9, becomes 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace mv::testing
