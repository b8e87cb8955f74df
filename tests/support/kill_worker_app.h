// The worker main of the kill trials for test programs of the Qt layers: the operation runs with a
// QApplication of its own, as the program's commands do.
#pragma once

#include <QApplication>

#include "tests/support/kill_trials.h"

namespace mv::testing {

inline int runKillWorkerInApplication(int argc, char** argv) {
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  return runKillWorker(argc, argv);
}

// The worker or its zygote when main was started as one (runKillWorkerIfAsked), else -1.
inline int runKillWorkerInApplicationIfAsked(int argc, char** argv) {
  return runKillWorkerIfAsked(argc, argv, runKillWorkerInApplication);
}

}  // namespace mv::testing
