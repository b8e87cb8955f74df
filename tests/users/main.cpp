// Test program of users and network. Started as "test_users --worker <mode> ..." it is one workstation
// of the multi-workstation tests instead (worker.h): it logs in and out on the school the test gives
// it and writes what it saw into a report file, line by line.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "tests/support/kill_worker_app.h"
#include "worker.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (const int worked = mv::testing::runKillWorkerInApplicationIfAsked(argc, argv); worked >= 0) return worked;
  if (argc > 1 && std::strcmp(argv[1], "--worker") == 0) {
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return mv::testing::runWorker(argc - 2, argv + 2);
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
