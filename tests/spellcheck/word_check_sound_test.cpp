// Words the check used to get wrong, through the control's string check with a small dictionary: words
// in capitals, names with letters outside code page 1252, and tokens of pasted text (a run of 200,000
// hyphens, a token of 100,000 letters) that must be checked and answered in linear time.
#include <gtest/gtest.h>

#include "spellcheck/control/ortholux.h"
#include "spellcheck/engine/kcollection.h"
#include "tests/spellcheck/host_fixture.h"

namespace mv::spellcheck {
namespace {

std::vector<std::string> wrongWords(Ortholux& control, const std::u16string& text) {
  return stringCheckWrongWords(control, text);
}

using Words = std::vector<std::string>;

TEST(SoundWordCheck, AWordInCapitalsIsCorrectWhenItsCapitalisedOrSmallFormIs) {
  CheckHarness h({"Zeugnis", "gut", "Mathematik", "Haus", "Straße"});
  const std::vector<std::pair<const char*, Words>> cases = {
      {"ZEUGNIS GUT MATHEMATIK", {}},
      {"HAUS STRAßE", {}},
      {"ZEUGNISS GUTT", {"ZEUGNISS", "GUTT"}},
      {"ZEugnis gUT", {"ZEugnis", "gUT"}},  // mixed case is not a word in capitals
      {"GUt", {"GUt"}},
  };
  for (const auto& [text, wrong] : cases) EXPECT_EQ(wrongWords(h.control, fromUtf8(text)), wrong) << text;
}

TEST(SoundWordCheck, LettersOutsideTheCodePageBelongToTheWord) {
  CheckHarness h({"lernt", "und", "Lena"});
  EXPECT_EQ(wrongWords(h.control, fromUtf8("Şeyma lernt und Ağaoğlu lernt, Lena auch")), (Words{"Şeyma", "Ağaoğlu", "auch"}));
  // A sign outside the code page that is no letter still separates.
  EXPECT_EQ(wrongWords(h.control, fromUtf8("Lena\u2192lernt")), Words{});
}

TEST(SoundWordCheck, RunsOfHyphensAndApostrophesAndLongTokensAreCheckedInLinearTime) {
  CheckHarness h({"Haus", "Garten"});
  EXPECT_EQ(wrongWords(h.control, std::u16string(200000, u'-')), Words{});
  EXPECT_EQ(wrongWords(h.control, u"Haus " + std::u16string(200000, u'\'') + u" Garten"), Words{});
  EXPECT_EQ(wrongWords(h.control, u"--" + std::u16string(100000, u'-') + u"Haus" + std::u16string(100000, u'-')), Words{});
  const std::u16string token(100000, u'x');
  EXPECT_EQ(wrongWords(h.control, u"Haus " + token + u" Garten").size(), 1u);
}

TEST(SoundSuggestions, ALongTokenIsSearchedByItsFirstHundredCharacters) {
  kCollection store;
  ASSERT_TRUE(store.affixTable().ParseAffixText(u"#\nSFX E Y 1\nSFX E 0 e .\n"));
  store.Add(u"E", u"Hund", u"HNT");
  store.Add(u"", u"Haus", u"HS");
  for (const std::u16string& rest : {std::u16string(99995, u'x'), std::u16string(99995, u'e')}) {
    const std::u16string token = u"Hauss" + rest;
    EXPECT_EQ(store.getsugggestions(token), store.getsugggestions(token.substr(0, 100)));
  }
  EXPECT_EQ(store.getsugggestions(u"Hundde" + std::u16string(100000, u'-')), store.getsugggestions(u"Hundde" + std::u16string(94, u'-')));
}

}  // namespace
}  // namespace mv::spellcheck
