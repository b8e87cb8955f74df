// libFuzzer target: see custom_dictionary_fuzz_body.h. The work folder is made once per process.
#include "spellcheck/fuzz/custom_dictionary_fuzz_body.h"

#include <filesystem>

namespace {
std::filesystem::path gFolder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFolder = mv::spellcheck::fuzzing::makeWorkFolder("custom_dictionary");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::spellcheck::fuzzing::runCustomDictionaryInput(data, size, gFolder);
  return 0;
}
