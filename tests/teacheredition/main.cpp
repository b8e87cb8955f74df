// Test program of the teacher edition. Started with "--kill-worker" as its first word it is the
// worker of the kill trials instead (tests/support/kill_trials.h), with "--hold-table" the other
// workstation of tests/support/other_workstation.h; otherwise GoogleTest's tests run,
// with the QApplication of tests/support/qt_environment.cpp.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "tests/support/kill_trials.h"
#include "tests/support/other_workstation.h"

int main(int argc, char** argv) {
  if (const int held = mv::testing::runHoldTableIfAsked(argc, argv); held >= 0) return held;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc > 0 && std::strcmp(argv[0], "--kill-worker") == 0) {
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return mv::testing::runKillWorker(argc, argv);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
