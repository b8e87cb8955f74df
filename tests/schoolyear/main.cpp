// Test program of the school-year setup: one QApplication, headless unless the caller chose a platform.
// Started as "test_schoolyear --worker ..." it is a second workstation of the report period tests
// instead (period_worker.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "period_worker.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc > 1 && std::strcmp(argv[1], "--worker") == 0) {
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return mv::testing::runPeriodWorker(argc - 2, argv + 2);
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
