// SeededRandom: a pseudo-random generator started from a whole-number seed whose sequence is fixed by
// this code alone (SplitMix64), so the same seed gives the same numbers on every workstation, compiler
// and library version. Callers that derive a key from it rely on exactly that; the standard library's
// generators and distributions do not promise it. Not for secrets of its own: the sequence follows
// from the seed.
#pragma once

#include <cstdint>

namespace mv::platform {

class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}

  // The next 64 random bits.
  uint64_t nextWord();
  // The next number in [0, 1), with 53 random bits (the top bits of nextWord).
  double next();

 private:
  uint64_t state_;
};

}  // namespace mv::platform
