// Look-ups through the affix rules and suggestions: which words a stem and one rule accept, the stems
// of a word, empty affixes that must not recurse, and the suggestions' gathering, filter, scores,
// order, cap, capital first letter and capital-I switch.
#include "spellcheck/engine/kcollection.h"

#include <gtest/gtest.h>

#include "spellcheck/engine/metaphone.h"
#include "spellcheck/engine/text.h"

namespace mv::spellcheck {
namespace {

// Affix text: line 0 and the text after the last LF are not read.
const std::u16string kLookupRules =
    u"# rules\n"
    u"SFX E Y 1\nSFX E 0 e .\n"
    u"PFX U N 1\nPFX U 0 un .\n"
    u"SFX X Y 1\nSFX X 0 er .\n"
    u"SFX I Y 1\nSFX I 0 In .\n"
    u"SFX S Y 1\nSFX S e en .\n";

struct Entry {
  const char16_t* word;
  const char16_t* flags;
};

void fill(kCollection& store, const std::u16string& rules, const std::vector<Entry>& words) {
  ASSERT_TRUE(store.affixTable().ParseAffixText(rules));
  for (const Entry& e : words) store.Add(e.flags, e.word, u"");
}

TEST(KCollectionLookupTest, OneRuleAndAStoredStemAcceptAWord) {
  kCollection store;
  fill(store, kLookupRules,
       {{u"Hund", u"E"}, {u"freundlich", u""}, {u"klein", u"X"}, {u"haus", u"E"}, {u"Lehrer", u"I"}, {u"Katze", u"S"}});
  struct Case {
    const char16_t* word;
    bool accepted;
    const char* why;
  };
  const std::vector<Case> cases = {
      {u"Hunde", true, "the stem carries the group's flag"},
      {u"unfreundlich", true, "a prefix accepts any stored remainder"},
      {u"unFreundlich", true, "the remainder's capital is lowered"},
      {u"Unfreundlich", false, "case counts in the affix"},
      {u"HUNDE", false, "E does not match the affix e"},
      {u"kleiner", true, "the flag X"},
      {u"kleine", false, "E is not among klein's flags and X makes only kleiner"},
      {u"Hause", true, "the flags of haus make Hause of Haus"},
      {u"Katzen", true, "the strip goes back on: Katz + e"},
      {u"LehrerIn", false, "an affix with a capital I is not used"},
      {u"Hund", false, "the word itself is not looked up"},
      {u"Maus", false, "nothing"},
      {u"un", false, "an empty remainder"},
      {u"", false, "the empty word"},
  };
  for (const Case& c : cases) EXPECT_EQ(store.checkaffixprefix(c.word), c.accepted) << toUtf8(c.word) << ": " << c.why;
  store.setUppercaseI(true);
  EXPECT_TRUE(store.checkaffixprefix(u"LehrerIn"));
}

// The condition of a suffix rule holds for the stem, as when its form is made: the "m" of "müdem" goes
// only on a stem that ends with "e", so a doubled letter at the end of "aufmerksam" stays wrong.
TEST(KCollectionLookupTest, ASuffixRuleAcceptsOnlyAStemThatMeetsItsCondition) {
  kCollection store;
  fill(store, u"#\nSFX A Y 2\nSFX A 0 m e\nSFX A 0 em [^e]\n", {{u"aufmerksam", u"A"}, {u"müde", u"A"}});
  EXPECT_TRUE(store.checkaffixprefix(u"müdem"));
  EXPECT_TRUE(store.checkaffixprefix(u"aufmerksamem"));
  EXPECT_FALSE(store.checkaffixprefix(u"aufmerksamm"));
  EXPECT_FALSE(store.checkaffixprefix(u"müdeem"));
}

TEST(KCollectionLookupTest, StemsOfAWord) {
  kCollection store;
  fill(store, u"#\nSFX E Y 1\nSFX E 0 e .\nPFX U N 1\nPFX U 0 un .\nPFX V Y 2\nPFX V 0 ver .\nPFX V 0 v .\n", {});
  const std::vector<std::pair<const char16_t*, const char*>> cases = {
      {u"unfreundliche", "unfreundlich,freundliche"},
      {u"Maus", ""},
      {u"verlaufe", "verlauf,laufe,lauf,erlaufe,erlauf"},
      {u"e", ""},
  };
  for (const auto& [word, stems] : cases) EXPECT_EQ(toUtf8(store.stripallprefixesaffixes(word)), stems) << toUtf8(word);
}

TEST(KCollectionLookupTest, EmptyAffixTextsArePassedOver) {
  kCollection store;
  // Affix texts of control characters only become empty texts.
  fill(store, u"#\nPFX C Y 1\nPFX C 0 \x01 .\nSFX D Y 1\nSFX D 0 \x02 .\n", {{u"Hund", u"CD"}});
  ASSERT_EQ(store.affixTable().groups().size(), 2u);
  ASSERT_EQ(store.affixTable().groups()[0].Affixes, std::vector<std::u16string>{u""});
  EXPECT_FALSE(store.checkaffixprefix(u"Hund"));
  EXPECT_EQ(store.stripallprefixesaffixes(u"Hund"), u"") << "no endless recursion on the same word";
  EXPECT_EQ(store.getsugggestions(u"Hundx"), u"");
}

// ---- suggestions ---------------------------------------------------------------------------------------

struct Keyed {
  const char16_t* word;
  const char16_t* key;
};

void fillKeyed(kCollection& store, const std::vector<Keyed>& words) {
  for (const Keyed& w : words) store.Add(u"", w.word, w.key);
}

TEST(KCollectionSuggestionTest, ScoresOrderTheCandidates) {
  struct Case {
    const char* name;
    std::vector<Keyed> words;
    const char16_t* word;
    const char16_t* expected;
  };
  const std::vector<Case> cases = {
      {"scores 0, 1, 41 and 80",
       {{u"Haus", u"HS"}, {u"Hausen", u"HS"}, {u"Hau", u"H"}, {u"Hase", u"HS"}},
       u"Hauss",
       u"Haus,Hausen,Hau,Hase"},
      {"another first letter is dropped",
       {{u"fehler", u"FLR"}, {u"Fehlers", u"FLR"}, {u"Vehler", u"FLR"}},
       u"Fehler",
       u"fehler,Fehlers"},
      {"two cases are two candidates", {{u"Haus", u"HS"}, {u"haus", u"HS"}}, u"Hauss", u"Haus,haus"},
      {"a noun typed small", {{u"Haus", u"HS"}}, u"haus", u"Haus"},
      {"a word without phonetic key gives itself", {{u"123", u""}}, u"123", u"123"},
      {"three characters have no beginnings", {{u"Ha", u"H"}}, u"Hax", u""},
      {"five characters have beginnings of 3 and 4", {{u"Hau", u"H"}, {u"Haus", u"HS"}}, u"Hausx", u"Haus,Hau"},
      {"the empty word", {{u"Haus", u"HS"}}, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kCollection store;
    ASSERT_TRUE(store.affixTable().ParseAffixText(u"#\n"));
    fillKeyed(store, c.words);
    EXPECT_EQ(toUtf8(store.getsugggestions(c.word)), toUtf8(c.expected));
  }
}

TEST(KCollectionSuggestionTest, AtMostFiftyAndEqualScoresKeepTheirOrder) {
  for (int total : {3, 60}) {
    SCOPED_TRACE(total);
    kCollection store;
    std::u16string expected;
    for (int i = 10; i < 10 + total; ++i) {
      const std::u16string word = u"Haus" + decimalText(i);
      store.Add(u"", word, u"HS");
      if (i < 60) expected += (expected.empty() ? u"" : u",") + word;
    }
    const std::u16string result = store.getsugggestions(u"Haus");
    EXPECT_EQ(toUtf8(result), toUtf8(expected));
  }
}

TEST(KCollectionSuggestionTest, ASentenceStartGivesACapital) {
  kCollection store;
  store.Add(u"", u"hausen", u"HSN");
  EXPECT_EQ(store.getsugggestions(u"hausn"), u"hausen");
  SetSentenceStart(true);
  EXPECT_EQ(store.getsugggestions(u"hausn"), u"Hausen");
  SetSentenceStart(false);
}

TEST(KCollectionSuggestionTest, ASentenceStartGivesEachCapitalisedWordOnce) {
  kCollection store;
  ASSERT_TRUE(store.affixTable().ParseAffixText(u"#\nTRY ut\n"));
  store.Add(u"", u"gut", DoubleMetaphone(u"gut").Primary);
  store.Add(u"", u"Gut", DoubleMetaphone(u"Gut").Primary);
  EXPECT_EQ(store.getsugggestions(u"gutt"), u"gut,Gut");
  SetSentenceStart(true);
  EXPECT_EQ(store.getsugggestions(u"gutt"), u"Gut");
  SetSentenceStart(false);
}

// The single edits are checked as the word check checks a word, so a form that only an affix rule
// makes is offered: the umlaut missing in "Buchern", the "s" written for "ß" in "beschliest".
TEST(KCollectionSuggestionTest, AFormOneEditAwayThatOnlyTheAffixRulesMakeIsOffered) {
  struct Case {
    const char* typed;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"Buchern", "Büchern"},
      {"beschliest", "beschließt"},
      {"Büchen", ""},  // two edits from every form
  };
  kCollection store;
  ASSERT_TRUE(store.affixTable().ParseAffixText(
      fromUtf8("#\nTRY üß\nSFX N Y 1\nSFX N 0 n .\nSFX X Y 1\nSFX X en t en\n")));
  // Phonetic keys of their own, so only the edits can reach the words.
  store.Add(u"N", fromUtf8("Bücher"), u"Q1");
  store.Add(u"X", fromUtf8("beschließen"), u"Q2");
  for (const Case& c : cases) EXPECT_EQ(toUtf8(store.getsugggestions(fromUtf8(c.typed))), c.expected) << c.typed;
}

TEST(KCollectionSuggestionTest, ACapitalIInsideAWordFollowsTheSwitch) {
  ASSERT_EQ(DoubleMetaphone(u"Lehrerinnen").Primary, u"LRRNN");
  kCollection store;
  ASSERT_TRUE(store.affixTable().ParseAffixText(u"#\nSFX N Y 1\nSFX N 0 nen .\n"));
  store.Add(u"N", u"LehrerIn", u"LRRNN");
  EXPECT_EQ(store.getsugggestions(u"Lehrerinnen"), u"Lehrerinnen");
  store.setUppercaseI(true);
  EXPECT_EQ(store.getsugggestions(u"Lehrerinnen"), u"LehrerInnen,LehrerIn");
}

TEST(KCollectionSuggestionTest, FormsOfTheFlagsAndAcceptedVariantsAreGathered) {
  kCollection store;
  ASSERT_TRUE(store.affixTable().ParseAffixText(u"#\nSFX E Y 1\nSFX E 0 e .\n"));
  store.Add(u"E", u"Hund", u"HNT");
  // "Hunde" comes as a form of Hund (whose key the stem "Hundd" shares) and as an accepted variant.
  EXPECT_EQ(store.getsugggestions(u"Hundde"), u"Hunde,Hund");
}

TEST(KCollectionSuggestionTest, TheAffixFilesReplacementPairsFindTheGermanWord) {
  kCollection store;
  ASSERT_TRUE(store.affixTable().ParseAffixText(
      fromUtf8("#\nREP 4\nREP ss ß\nREP ß ss\nREP ue ü\nREP Ue Ü\nSFX N Y 1\nSFX N 0 en .\n")));
  ASSERT_EQ(store.affixTable().replacements().size(), 4u);
  for (const char* w : {"Fleiß", "Fluss", "müde"}) store.Add(u"", fromUtf8(w), DoubleMetaphone(fromUtf8(w)).Primary);
  store.Add(u"N", u"Übung", DoubleMetaphone(u"Übung").Primary);
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Fleiss", "Fleiß"},     // "ss" for "ß": the phonetic keys FLS and FL never meet
      {"Fluß", "Fluss"},       // the old "ß"
      {"muede", "müde"},       // an umlaut written out
      {"Uebungen", "Übungen"},  // with a capital: "Ü" passes the first-letter filter of "U"
  };
  for (const auto& [typed, meant] : cases) {
    const std::string all = toUtf8(store.getsugggestions(fromUtf8(typed)));
    EXPECT_EQ(all.substr(0, all.find(',')), meant) << typed << ": " << all;
  }
}

TEST(KCollectionSuggestionTest, TheEditDistanceRanksTheCandidatesAndEqualDistancesKeepTheScoreOrder) {
  struct Case {
    const char* name;
    std::vector<const char*> words;  // gathered in this order (all under the typed word's key)
    const char* typed;
    const char* expected;
  };
  const std::vector<Case> cases = {
      // The letter-alignment score puts "Mäander" (162) before "Mädchen" (241): one letter too many
      // shifts every later letter. One step against three.
      {"one letter too many", {"Mäander", "Mädchen"}, "Mäadchen", "Mädchen,Mäander"},
      {"two letters swapped", {"Schuh", "Schule", "Schulen"}, "Shcule", "Schule,Schulen,Schuh"},
      {"a dropped letter", {"Aufmerksamkeiten", "Aufmerksamkeit"}, "Aufmersamkeit", "Aufmerksamkeit,Aufmerksamkeiten"},
      {"case costs nothing", {"Schule", "schulen"}, "schule", "Schule,schulen"},
      // A letter for its umlaut is half a step: "Sätzen" before "Spatzen" (one letter too few).
      {"an umlaut dropped", {"Spatzen", "Sätzen"}, "Satzen", "Sätzen,Spatzen"},
      // Equal distances (1, 2, 2): the score order 1, 41, 80 of the letter alignment.
      {"equal distances", {"Haus", "Hausen", "Hau", "Hase"}, "Hauss", "Haus,Hausen,Hau,Hase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kCollection store;
    ASSERT_TRUE(store.affixTable().ParseAffixText(u"#\n"));
    const std::u16string key = DoubleMetaphone(fromUtf8(c.typed)).Primary;
    for (const char* w : c.words) store.Add(u"", fromUtf8(w), key);
    EXPECT_EQ(toUtf8(store.getsugggestions(fromUtf8(c.typed))), c.expected);
  }
}

}  // namespace
}  // namespace mv::spellcheck
