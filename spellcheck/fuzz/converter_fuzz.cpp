// libFuzzer target: see store_fuzz_body.h (runConverterInput). The work folder is made once per process.
#include "spellcheck/fuzz/store_fuzz_body.h"

#include <filesystem>

namespace {
std::filesystem::path gFolder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFolder = mv::spellcheck::fuzzing::makeWorkFolder("converter");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::spellcheck::fuzzing::runConverterInput(data, size, gFolder);
  return 0;
}
