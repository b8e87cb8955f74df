// libFuzzer target: see store_fuzz_body.h (runDictionaryReaderInput). The work folder is made once per process.
#include "spellcheck/fuzz/store_fuzz_body.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
std::filesystem::path gFolder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string folder = (std::filesystem::temp_directory_path() / "mv_fuzz_dictionary_reader_XXXXXX").string();
  if (!mkdtemp(folder.data())) std::abort();
  gFolder = folder;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::spellcheck::fuzzing::runDictionaryReaderInput(data, size, gFolder);
  return 0;
}
