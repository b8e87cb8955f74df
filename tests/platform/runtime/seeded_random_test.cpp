// The seeded generator: its sequence is SplitMix64's, fixed for every seed on every build (the
// values below are those published for the algorithm and those of an independent implementation).
#include "platform/runtime/seeded_random.h"

#include <gtest/gtest.h>

namespace mv::platform {
namespace {

TEST(SeededRandom, GivesTheSameSequenceForASeedOnEveryBuild) {
  SeededRandom zero(0);
  EXPECT_EQ(zero.nextWord(), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(zero.nextWord(), 0x6E789E6AA1B965F4ull);
  EXPECT_EQ(zero.nextWord(), 0x06C45D188009454Full);
  SeededRandom published(1234567);
  EXPECT_EQ(published.nextWord(), 6457827717110365317ull);
  EXPECT_EQ(published.nextWord(), 3203168211198807973ull);
  EXPECT_EQ(published.nextWord(), 9817491932198370423ull);
}

TEST(SeededRandom, NumbersLieInTheUnitIntervalFromTheTopBits) {
  SeededRandom r(20240917);
  EXPECT_DOUBLE_EQ(r.next(), 0.9248160014551147);
  SeededRandom many(7);
  for (int i = 0; i < 10000; ++i) {
    const double x = many.next();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
  }
}

}  // namespace
}  // namespace mv::platform
