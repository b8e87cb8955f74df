// The German dictionary built beside the program: it loads in its two phases, the words of a teacher's
// text are found, chosen misspellings are not, and common typos get the right word among the first
// five suggestions.
#include "spellcheck/engine/kcollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "spellcheck/engine/text.h"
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
  EXPECT_GT(store_->Count(), 300000) << "wngerman holds about 356,000 words";
  EXPECT_TRUE(store_->affixTable().groups().empty()) << "full forms only";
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

TEST_F(GermanDictionaryTest, CommonTyposGetTheRightWordAmongTheFirstFive) {
  struct Typo {
    const char* typed;
    const char* meant;
    const char* kind;
  };
  // The suggestions' score counts how far each letter of the typed word lies from its place in the
  // candidate, so they find dropped and doubled letters best; an added letter (as in "Schühler") shifts
  // every later letter and is not among these cases.
  const std::vector<Typo> typos = {
      {"Lehrerinn", "Lehrerin", "a doubled letter"},
      {"Ergebniss", "Ergebnis", "a doubled letter"},
      {"Aufgabbe", "Aufgabe", "a doubled letter"},
      {"Hausaufgabben", "Hausaufgaben", "a doubled letter"},
      {"Beteilligung", "Beteiligung", "a doubled letter"},
      {"Klasenarbeit", "Klassenarbeit", "a dropped letter"},
      {"vieleicht", "vielleicht", "a dropped letter"},
      {"interesant", "interessant", "a dropped letter"},
      {"Unterichts", "Unterrichts", "a dropped letter"},
      {"imer", "immer", "a dropped letter"},
      {"Mitag", "Mittag", "a dropped letter"},
      {"Ausdruk", "Ausdruck", "a dropped letter"},
      {"Maschiene", "Maschine", "ie for i"},
      {"Famielie", "Familie", "ie for i"},
      {"wärend", "während", "a dropped h"},
      {"Lerer", "Lehrer", "a dropped h"},
      {"ser", "sehr", "a dropped h"},
      {"Strasse", "Straße", "ss for ß"},
      {"gross", "groß", "ss for ß"},
      {"Spass", "Spaß", "ss for ß"},
  };
  for (const Typo& t : typos) {
    const std::vector<std::string> all = [&] {
      std::vector<std::string> out;
      const std::string joined = toUtf8(store_->getsugggestions(fromUtf8(t.typed)));
      for (size_t from = 0; from <= joined.size();) {
        const size_t comma = joined.find(',', from);
        out.push_back(joined.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
      return out;
    }();
    const std::vector<std::string> firstFive(all.begin(), all.begin() + std::min<size_t>(5, all.size()));
    EXPECT_NE(std::find(firstFive.begin(), firstFive.end(), t.meant), firstFive.end())
        << t.typed << " (" << t.kind << ") should suggest " << t.meant << ", gave " << ::testing::PrintToString(firstFive);
  }
}

}  // namespace
}  // namespace mv::spellcheck
