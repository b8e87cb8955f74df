// The second workstation of the report period tests (see period_worker.h).
#include "period_worker.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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

int runPeriodWorker(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string program = argv[0], appData = argv[1], user = argv[2];
  std::ofstream report(argv[3], std::ios::app);
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  readInstallationSettings(program);
  applyDirectories(resolveSchoolDirectories(program, "001", appData));
  SETGLOBAL(key::CUSERNAME, user);
  SETGLOBAL(key::XQPRGNAME, std::string("Merovista"));
  SETGLOBAL(key::GLUPDATERAUS, false);
  platform::gui::DialogBroker::instance().setTestMode([](const std::string&) {});
  report << "data " << dataFolder() << "\n";
  if (!ANMELDUNG()) {
    report << "refused\n";
    return 1;
  }
  report << (dataEnciphered(dataFolder()) ? "enciphered" : "plain") << "\n";
  HOLEKLASSEN();
  std::string names;
  for (const std::string& entry : GETKLASSEN()) names += (names.empty() ? "" : ",") + entry;
  report << "classes " << names << "\n";
  ABMELDUNG();
  report << "done\n";
  report.flush();
  return 0;
}

int runPeriodWorkerProcess(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"test_schoolyear", "--worker"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::vector<char*> argv;
    for (std::string& s : all) argv.push_back(s.data());
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace mv::testing
