// Little-endian stored forms of the in-memory tables' numbers, the same on every machine. Internal
// to the table classes.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace mv {

// The unsigned integer type of T's size (T an integer or floating-point type).
template <typename T>
using LeBits = std::make_unsigned_t<
    std::conditional_t<std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == 4, int32_t, int64_t>, T>>;

template <typename T>
void storeLe(uint8_t* out, T value) {
  LeBits<T> bits;
  std::memcpy(&bits, &value, sizeof(T));
  for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Reads sizeof(T) bytes at p.
template <typename T>
T loadLe(const uint8_t* p) {
  LeBits<T> bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<LeBits<T>>(p[i]) << (8 * i);
  T value;
  std::memcpy(&value, &bits, sizeof(T));
  return value;
}

}  // namespace mv
