// The application object and the process entry.
#include "core/startup/myapp.h"

#include "core/startup/commandline.h"
#include "core/common/fileutils.h"
#include "core/settings/globals.h"
#include "core/startup/single_instance.h"
#include "core/shell/winshell.h"
#include "platform/gui/app.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

namespace {
MYAPP* g_app = nullptr;
}

MYAPP* GETMYAPPOBJECT() { return g_app; }

MYAPP::MYAPP() = default;

MYAPP::~MYAPP() {
  shell_.reset();
  if (g_app == this) g_app = nullptr;
}

void MYAPP::keepErrorHandler(std::unique_ptr<platform::ScopedErrorHandler> handler) {
  errorHandler_ = std::move(handler);
}

void MYAPP::keepInstanceLock(std::unique_ptr<SingleInstance> lock) { instance_ = std::move(lock); }

WINSHELL& MYAPP::createShell() {
  ShellMode mode = globalLogic(key::LTESSARON) ? ShellMode::Teacher
                   : globalLogic(key::ADMIN)   ? ShellMode::Admin
                                               : ShellMode::User;
  shell_ = std::make_unique<WINSHELL>(mode);
  return *shell_;
}

int MYAPP::START(const StartEnvironment& environment) {
  env_ = environment;
  g_app = this;
  setProgramPath(env_.programPath);
  const bool tessaron = platform::UPPER(programBaseName(env_.programPath)) == "TESSARON";
  SETGLOBAL(key::LTESSARON, tessaron);
  if (tessaron) SETGLOBAL(key::ADMIN, false);
  INITIALIZE();
  return tessaron ? START_TESSARON() : START_MEROVISTA();
}

void MYAPP::INITIALIZE() {
  // The splash screen is the first step of either sequence (provided by the start windows).
}

int MYAPP::START_MEROVISTA() { return run(Sequence::Merovista); }
int MYAPP::START_TESSARON() { return run(Sequence::Tessaron); }

int MYAPP::run(Sequence sequence) {
  StepContext context{this, nullptr};
  const StepOutcome outcome = runSequence(sequence, context);
  // The program ends here, after the message loop or because a step ended it: the shell goes, the
  // tables are closed and the store is released.
  shell_.reset();
  platform::DBSERVER::closeAll();
  AXITGLOBAL();
  instance_.reset();
  errorHandler_.reset();
  return outcome == StepOutcome::Continue ? 0 : 1;
}

int START(int argc, char** argv) {
  platform::gui::APP app(argc, argv);
  StartEnvironment environment;
  environment.programPath = argc > 0 ? argv[0] : "merovista";
  for (int i = 1; i < argc; ++i) environment.arguments.emplace_back(argv[i]);
  MYAPP myapp;
  return myapp.START(environment);
}

}  // namespace mv
