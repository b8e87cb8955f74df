// The custom dictionary's fuzz round, shared with the test that runs the seeds: the input bytes are a
// custom dictionary file; it is read, saved through "oxdtemp.dic" into the work folder and read again,
// which must give the same language line and the same words. The state and the list of the first read
// are those of any bytes (odd UTF-16 lengths, lone surrogates, marks alone, long lines).
// A broken promise ends the round with a trap, which the fuzzer reports as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "spellcheck/fuzz/store_fuzz_body.h"
#include "spellcheck/wordprocessor/custom_dictionary.h"

namespace mv::spellcheck::fuzzing {

inline void runCustomDictionaryInput(const uint8_t* data, size_t size, const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "BENUTZER.DIC";
  writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
  CustomDictionaryState state;
  WordList list;
  loadwordwordbook(pathOf(file), state, list);
  require(savewordwordbook(pathOf(file), pathOf(folder / kCustomDictionaryTempName), state, list));
  require(!std::filesystem::exists(folder / kCustomDictionaryTempName));
  CustomDictionaryState again;
  WordList reread;
  loadwordwordbook(pathOf(file), again, reread);
  require(again.CustomDictionaryLidLine == state.CustomDictionaryLidLine);
  require(reread.items() == list.items());
  // The file written is what the list gives, byte for byte.
  require(readFile(file) == CustomDictionaryBytes(state, list));
}

}  // namespace mv::spellcheck::fuzzing
