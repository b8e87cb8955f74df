// Test program of the operating-system layer. Started with "--kill-worker" as its first word it is the
// worker of the kill trials instead (tests/support/kill_trials.h).
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/kill_trials.h"

int main(int argc, char** argv) {
  if (argc > 0 && std::strcmp(argv[0], "--kill-worker") == 0) return mv::testing::runKillWorker(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
