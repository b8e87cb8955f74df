// libFuzzer target: see store_fuzz_body.h (runUserDictionaryInput). The work folder is made once per process.
#include "spellcheck/fuzz/store_fuzz_body.h"

#include <filesystem>

namespace {
std::filesystem::path gFolder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFolder = mv::spellcheck::fuzzing::makeWorkFolder("user_dictionary");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::spellcheck::fuzzing::runUserDictionaryInput(data, size, gFolder);
  return 0;
}
