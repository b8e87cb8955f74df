// Test program of the operating-system layer. Started with "--kill-worker" (or "--kill-zygote") as its
// first word it is the worker of the kill trials instead (tests/support/kill_trials.h).
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/kill_trials.h"

int main(int argc, char** argv) {
  if (const int worked = mv::testing::runKillWorkerIfAsked(argc, argv, mv::testing::runKillWorker); worked >= 0)
    return worked;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
