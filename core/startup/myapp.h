// MYAPP: the one application object. START (the process entry) makes it and sends it START, which
// chooses the edition by the program file's name ("TESSARON" in any case runs the teacher edition,
// never in administrator mode), sends INITIALIZE (the splash screen step) and then START_TESSARON or
// START_MEROVISTA: the start-up sequences of sequencer.h, which end in the message loop.
// The object keeps what must live as long as the program: the error handler in force, the
// single-instance lock and the shell window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/startup/sequencer.h"
#include "platform/runtime/usual.h"
#include "platform/table/failure.h"

namespace mv {

class SingleInstance;
class WINSHELL;

// How the program was started, and the places the start-up reads. Empty folders are taken from the
// system (program folder of the executable, current folder, common application-data folder, the
// single-instance lock in the temporary folder).
struct StartEnvironment {
  std::string programPath;              // argv[0]
  std::vector<std::string> arguments;   // the rest
  std::string programFolder;            // CPRGPFAD of the school edition
  std::string currentFolder;            // the teacher edition's program folder
  std::string commonAppData;            // special folder 35
  std::string instanceLockFolder;       // where the single-instance lock lies
  bool runLoop = true;                  // false: the EXEC step returns at once (tests)
};

class MYAPP {
 public:
  MYAPP();
  ~MYAPP();
  MYAPP(const MYAPP&) = delete;
  MYAPP& operator=(const MYAPP&) = delete;

  // Runs the start-up of the edition the program name says and, when it ends in the message loop,
  // the loop. Returns the program's exit code. Every way in which start-up ends the program releases
  // the settings store.
  int START(const StartEnvironment& environment);
  // The splash screen step (nothing until the start windows are built).
  void INITIALIZE();
  // The two start-up sequences (exit code when they end the program, 0 after the loop).
  int START_MEROVISTA();
  int START_TESSARON();

  const StartEnvironment& environment() const { return env_; }
  WINSHELL* shell() const { return shell_.get(); }
  // Makes the shell of the mode the store's keys give (LTESSARON, ADMIN) and stores it under OSHELL.
  WINSHELL& createShell();
  // Keeps the error handler / the single-instance lock for the program's life.
  void keepErrorHandler(std::unique_ptr<platform::ScopedErrorHandler> handler);
  void keepInstanceLock(std::unique_ptr<SingleInstance> lock);

  // Read as the brush of the themed window background; nothing assigns it, so it stays NIL.
  platform::Usual BRUSHWINDOWSXP;

 private:
  int run(Sequence sequence);

  StartEnvironment env_;
  std::unique_ptr<platform::ScopedErrorHandler> errorHandler_;
  std::unique_ptr<SingleInstance> instance_;
  std::unique_ptr<WINSHELL> shell_;
};

// The one application object while START runs; null otherwise.
MYAPP* GETMYAPPOBJECT();

// The process entry: makes the window application (APP) and MYAPP and sends it START with the
// command line. Returns the exit code.
int START(int argc, char** argv);

}  // namespace mv
