// libFuzzer target: see store_fuzz_body.h (runUserDictionaryInput). The work folder is made once per process.
#include "spellcheck/fuzz/store_fuzz_body.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
std::filesystem::path gFolder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory where the system offers it: the writers flush every file to the disk.
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::string folder = (base / "mv_fuzz_user_dictionary_XXXXXX").string();
  if (!mkdtemp(folder.data())) std::abort();
  gFolder = folder;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::spellcheck::fuzzing::runUserDictionaryInput(data, size, gFolder);
  return 0;
}
