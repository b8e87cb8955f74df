// The German dictionary built beside the program: it loads in its two phases with the affix rules of
// aspell-de and our replacement pairs, every form of wngerman is found (through the rules or as a full
// form), the words of a teacher's text are found, chosen misspellings are not, the meant word of every
// typo of the typo table is among the first five suggestions (and first as often as it was), no list
// holds a word twice, forms that only the affix rules make are offered, and our replacement pairs find
// the words of the confusions they name.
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
  EXPECT_EQ(store_->affixTable().replacements().size(), 42u) << "its 28 REP pairs and our 14";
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

// The suggestions of a word, split at ",".
std::vector<std::string> suggestionsOf(kCollection& store, const char* typed) {
  std::vector<std::string> out;
  const std::string joined = toUtf8(store.getsugggestions(fromUtf8(typed)));
  for (size_t from = 0; from < joined.size();) {
    const size_t comma = joined.find(',', from);
    out.push_back(joined.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return out;
}

std::vector<std::string> firstFive(const std::vector<std::string>& list) {
  return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(5, list.size()))};
}

// The first word of the list that is there twice, or "".
std::string repeated(std::vector<std::string> list) {
  std::sort(list.begin(), list.end());
  const auto twice = std::adjacent_find(list.begin(), list.end());
  return twice == list.end() ? std::string() : *twice;
}

TEST_F(GermanDictionaryTest, TheMeantWordOfEveryTypoIsAmongTheFirstFiveAndNoListHoldsAWordTwice) {
  std::vector<std::string> misses;
  size_t first = 0;
  for (const GermanTypo& t : germanTypos()) {
    const std::vector<std::string> list = suggestionsOf(*store_, t.typed);
    const std::vector<std::string> five = firstFive(list);
    if (!five.empty() && five[0] == t.meant) ++first;
    if (std::find(five.begin(), five.end(), t.meant) == five.end())
      misses.push_back(std::string(t.typed) + " (" + t.kind + "): " + ::testing::PrintToString(five));
    EXPECT_EQ(repeated(list), "") << t.typed;
  }
  EXPECT_EQ(misses, std::vector<std::string>{});
  // 47 of the 49 typos had their meant word first before the edits were checked through the affix rules.
  EXPECT_GE(first, 47u);
}

// At a sentence start every suggestion is capitalised, and "gut" and "Gut" are then one word.
TEST_F(GermanDictionaryTest, NoListOfTheTypoTableHoldsAWordTwiceAtASentenceStart) {
  SetSentenceStart(true);
  for (const GermanTypo& t : germanTypos()) EXPECT_EQ(repeated(suggestionsOf(*store_, t.typed)), "") << t.typed;
  SetSentenceStart(false);
}

// A plural or a verb form one edit away that only the affix rules make (none of them is stored).
TEST_F(GermanDictionaryTest, InflectedFormsOneEditAwayAreOffered) {
  struct Case {
    const char* typed;
    const char* meant;
    const char* kind;
  };
  const std::vector<Case> cases = {
      {"Buchern", "Büchern", "an umlaut missing in a plural"},
      {"Handen", "Händen", "an umlaut missing in a plural"},
      {"Schulern", "Schülern", "an umlaut missing in a plural"},
      {"beschliest", "beschließt", "s for ß in a verb's third person"},
      {"geniest", "genießt", "s for ß in a verb's third person"},
      {"Baumen", "Bäumen", "an umlaut missing in a plural"},
      {"Satzen", "Sätzen", "an umlaut missing in a plural"},
      {"Aufsatzen", "Aufsätzen", "an umlaut missing in a plural"},
      {"schliest", "schließt", "s for ß in a verb's third person"},
      {"Lehrerinen", "Lehrerinnen", "a dropped letter in a plural"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(store_->Item(Variant(fromUtf8(c.meant))).isNull()) << c.meant << " is made by the affix rules";
    EXPECT_TRUE(found(fromUtf8(c.meant))) << c.meant;
    const std::vector<std::string> five = firstFive(suggestionsOf(*store_, c.typed));
    EXPECT_NE(std::find(five.begin(), five.end(), c.meant), five.end())
        << c.typed << " (" << c.kind << "): " << ::testing::PrintToString(five);
  }
}

// Our replacement pairs (spellcheck/dictionary/ersetzungen.txt): the meant word comes first.
TEST_F(GermanDictionaryTest, OurReplacementPairsFindTheWordsOfTheConfusionsTheyName) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"wichtich", "wichtig"},   {"ruhich", "ruhig"},       {"freundlig", "freundlich"},
      {"entlich", "endlich"},    {"wesendlich", "wesentlich"}, {"eigendlich", "eigentlich"},
      {"wexeln", "wechseln"},    {"Tekst", "Text"},         {"bekwem", "bequem"},
      {"Dekke", "Decke"},        {"Kazze", "Katze"},        {"nähmlich", "nämlich"},
      {"Heuser", "Häuser"},
  };
  for (const auto& [typed, meant] : cases) {
    const std::vector<std::string> five = firstFive(suggestionsOf(*store_, typed));
    EXPECT_EQ(five.empty() ? std::string() : five[0], meant) << typed << ": " << ::testing::PrintToString(five);
  }
}

}  // namespace
}  // namespace mv::spellcheck
