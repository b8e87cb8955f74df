// The workstations of the multi-workstation tests (see worker.h).
#include "worker.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "core/settings/globals.h"
#include "core/settings/installation.h"
#include "data/school_files.h"
#include "platform/gui/dialog_broker.h"
#include "platform/table/table_settings.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "users_fixture.h"
#include "users/enciphering.h"
#include "users/user_registration.h"

namespace mv::testing {

namespace {

namespace gui = platform::gui;

// The box of a log-in or log-out that found the data folder busy past its short wait.
constexpr std::string_view kBusyBox = "Zugang zum Programm im Moment nicht möglich!";

// Every box a transition shows goes into the report, a line each (line breaks as "/"); each is
// answered as by Escape. Whether it met the folder busy (the box kBusyBox).
template <class Work>
bool transition(Report& report, Work work) {
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  work();
  bool busy = false;
  for (const gui::ShownRecord& r : broker.shown()) {
    report.line("box " + r.caption.toStdString() + "|" + oneLine(r.text.toStdString()));
    busy = busy || r.text.toStdString().rfind(kBusyBox, 0) == 0;
  }
  broker.clearShown();
  return busy;
}

// Waits until no workstation holds the data folder's transition lock: takes it, waiting as long as it
// is held, and gives it back at once.
void waitForTransitionLock(const std::string& data) {
  const int fd = ::open((data + std::string(transitionLockFile())).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  while (::fcntl(fd, F_OFD_SETLKW, &lock) != 0 && errno == EINTR) {
  }
  lock.l_type = F_UNLCK;
  (void)::fcntl(fd, F_OFD_SETLK, &lock);
  ::close(fd);
}

CipherStep stepNamed(const std::string& name) {
  if (name == "RunStarted") return CipherStep::RunStarted;
  if (name == "FileWritten") return CipherStep::FileWritten;
  if (name == "SourceRemoved") return CipherStep::SourceRemoved;
  return CipherStep::RunEnding;
}

// The runs are counted into the report; killAt ends the process at the count-th time of a step.
void watchRuns(Report& report, const std::string& folder, const std::string& killStep = "", int killCount = 0) {
  auto seen = std::make_shared<int>(0);
  const bool kill = !killStep.empty();
  const CipherStep target = kill ? stepNamed(killStep) : CipherStep::RunStarted;
  setCipherStepHook([&report, folder, seen, kill, target, killCount](CipherStep step, std::string_view) {
    if (step == CipherStep::RunStarted) report.line(dataState(folder) == DataState::Deciphering ? "decipher" : "encipher");
    if (kill && step == target && ++*seen == killCount) ::raise(SIGKILL);
    return true;
  });
}

}  // namespace

int runWorker(int argc, char** argv) {
  if (argc < 6) return 2;
  const std::vector<std::string> a(argv, argv + argc);
  const std::string& mode = a[0];
  const std::string& data = a[3];
  Report report(a[5]);
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  readInstallationSettings(a[1]);
  SETGLOBAL(key::CINIPFAD, a[2]);
  SETGLOBAL(key::CDATPFAD, data);
  SETGLOBAL(key::CUSERNAME, a[4]);
  SETGLOBAL(key::XQPRGNAME, std::string("Merovista"));
  SETGLOBAL(key::GLUPDATERAUS, false);
  gui::DialogBroker::instance().setTestMode([](const std::string&) {});

  bool in = false;
  const auto login = [&] { return transition(report, [&] { in = ANMELDUNG(); }); };
  const auto logout = [&] { return transition(report, [&] { ABMELDUNG(); }); };

  if (mode == "cycles" && argc >= 8) {
    watchRuns(report, data);
    const int cycles = std::stoi(a[6]);
    const auto reference = folderBytes(a[7]);
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<int> pause(0, 25);
    // A log-in or log-out that finds another workstation at work on the folder past the program's short
    // wait (a stalled machine) shows the busy box, answered by Escape: the log-in is refused, the
    // log-out signs off but leaves the data as they are. As a user would, the worker waits until the
    // other one is done and logs in again; a cycle counts once its log-out went through.
    for (int i = 0; i < cycles;) {
      if (login()) {
        report.line("busy log-in");
        waitForTransitionLock(data);
        continue;
      }
      if (!in) {
        report.line("bad log-in refused");
        ++i;
        continue;
      }
      const auto now = folderBytes(data);
      for (const auto& [name, bytes] : reference) {
        auto it = now.find(name);
        if (it == now.end() || it->second != bytes) report.line("bad " + name + " is not the plain table");
      }
      if (dataEnciphered(data)) report.line("bad the data lie enciphered while logged in");
      std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
      const bool busy = logout();
      std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
      if (busy) {
        report.line("busy log-out");
        waitForTransitionLock(data);
        continue;
      }
      ++i;
    }
  } else if (mode == "stay" && argc >= 7) {
    login();
    writeFile(a[6], in ? "angemeldet" : "abgewiesen");
    while (true) std::this_thread::sleep_for(std::chrono::seconds(1));
  } else if ((mode == "logout-killed" || mode == "login-killed") && argc >= 8) {
    const bool atLogout = mode == "logout-killed";
    if (!atLogout) watchRuns(report, data, a[6], std::stoi(a[7]));
    login();
    if (atLogout) watchRuns(report, data, a[6], std::stoi(a[7]));
    logout();
  } else if (mode == "login-logout") {
    watchRuns(report, data);
    login();
    logout();
  } else {
    return 2;
  }
  setCipherStepHook({});
  dropLiveRegistration();
  report.line("done");
  return 0;
}

pid_t startWorker(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"--worker"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return startSelf("test_users", all);
}

int waitWorker(pid_t pid) { return waitChild(pid); }

void killWorker(pid_t pid) { ::kill(pid, SIGKILL); }

std::string waitUntilReady(const std::string& readyFile) {
  for (int i = 0; i < 2400; ++i) {
    const std::string text = readFile(readyFile);
    if (!text.empty()) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::string();
}

WorkerGuard::~WorkerGuard() {
  if (!ended_) kill();
}

int WorkerGuard::kill() {
  killWorker(pid_);
  return wait();
}

int WorkerGuard::wait() {
  ended_ = true;
  return waitWorker(pid_);
}

std::vector<std::string> reportLines(const std::string& reportFile) { return fileLines(reportFile); }

}  // namespace mv::testing
