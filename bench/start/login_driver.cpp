// The program's main() with the login answered: lays out the demo installation when asked
// ("--demo <folder>", as the program does), starts the program with every subsystem registered, types
// the password given with "--password <text>" into the login window and closes the start window once
// it is there. It writes to stderr, beside the start-up trace (MEROVISTA_STARTTRACE=1):
//   login <ms>          the login window is there (ms since the driver was loaded)
//   startwindow <ms>    the start window is there
//   password_to_start <ms>
// Every box takes its default button; a failure of the test mode is named on stderr.
#include <QLineEdit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/merovista/demo_school.h"
#include "app/merovista/registration.h"
#include "core/common/fileutils.h"
#include "core/startup/demo_installation.h"
#include "core/startup/myapp.h"
#include "datacheck/delivered_files.h"
#include "platform/gui/dialog_broker.h"
#include "users/dlgpasswort.h"

namespace {

const auto gLoaded = std::chrono::steady_clock::now();

double now() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gLoaded).count(); }

}  // namespace

int main(int argc, char** argv) {
  // as the program's main() does: the system's time zone named once (app/merovista/main.cpp)
  if (std::getenv("TZ") == nullptr) ::setenv("TZ", ":/etc/localtime", 0);
  std::vector<char*> args;
  std::string demo, password;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (i > 0 && (a == "--demo" || a == "--password") && i + 1 < argc) {
      (a == "--demo" ? demo : password) = argv[++i];
      continue;
    }
    args.push_back(argv[i]);
  }
  if (!demo.empty()) {
    mv::setProgramPath(argv[0]);
    mv::platform::Status s = mv::layOutDemoInstallation(demo, mv::furnishDemoSchool, [](const std::string& templ) {
      return mv::layDeliveredFiles(mv::deliveredFolderOfProgram(), templ);
    });
    if (s) s = mv::pointProgramAt(mv::SYSINFO_GETEXEPATH(), demo);
    if (s) s = mv::writeDemoInstallationSettings(mv::SYSINFO_GETEXEPATH());
    if (!s) {
      std::fprintf(stderr, "demo: %s\n", s.message().c_str());
      return 1;
    }
  }
  mv::registerSubsystems();
  auto& broker = mv::platform::gui::DialogBroker::instance();
  broker.setTestMode([](const std::string& message) { std::fprintf(stderr, "box: %s\n", message.c_str()); });
  // Every box takes its default button (the note that the last run did not end cleanly, after a run
  // ended from outside); the login gets the password, the next dialog is the start window.
  double login = 0;
  broker.answerUnqueued([&](mv::platform::gui::DIALOGWINDOW& d) {
    if (auto* dialog = dynamic_cast<mv::DLGPASSWORT*>(&d)) {
      login = now();
      std::fprintf(stderr, "login %.1f\n", login);
      dialog->SLEPASSWORT().lineEdit()->insert(QString::fromStdString(password));
      dialog->oDCPSHOK().CLICK();
      return;
    }
    const double shown = now();
    std::fprintf(stderr, "startwindow %.1f\npassword_to_start %.1f\n", shown, shown - login);
    std::fflush(stderr);
    d.CLOSE();
    // measured: ends here, without the shut-down (the next start answers its note of that by default)
    std::_Exit(0);
  });
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  return mv::START(count, args.data());
}
