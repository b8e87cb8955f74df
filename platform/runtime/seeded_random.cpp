// SplitMix64 (Steele, Lea and Flood): a 64-bit counter stepped by the golden-ratio constant and mixed.
#include "platform/runtime/seeded_random.h"

namespace mv::platform {

uint64_t SeededRandom::nextWord() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double SeededRandom::next() { return static_cast<double>(nextWord() >> 11) * 0x1.0p-53; }

}  // namespace mv::platform
