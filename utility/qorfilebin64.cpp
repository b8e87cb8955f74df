// QORFILEBIN64 (see qorfilebin64.h).
#include "utility/qorfilebin64.h"

namespace mv {

int64_t QORFILEBIN64::SEEK64(int64_t offset, int origin) {
  if (closedFails()) return 0;
  const int64_t at = seekRaw(offset, origin);
  if (at < 0) {
    error_ = kErrSeek;
    return -1;
  }
  return at;
}

int64_t QORFILEBIN64::TELL() {
  if (closedFails()) return 0;
  return FTELL64();
}

QORFILEBIN64::Halves QORFILEBIN64::splitOffset(int64_t offset) {
  const auto bits = static_cast<uint64_t>(offset);
  return Halves{static_cast<uint32_t>(bits & 0xFFFFFFFFu), static_cast<int32_t>(static_cast<uint32_t>(bits >> 32))};
}

}  // namespace mv
