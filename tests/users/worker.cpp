// The workstations of the multi-workstation tests (see worker.h).
#include "worker.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "core/settings/globals.h"
#include "core/settings/installation.h"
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

// Every box a transition shows goes into the report, a line each (line breaks as "/"); each is
// answered as by Escape.
template <class Work>
void transition(Report& report, Work work) {
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  work();
  for (const gui::ShownRecord& r : broker.shown())
    report.line("box " + r.caption.toStdString() + "|" + oneLine(r.text.toStdString()));
  broker.clearShown();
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
  const auto login = [&] { transition(report, [&] { in = ANMELDUNG(); }); };
  const auto logout = [&] { transition(report, [&] { ABMELDUNG(); }); };

  if (mode == "cycles" && argc >= 8) {
    watchRuns(report, data);
    const int cycles = std::stoi(a[6]);
    const auto reference = folderBytes(a[7]);
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<int> pause(0, 25);
    for (int i = 0; i < cycles; ++i) {
      login();
      if (!in) {
        report.line("bad log-in refused");
        continue;
      }
      const auto now = folderBytes(data);
      for (const auto& [name, bytes] : reference) {
        auto it = now.find(name);
        if (it == now.end() || it->second != bytes) report.line("bad " + name + " is not the plain table");
      }
      if (dataEnciphered(data)) report.line("bad the data lie enciphered while logged in");
      std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
      logout();
      std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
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
