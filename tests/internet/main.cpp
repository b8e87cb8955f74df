// Test program of the internet services, help and mail: one QApplication, headless unless the caller chose a platform.
// Started with "--hold-table" as its first word it is the other workstation of
// tests/support/other_workstation.h instead.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/support/other_workstation.h"

int main(int argc, char** argv) {
  if (const int held = mv::testing::runHoldTableIfAsked(argc, argv); held >= 0) return held;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
