// Test program of the assessments: one QApplication, headless unless the caller chose a platform.
// Started as "test_assessment --workstation <mode> ..." it is a second workstation of the
// multi-workstation tests instead (workstation.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "platform/gui/app.h"
#include "workstation.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc > 1 && std::strcmp(argv[1], "--workstation") == 0) {
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return mv::testing::runWorkstation(argc - 2, argv + 2);
  }
  QApplication app(argc, argv);
  mv::platform::gui::useGermanQtTexts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
