// Test program of the updater: one QApplication, headless unless the caller chose a platform. Started
// with "--kill-worker" as its first word it is the worker of the kill trials (tests/support/kill_trials.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "tests/support/kill_trials.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc > 0 && std::strcmp(argv[0], "--kill-worker") == 0) {
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return mv::testing::runKillWorker(argc, argv);
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
