// QORFILEBIN64: the file object for files of any size, with SEEK64 and FTELL64 for positions beyond
// 32 bits. The base class already measures and positions with 64 bits, so a file of 4 GiB or more is
// measured at OPEN and every position in it can be reached (the old object could not: its SIZE became
// -1 for such a file). What this class adds: SEEK64 and FTELL64, and a successful move leaves ERRORCODE
// as it was; a refused move gives -1 and ERRORCODE 25, a closed object 0 and ERRORCODE 6.
#pragma once

#include <cstdint>

#include "utility/qorfilebin.h"

namespace mv {

class QORFILEBIN64 : public QORFILEBIN {
 public:
  using QORFILEBIN::QORFILEBIN;

  // The size from which the old object passed the high half of a distance: 2^31 - 1.
  static constexpr int64_t I64EXP = 2147483647;

  // origin: 0 start, 1 current position, 2 end.
  virtual int64_t SEEK64(int64_t offset, int origin = 0);
  virtual int64_t FTELL64() { return SEEK64(0, 1); }
  int64_t SEEK(int64_t offset, int origin = 0) override { return SEEK64(offset, origin); }
  int64_t TELL() override;

  // The two 32-bit halves of a 64-bit distance as the Windows file-pointer call takes them: low =
  // offset modulo 2^32, high = offset / 2^32 rounded down (all bits set for a small negative offset).
  struct Halves {
    uint32_t low = 0;
    int32_t high = 0;
  };
  static Halves splitOffset(int64_t offset);
};

}  // namespace mv
