// Test program of the start dialogs and information windows: one QApplication, headless unless the
// caller chose a platform. Started as "test_startwindows --workstation ..." it is the second
// workstation of the free table browser's test instead (free_browser_workstation.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "tests/startwindows/free_browser_workstation.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc > 1 && std::strcmp(argv[1], "--workstation") == 0) {
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return mv::testing::runFreeBrowserWorkstation(argc - 2, argv + 2);
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
