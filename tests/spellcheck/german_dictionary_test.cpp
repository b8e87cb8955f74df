// The German dictionary built beside the program: it loads in its two phases with the affix rules of
// aspell-de, every form of wngerman is found (through the rules or as a full form), the words of a
// teacher's text are found, chosen misspellings are not, and the meant word of the typo table is among
// the first five suggestions for at least 45 of its 49 typos.
#include "spellcheck/engine/kcollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "spellcheck/engine/text.h"
#include "tests/spellcheck/german_typos.h"
#include "tests/spellcheck/spell_fixture.h"

namespace mv::spellcheck {
namespace {

const fs::path kDictionary = fs::path(MEROVISTA_BINARY_DIR) / "app/de_de20062.oxd";

class GermanDictionaryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MessageCatcher boxes;
    store_ = std::make_unique<kCollection>();
    SetWordBookFillPhase(false);
    readOk_ = store_->ReadFromFile(storePath(kDictionary));
    SetWordBookFillPhase(true);
    fillOk_ = store_->ReadFromFile(u"");
    SetWordBookFillPhase(false);
    boxes_ = boxes.texts;
  }
  static void TearDownTestSuite() { store_.reset(); }
  // The words stand within a sentence; a test before may have left the thread at a sentence start,
  // which capitalises every suggestion.
  void SetUp() override { SetSentenceStart(false); }

  // Found as the word check finds a word: stored, or through an affix rule.
  static bool found(const std::u16string& word) {
    return !store_->Item(Variant(word)).isNull() || store_->checkaffixprefix(word);
  }

  static std::unique_ptr<kCollection> store_;
  static bool readOk_;
  static bool fillOk_;
  static std::vector<std::string> boxes_;
};

std::unique_ptr<kCollection> GermanDictionaryTest::store_;
bool GermanDictionaryTest::readOk_ = false;
bool GermanDictionaryTest::fillOk_ = false;
std::vector<std::string> GermanDictionaryTest::boxes_;

TEST_F(GermanDictionaryTest, LoadsInBothPhases) {
  ASSERT_TRUE(fs::exists(kDictionary)) << kDictionary << " is built with the program";
  EXPECT_TRUE(readOk_);
  EXPECT_TRUE(fillOk_);
  EXPECT_TRUE(boxes_.empty());
  // About 84,600 stems of aspell-de, 9,000 full forms of wngerman and the school words.
  EXPECT_GT(store_->Count(), 90000);
  EXPECT_LT(store_->Count(), 110000);
  EXPECT_EQ(store_->affixTable().groups().size(), 26u) << "the PFX and SFX groups of aspell-de";
  EXPECT_EQ(store_->affixTable().replacements().size(), 28u) << "its REP pairs";
}

// The store reaches every form of wngerman as the word check does: stored, through an affix rule, or
// with its first letter small.
TEST_F(GermanDictionaryTest, EveryFormOfWngermanIsFound) {
  std::ifstream in("/usr/share/dict/ngerman");
  ASSERT_TRUE(in) << "wngerman is installed by scripts/setup.sh";
  std::string line;
  size_t forms = 0;
  std::vector<std::string> missing;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    ++forms;
    const std::u16string w = fromUtf8(line);
    std::u16string small = w;
    small[0] = lowerUnit(small[0]);
    if (!found(w) && !(small != w && found(small)) && missing.size() < 20) missing.push_back(line);
  }
  EXPECT_GT(forms, 350000u);
  EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST_F(GermanDictionaryTest, TheWordsOfATeachersTextAreFound) {
  const std::vector<const char*> words = {
      "Größe",        "Äußerung",      "fließend",  "schließlich", "Hausaufgaben", "Klassenarbeit",
      "Schülerin",    "Unterricht",    "arbeitete", "Fortschritte", "Mathematik",  "während",
      "Leistungen",   "selbstständig", "Zeugnis",   "z.B.",        "bzw.",         "usw.",
      "d.h.",         "u.a.",
  };
  for (const char* w : words) EXPECT_TRUE(found(fromUtf8(w))) << w;
}

TEST_F(GermanDictionaryTest, MisspellingsAreNotFound) {
  for (const char* w : {"Schühler", "Lehrerinn", "Mathemathik", "wärend", "schüler", "Klasenarbeit"}) {
    EXPECT_FALSE(found(fromUtf8(w))) << w;
  }
}

TEST_F(GermanDictionaryTest, TheMeantWordIsAmongTheFirstFiveSuggestionsOfTheTypoTable) {
  std::vector<std::string> misses;
  for (const GermanTypo& t : germanTypos()) {
    std::vector<std::string> firstFive;
    const std::string joined = toUtf8(store_->getsugggestions(fromUtf8(t.typed)));
    for (size_t from = 0; from < joined.size() && firstFive.size() < 5;) {
      const size_t comma = joined.find(',', from);
      firstFive.push_back(joined.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    if (std::find(firstFive.begin(), firstFive.end(), t.meant) == firstFive.end())
      misses.push_back(std::string(t.typed) + " (" + t.kind + "): " + ::testing::PrintToString(firstFive));
  }
  ASSERT_GE(germanTypos().size(), 40u);
  EXPECT_LE(misses.size(), germanTypos().size() - 45) << ::testing::PrintToString(misses);
}

}  // namespace
}  // namespace mv::spellcheck
