// Fuzz target for the index file: any bytes as the production index (.cdx) of the fixture table; then it is walked in every order, sought, scoped, checked, written,
// appended to, reindexed and packed (fuzz_support.h). Damage must give failures, never a crash, a read or
// write outside a buffer, an endless walk or an allocation the input alone decides.
#include <cstddef>
#include <cstdint>

#include "platform/table/fuzz/fixture.h"

using namespace mv::platform::fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  writeSeed("fixture.cdx", fixture().cdx);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string cdx(reinterpret_cast<const char*>(data), size);
  runOn(fixture().dbf, fixture().fpt, &cdx, size ? data[size / 2] : 0);
  return 0;
}
