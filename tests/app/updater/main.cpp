// Test program of the updater: one QApplication, headless unless the caller chose a platform. Started
// with "--kill-worker" (or "--kill-zygote") as its first word it is the worker of the kill trials
// (tests/support/kill_trials.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "tests/support/kill_worker_app.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (const int worked = mv::testing::runKillWorkerInApplicationIfAsked(argc, argv); worked >= 0) return worked;
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
