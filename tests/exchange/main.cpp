// Test program of the master-data import. Started with "--kill-worker" (or "--kill-zygote") as its
// first word it is the worker of the kill trials instead (tests/support/kill_trials.h); otherwise
// GoogleTest's tests run, with the QApplication of tests/support/qt_environment.cpp.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "tests/support/kill_worker_app.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (const int worked = mv::testing::runKillWorkerInApplicationIfAsked(argc, argv); worked >= 0) return worked;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
