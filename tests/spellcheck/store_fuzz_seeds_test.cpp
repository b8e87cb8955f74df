// The fuzz seeds of the word store and the custom dictionary, run as the fuzz targets run them: every
// hostile dictionary, user dictionary, converter and custom dictionary input keeps the rounds'
// promises (a broken one traps and fails the test).
#include "spellcheck/fuzz/custom_dictionary_fuzz_body.h"
#include "spellcheck/fuzz/store_fuzz_body.h"

#include <gtest/gtest.h>

#include "tests/spellcheck/spell_fixture.h"

namespace mv::spellcheck {
namespace {

using Round = void (*)(const uint8_t*, size_t, const std::filesystem::path&);

TEST(StoreFuzzSeedsTest, EverySeedKeepsItsRoundsPromises) {
  const fs::path corpus = fs::path(MEROVISTA_SOURCE_DIR) / "spellcheck/fuzz/corpus";
  const std::vector<std::tuple<const char*, Round, size_t>> targets = {
      {"dictionary_reader", fuzzing::runDictionaryReaderInput, 9},
      {"user_dictionary", fuzzing::runUserDictionaryInput, 2},
      {"converter", fuzzing::runConverterInput, 4},
      {"custom_dictionary", fuzzing::runCustomDictionaryInput, 7},
  };
  MessageCatcher quiet;
  for (const auto& [name, round, atLeast] : targets) {
    SCOPED_TRACE(name);
    const fs::path work = freshFolder(std::string("fuzz_") + name);
    size_t seeds = 0;
    for (const auto& entry : fs::directory_iterator(corpus / name)) {
      const std::string bytes = readBytes(entry.path());
      round(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), work);
      ++seeds;
    }
    EXPECT_GE(seeds, atLeast);
  }
}

TEST(StoreFuzzSeedsTest, TheConverterRoundLoadsWhatItMade) {
  const fs::path work = freshFolder("fuzz_converter_made");
  const std::string input = std::string("2\nHund/E\nKatze\n") + '\0' + "SET ISO8859-1\nSFX E Y 1\nSFX E 0 e .\n";
  MessageCatcher boxes;
  fuzzing::runConverterInput(reinterpret_cast<const uint8_t*>(input.data()), input.size(), work);
  EXPECT_EQ(readBytes(work / "fuzz.oxd"),
            "SET ISO8859-1\nSFX E Y 1\nSFX E 0 e .\n###2\nHund/E/HNT\nKatze//KTS\n\r\n");
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Grund-Wörter  3"});
}

}  // namespace
}  // namespace mv::spellcheck
