// The word store's fuzz rounds, shared with the tests that run the seeds. Each writes the input bytes
// into a work folder as the file a reader takes and runs the store on it:
// - runDictionaryReaderInput: the bytes as an ".oxd", read in both loading phases, then a few look-ups;
// - runUserDictionaryInput: the bytes as an ".oxu", read, written and read back, which must give the
//   same words (ignored words and repeats dropped, an empty item written as "#");
// - runConverterInput: the bytes up to the first NUL as a ".dic", the rest as its ".aff" (no NUL: no
//   ".aff"); a dictionary the converter reports as written must exist, begin with the ".aff" and load.
// A broken promise ends the round with a trap, which the fuzzer reports as a crash.
#pragma once

#include "spellcheck/engine/kcollection.h"
#include "spellcheck/engine/text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace mv::spellcheck::fuzzing {

// The work folder of one fuzzing process ("mv_fuzz_<name>_XXXXXX"), removed when the process ends: in
// memory where the system offers it, since the writers flush every file to the disk.
inline std::filesystem::path makeWorkFolder(const std::string& name) {
  static std::filesystem::path folder;
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::string made = (base / ("mv_fuzz_" + name + "_XXXXXX")).string();
  if (!mkdtemp(made.data())) std::abort();
  folder = made;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return folder;
}

inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void require(bool promise) {
  if (!promise) __builtin_trap();
}

inline std::u16string pathOf(const std::filesystem::path& file) { return fromUtf8(file.string()); }

inline void loadBothPhases(kCollection& store, const std::filesystem::path& file) {
  SetWordBookFillPhase(false);
  store.ReadFromFile(pathOf(file));
  SetWordBookFillPhase(true);
  store.ReadFromFile(u"");
  SetWordBookFillPhase(false);
}

inline void runDictionaryReaderInput(const uint8_t* data, size_t size, const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "fuzz.oxd";
  std::filesystem::remove(folder / "fuzz.oxu");
  writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
  kCollection store;
  store.setUppercaseI(size % 2 == 1);
  loadBothPhases(store, file);
  for (const std::u16string& word : {std::u16string(u"Hunde"), std::u16string(u"unfreundlich"), std::u16string(u"e")}) {
    store.checkaffixprefix(word);
  }
  require(store.PendingWordLineCount() == 0);
}

inline void runUserDictionaryInput(const uint8_t* data, size_t size, const std::filesystem::path& folder) {
  writeFile(folder / "fuzz.oxu", std::string_view(reinterpret_cast<const char*>(data), size));
  kCollection first;
  if (!first.ReadUserDicFromFile(pathOf(folder / "fuzz.oxd"))) return;
  std::vector<std::u16string> expected;
  std::unordered_set<std::u16string> seen;
  for (int32_t p = 0; p < first.Count(); ++p) {
    const Variant item = first.Item(Variant::i4(p));
    require(item.isText());
    if (item.text() == kIgnoredWordItem) continue;
    if (seen.insert(item.text()).second) expected.push_back(item.text());
  }
  require(first.WriteToFile(pathOf(folder / "zurueck.oxd")));
  kCollection again;
  require(again.ReadUserDicFromFile(pathOf(folder / "zurueck.oxd")));
  require(again.Count() == static_cast<int32_t>(expected.size()));
  for (int32_t p = 0; p < again.Count(); ++p) {
    const Variant key = again.Itemkey(Variant::i4(p));
    require(key.isText() && key.text() == expected[static_cast<size_t>(p)]);
  }
}

inline void runConverterInput(const uint8_t* data, size_t size, const std::filesystem::path& folder) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t nul = bytes.find('\0');
  const std::filesystem::path dic = folder / "fuzz.dic";
  const std::filesystem::path aff = folder / "fuzz.aff";
  const std::filesystem::path oxd = folder / "fuzz.oxd";
  std::filesystem::remove(aff);
  std::filesystem::remove(oxd);
  std::filesystem::remove(folder / "fuzz.oxu");
  writeFile(dic, bytes.substr(0, nul));
  if (nul != std::string_view::npos) writeFile(aff, bytes.substr(nul + 1));
  kCollection store;
  if (!store.CreateDictionaryWithSuggestions(pathOf(dic))) {
    require(!std::filesystem::exists(oxd));
    return;
  }
  const std::string made = readFile(oxd);
  const std::string affix = readFile(aff);
  require(made.compare(0, affix.size(), affix) == 0 && made.size() >= affix.size() + 5);
  require(made.compare(affix.size(), 3, "###") == 0 && made.compare(made.size() - 2, 2, "\r\n") == 0);
  loadBothPhases(store, oxd);
}

}  // namespace mv::spellcheck::fuzzing
