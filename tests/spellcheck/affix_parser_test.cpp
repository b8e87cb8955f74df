// The affix parser: groups and rules from PFX/SFX lines, the flag directives with their weights, the
// lines it never reads, the header test on the third value, missing values counting as empty, and the
// one failure (a rule line before any record).
#include "spellcheck/engine/affix_table.h"

#include <gtest/gtest.h>

#include "spellcheck/engine/text.h"

namespace mv::spellcheck {
namespace {

// Each test is a table of inputs and expected results run through one function of the affix
// engine. For whole texts, records() turns the parsed groups into plain Record and Rule values,
// which compare with == and print readably when they differ. The smaller tables check the helpers
// by themselves: removing control characters, splitting a condition into its four parts and
// testing those parts against a word. One further test parses several texts into the same table to
// show that nothing carries over.
struct Rule {
  std::u16string strip;
  std::u16string affix;
  std::u16string condition;
  friend bool operator==(const Rule&, const Rule&) = default;
};

// An affix header gives kind 0 and a flag directive gives its weight, such as 100 for NOSUGGEST.
// Directive records have neither prefix nor cross set, but they can still collect rules, because a
// rule line goes to whichever record came last.
struct Record {
  std::u16string flag;
  int32_t kind;
  bool prefix;
  bool cross;
  std::vector<Rule> rules;
  friend bool operator==(const Record&, const Record&) = default;
};

// googletest finds this operator when it prints a failed comparison, so a suffix group reads as {E
// kind 0 SFX Y [0|e|.]} instead of a byte dump.
std::ostream& operator<<(std::ostream& os, const Record& r) {
  os << "{" << toUtf8(r.flag) << " kind " << r.kind << (r.prefix ? " PFX" : " SFX") << (r.cross ? " Y" : " N");
  for (const auto& rule : r.rules) os << " [" << toUtf8(rule.strip) << "|" << toUtf8(rule.affix) << "|" << toUtf8(rule.condition) << "]";
  return os << "}";
}

// A group keeps its rules as three parallel lists, where index k in each list belongs to the same
// rule. The size checks guard that pairing before the lists are folded into Rule values.
std::vector<Record> records(const AffixTable& t) {
  std::vector<Record> out;
  for (const AffixGroup& g : t.groups()) {
    EXPECT_EQ(g.Strips.size(), g.Affixes.size());
    EXPECT_EQ(g.Conditions.size(), g.Affixes.size());
    Record r{g.Flag, g.Kind, g.IsPrefix, g.CrossProduct, {}};
    for (size_t k = 0; k < g.Affixes.size(); ++k) r.rules.push_back({g.Strips[k], g.Affixes[k], g.Conditions[k]});
    out.push_back(r);
  }
  return out;
}

// The answer is the text expected in the second argument of ParseAffixText: the ONLYINCOMPOUND
// flags joined in file order, as in "cd" for two such lines.
struct Case {
  const char* name;
  const char* text;  // UTF-8
  bool ok;
  std::u16string answer;
  std::vector<Record> want;
};

TEST(AffixParserTest, Cases) {
  const std::vector<Case> cases = {
      {"suffix group", "# line 0\nSFX E Y 1\nSFX E 0 e .\n", true, u"",
       {{u"E", 0, false, true, {{u"0", u"e", u"."}}}}},
      {"prefix group", "#\nPFX U N 1\nPFX U 0 un .\n", true, u"", {{u"U", 0, true, false, {{u"0", u"un", u"."}}}}},
      {"keywords in any case, cross product only for Y", "#\npfx U Y 1\nSfx A y 1\n", true, u"",
       {{u"U", 0, true, true, {}}, {u"A", 0, false, false, {}}}},
      {"header on line 0 is not read, so its rule fails", "SFX A Y 1\nSFX A 0 en .\n", false, u"", {}},
      {"directive on an unterminated last line is not read", "#\nSFX A Y 1\nSFX A 0 en .\nFORBIDDENWORD !", true,
       u"", {{u"A", 0, false, true, {{u"0", u"en", u"."}}}}},
      {"two ONLYINCOMPOUND lines", "#\nSFX A Y 1\nSFX A 0 en .\nONLYINCOMPOUND c\nSFX B N 1\nSFX B 0 s .\nONLYINCOMPOUND d\n",
       true, u"cd",
       {{u"A", 0, false, true, {{u"0", u"en", u"."}}},
        {u"c", 5000, false, false, {}},
        {u"B", 0, false, false, {{u"0", u"s", u"."}}},
        {u"d", 5000, false, false, {}}}},
      {"every directive and its weight",
       "#\nCIRCUMFIX a\nNOSUGGEST b\nFORBIDDENWORD !\nONLYINCOMPOUND o\nCOMPOUNDPERMITFLAG p\nCOMPOUNDBEGIN x\n"
       "COMPOUNDMIDDLE y\nCOMPOUNDEND z\nCOMPOUNDFLAG f\nCOMPOUNDMIN 3\n",
       true, u"o",
       {{u"a", 500, false, false, {}}, {u"b", 100, false, false, {}}, {u"!", 10000, false, false, {}},
        {u"o", 5000, false, false, {}}, {u"p", 1010, false, false, {}}, {u"x", 1000, false, false, {}},
        {u"y", 1001, false, false, {}}, {u"z", 1002, false, false, {}}, {u"f", 50, false, false, {}},
        {u"3", 10, false, false, {}}}},
      {"ignored keywords", "#\nTRY abc\nSET ISO8859-1\nREP 1\nREP ss ß\nLANG de_DE\nSTX x\nWORDCHARS -\n# SFX A Y 1\nKEEPCASE k\nfoo\n",
       true, u"", {}},
      {"continuation flags are dropped with the rest of the line, the condition counts empty",
       "#\nSFX A Y 2\nSFX A 0 en/B .\nSFX A 0 e [^e]\n", true, u"",
       {{u"A", 0, false, true, {{u"0", u"en", u""}, {u"0", u"e", u"[^e]"}}}}},
      {"header without rules", "#\nSFX A Y 3\nSFX B Y 1\nSFX B 0 s .\n", true, u"",
       {{u"A", 0, false, true, {}}, {u"B", 0, false, true, {{u"0", u"s", u"."}}}}},
      {"no lines to read", "SFX A Y 1", true, u"", {}},
      {"one line only", "SFX A Y 1\n", true, u"", {}},
      {"empty text", "", true, u"", {}},
      {"CR LF line ends", "#\r\nSFX E Y 1\r\nSFX E 0 e .\r\nNOSUGGEST n\r\n", true, u"",
       {{u"E", 0, false, true, {{u"0", u"e", u"."}}}, {u"n", 100, false, false, {}}}},
      {"an affix starting with a digit makes a header", "#\nSFX A Y 1\nSFX A 0 2te .\n", true, u"",
       {{u"A", 0, false, true, {}}, {u"A", 0, false, false, {}}}},
      {"rule lines belong to the last record whatever its flag", "#\nNOSUGGEST n\nSFX A 0 en .\nSFX B Y 1\nSFX Q 0 s .\n",
       true, u"", {{u"n", 100, false, false, {{u"0", u"en", u"."}}}, {u"B", 0, false, true, {{u"0", u"s", u"."}}}}},
      {"a rule before any record fails", "#\nTRY abc\nSFX A 0 en .\nSFX B Y 1\n", false, u"", {}},
      {"missing values count empty, never the last line's", "#\nSFX A Y 2\nSFX A 0 en [^e]\nSFX A e\n", true, u"",
       {{u"A", 0, false, true, {{u"0", u"en", u"[^e]"}, {u"e", u"", u""}}}}},
      {"a short line after a header stays a rule", "#\nSFX A Y 1\nSFX A\n", true, u"",
       {{u"A", 0, false, true, {{u"", u"", u""}}}}},
      {"blanks in a row give empty tokens", "#\nSFX  A  Y  1\nSFX A  0   e  .\nFORBIDDENWORD  !\n", true, u"",
       {{u"A", 0, false, true, {{u"0", u"e", u"."}}}, {u"", 10000, false, false, {}}}},
      {"a TAB does not separate (and leaves the value)", "#\nSFX\tA Y 1\nSFX A Y 1\nSFX A 0\te .\n", true, u"",
       {{u"A", 0, false, true, {{u"0e", u".", u""}}}}},
      {"more than eight values", "#\nSFX A Y 1\nSFX A 0 e . x y z u v w\n", true, u"",
       {{u"A", 0, false, true, {{u"0", u"e", u"."}}}}},
      {"empty lines are skipped", "#\n\nSFX A Y 1\n\n\nSFX A 0 e .\n\n", true, u"", {{u"A", 0, false, true, {{u"0", u"e", u"."}}}}},
      {"count 0 is no header", "#\nSFX A Y 1\nSFX B Y 0\n", true, u"", {{u"A", 0, false, true, {{u"Y", u"0", u""}}}}},
      {"counts as the runtime reads numbers", "#\nSFX A Y .5\nSFX B Y 1e3\nSFX C Y 07x\nSFX D Y -1\nSFX E Y x1\n", true,
       u"",
       {{u"A", 0, false, true, {}}, {u"B", 0, false, true, {}}, {u"C", 0, false, true, {{u"Y", u"-1", u""}, {u"Y", u"x1", u""}}}}},
      {"control characters leave the values", "#\nSFX A\x01 Y 1\nSFX A \x02" "0 e\x15 .\x14\nONLYINCOMPOUND \x03o\x04\n",
       true, u"o", {{u"A", 0, false, true, {{u"0", u"e\x15", u"."}}}, {u"o", 5000, false, false, {}}}},
  };
  for (const auto& c : cases) {
    AffixTable t;
    // The stale text shows that the parser overwrites the answer on every path, including the
    // failing cases, which expect it empty.
    std::u16string answer = u"stale";
    EXPECT_EQ(t.ParseAffixText(fromUtf8(c.text), &answer), c.ok) << c.name;
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(t.OnlyInCompoundFlags(), c.answer) << c.name;
    EXPECT_EQ(records(t), c.want) << c.name;
  }
}

TEST(AffixParserTest, ANewParseReplacesTheTable) {
  AffixTable t;
  ASSERT_TRUE(t.ParseAffixText(u"#\nSFX A Y 1\nSFX A 0 e .\nONLYINCOMPOUND c\n"));
  EXPECT_EQ(t.groups().size(), 2u);
  ASSERT_TRUE(t.ParseAffixText(u"#\nPFX U Y 1\n"));
  ASSERT_EQ(t.groups().size(), 1u);
  EXPECT_EQ(t.groups()[0].Flag, u"U");
  EXPECT_EQ(t.OnlyInCompoundFlags(), u"");
  // A failed parse does not fall back to the earlier table: group U is gone afterwards.
  EXPECT_FALSE(t.ParseAffixText(u"#\nSFX A 0 e .\n"));
  EXPECT_TRUE(t.groups().empty());
}

TEST(AffixParserTest, StripControlCharsCases) {
  // Not everything below the blank is removed: \x14 goes, while \x15 and \x1F stay. The input with
  // a NUL gives its length of 3, since a string built from the bare literal would end at the NUL.
  const struct {
    std::u16string in;
    std::u16string out;
  } cases[] = {
      {u"a\r\n\tb", u"ab"},
      {u"a b", u"a b"},
      {std::u16string(u"x\0y", 3), u"xy"},
      {u"\x14\x15\x1F", u"\x15\x1F"},
      {u"Bär€", u"Bär€"},
      {u"Łódź", u"Łódź"},  // outside the code page: counts as "?", which stays
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripControlChars(c.in), c.out) << toUtf8(c.in);
}

// The head is the literal text before the first bracket and the tail is what follows the last one.
// At a "]" the text gathered so far becomes the excluded set after "[^", otherwise the required
// set, even with no "[" before it, as in "ab]c". In "a[b]c[d]e" the second set is "cd" and takes
// the place of "b". A lone "." is kept as tail text.
TEST(AffixParserTest, ConditionReading) {
  const struct {
    const char16_t* condition;
    AffixCondition want;
  } cases[] = {
      {u"ie[^r]t", {u"ie", u"r", u"", u"t"}},
      {u"[^e]", {u"", u"e", u"", u""}},
      {u"[hH]aus", {u"", u"", u"hH", u"aus"}},
      {u"e", {u"", u"", u"", u"e"}},
      {u".", {u"", u"", u"", u"."}},
      {u"[^e][rl]", {u"", u"e", u"rl", u""}},
      {u"a[b]c[d]e", {u"a", u"", u"cd", u"e"}},
      {u"[abc", {u"", u"", u"", u"abc"}},
      {u"ab]c", {u"", u"", u"ab", u"c"}},
      {u"", {u"", u"", u"", u""}},
  };
  // The parts are compared one by one so that a failure names the part that was read differently.
  for (const auto& c : cases) {
    const AffixCondition got = ReadAffixCondition(c.condition);
    EXPECT_EQ(got.head, c.want.head) << toUtf8(c.condition);
    EXPECT_EQ(got.excluded, c.want.excluded) << toUtf8(c.condition);
    EXPECT_EQ(got.required, c.want.required) << toUtf8(c.condition);
    EXPECT_EQ(got.tail, c.want.tail) << toUtf8(c.condition);
  }
}

// A condition is matched against the end of the word, from the tail backwards. For "ab[^x]c" on
// "zabyc" the word ends in c, the y before it is not excluded and "ab" stands before that, so it
// holds. A word too short for all the parts fails, as "y" does for "x[y]", and an empty condition
// holds. Case matters: "E" does not match "Hunde".
TEST(AffixParserTest, ConditionTests) {
  const struct {
    const char16_t* condition;
    const char16_t* word;
    bool holds;
  } cases[] = {
      {u"ab[^x]c", u"zabyc", true},   {u"ab[^x]c", u"zabxc", false}, {u"ab[^x]c", u"zaayc", false},
      {u"ab[^x]c", u"abyc", true},    {u"ab[^x]c", u"byc", false},   {u"[^e]", u"Hund", true},
      {u"[^e]", u"Katze", false},     {u"e", u"Katze", true},        {u"e", u"Hund", false},
      {u"[hH]aus", u"Rathaus", true}, {u"[hH]aus", u"Maus", false},  {u"ie[^r]t", u"liebt", true},
      {u"ie[^r]t", u"giert", false},  {u"abc", u"c", false},         {u"[^a]bcdef", u"ef", false},
      {u"x[y]", u"y", false},         {u"[y]", u"y", true},          {u"", u"Hund", true},
      {u"E", u"Hunde", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AffixConditionHolds(ReadAffixCondition(c.condition), c.word), c.holds)
        << toUtf8(c.condition) << " on " << toUtf8(c.word);
  }
}

}  // namespace
}  // namespace mv::spellcheck
