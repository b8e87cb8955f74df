// Test program of the teacher edition. Started with "--kill-worker" (or "--kill-zygote") as its first
// word it is the worker of the kill trials instead (tests/support/kill_trials.h), with "--hold-table"
// the other workstation of tests/support/other_workstation.h; otherwise GoogleTest's tests run, with
// the QApplication of tests/support/qt_environment.cpp.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "tests/support/kill_worker_app.h"
#include "tests/support/other_workstation.h"

int main(int argc, char** argv) {
  if (const int held = mv::testing::runHoldTableIfAsked(argc, argv); held >= 0) return held;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (const int worked = mv::testing::runKillWorkerInApplicationIfAsked(argc, argv); worked >= 0) return worked;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
