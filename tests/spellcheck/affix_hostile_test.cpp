// Hostile affix texts: the fuzz seeds and a 1 MB line go through the parser and the expansion without
// a fault, and each gives the outcome the rules promise.
#include "spellcheck/fuzz/affix_parser_fuzz_body.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mv::spellcheck {
namespace {

namespace fs = std::filesystem;

// Every regular file of the seed folder first goes through runAffixParserInput as raw bytes, where
// running to the end is the whole check. The second test parses chosen seeds through parsed(),
// which decodes code page 1252, and checks the groups and word forms they give. The last test
// builds its text in memory with affixParserLongLine instead of reading a seed, and uses it both
// ways.
const fs::path kSeeds = fs::path(MEROVISTA_SOURCE_DIR) / "spellcheck/fuzz/corpus";


AffixTable parsed(const std::string& seed, bool* ok) {
  AffixTable t;
  *ok = t.ParseAffixText(fromCp1252(mv::testing::readFile(kSeeds / seed)));
  return t;
}

TEST(AffixHostileTest, EverySeedRunsThroughParserAndExpansion) {
  int seeds = 0;
  for (const auto& entry : fs::directory_iterator(kSeeds)) {
    if (!entry.is_regular_file()) continue;  // the other fuzz targets' seed folders
    const std::string bytes = mv::testing::readFile(entry.path());
    runAffixParserInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++seeds;
  }
  // Without a lower bound, an emptied folder would pass, because the loop would simply run zero
  // times.
  EXPECT_GE(seeds, 7);
}

TEST(AffixHostileTest, SeedOutcomes) {
  bool ok = true;
  AffixTable t = parsed("rule_before_header.aff", &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(t.groups().empty());

  t = parsed("affix_2te.aff", &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(t.groups().size(), 2u) << "the 2te line is a second header";
  EXPECT_EQ(t.GetAffixword(u"Hund", u"A"), u"") << "the first group has no rules";

  t = parsed("nul_bytes.aff", &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(t.groups().size(), 2u);
  EXPECT_EQ(t.groups()[0].Flag, u"") << "NUL is a control character";
  EXPECT_EQ(t.groups()[0].Affixes, std::vector<std::u16string>{u"en"});
  EXPECT_EQ(t.OnlyInCompoundFlags(), u"");

  t = parsed("bracket_unclosed.aff", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(t.GetAffixword(u"xabc", u"A"), u"xabce") << "[abc: abc is the tail";
  EXPECT_EQ(t.GetAffixword(u"abxc", u"A"), u"abxcn") << "ab[c: head ab before the character before c";

  t = parsed("condition_longer_than_word.aff", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(t.GetAffixword(u"Hund", u"A"), u"") << "no room for the condition, strip longer than the word";
}

TEST(AffixHostileTest, AOneMegabyteLine) {
  const std::string text = affixParserLongLine();
  runAffixParserInput(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  AffixTable t;
  ASSERT_TRUE(t.ParseAffixText(fromCp1252(text)));
  ASSERT_EQ(t.groups().size(), 1u);
  ASSERT_EQ(t.groups()[0].Affixes.size(), 2u);
  EXPECT_EQ(t.groups()[0].Affixes[0].size(), size_t{1} << 20);
  EXPECT_EQ(t.groups()[0].Conditions[0], u"[" + std::u16string(1000, u'x'));
  const std::u16string forms = t.GetAffixword(u"Hund", u"A");
  EXPECT_EQ(forms, u"Hundn") << "the tail of x's does not end the word";
  // A word of 1000 x's meets the second rule's condition too, so both forms come back joined by a
  // comma: 1000 + 1048576 for the first, 1 for the comma, 1001 for the word plus "n", 1050578 in
  // all. The sum also shows that neither rule strips anything here.
  EXPECT_EQ(t.GetAffixword(std::u16string(1000, u'x'), u"A").size(), 1000 + (size_t{1} << 20) + 1 + 1001);
}

}  // namespace
}  // namespace mv::spellcheck
