// Word forms from affix flags and the word-list export: the forms of one flag, the capital-I switch,
// directive weights, rules that make no form, the export's lines and bytes, its message, and how it
// replaces the file.
#include "spellcheck/engine/affix_table.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "spellcheck/engine/message_seam.h"
#include "spellcheck/engine/text.h"
#include "tests/spellcheck/spell_fixture.h"
#include "tests/support/env_guard.h"

namespace mv::spellcheck {
namespace {


// Turns words with affix flags into their forms and exports them as a word list, using the rule
// text below. In a group, a header line is followed by rules that give the text to strip, the text
// to add and a condition, with "0" for nothing. rules() parses the text into a new table for each
// test, so the capital-I switch and the weight counter start afresh. The form tests ask for one
// flag at a time; the export tests fill a store, write spellwords.txt into a fresh folder and
// catch the message instead of showing it.
const char* kExpansionRules =
    "# rules of the expansion tests\n"
    "SFX E Y 1\n"
    "SFX E 0 e .\n"
    "SFX N Y 2\n"
    "SFX N 0 en [^e]\n"
    "SFX N 0 n e\n"
    "SFX B Y 1\n"
    "SFX B e en e\n"
    "PFX U Y 1\n"
    "PFX U 0 un .\n"
    "SFX H Y 1\n"
    "SFX H 0 e ab[^x]c\n"
    "SFX Z Y 1\n"
    "SFX Z 0 0 .\n"
    "SFX I Y 2\n"
    "SFX I 0 Innen .\n"
    "SFX I 0 in .\n"
    "PFX J Y 1\n"
    "PFX J 0 In .\n"
    "SFX D Y 2\n"
    "SFX D 0 e .\n"
    "SFX D 0 e .\n"
    "SFX L Y 2\n"
    "SFX L abcdef x .\n"
    "SFX L 0 s .\n"
    "SFX K Y 1\n"
    "SFX K xy chen .\n"
    "PFX P Y 1\n"
    "PFX P ar un .\n"
    "SFX R Y 3\n"
    "FORBIDDENWORD !\n"
    "NOSUGGEST n\n"
    "ONLYINCOMPOUND o\n"
    "COMPOUNDFLAG c\n"
    "SFX f Y 1\n"
    "SFX f 0 chen .\n"
    "CIRCUMFIX f\n"
    "CIRCUMFIX g\n"
    "SFX g Y 1\n"
    "SFX g 0 s .\n"
    "SFX A N 1\n"
    "SFX A 0 en x\n"
    "SFX W Y 2\n"
    "SFX W 0 x .\n"
    "SFX W 0 y .\n"
    "SFX V Y 1\n"
    "SFX V 0 en .\n";

AffixTable rules() {
  AffixTable t;
  EXPECT_TRUE(t.ParseAffixText(fromUtf8(kExpansionRules)));
  return t;
}

TEST(AffixExpansionTest, FormsOfOneFlag) {
  // Conditions are matched against the end of the word. For ab[^x]c, "zabyc" fits, "zabxc" fails
  // on the x, and "byc" is shorter than the four characters needed. "Katze" fails [^e] and takes
  // the second N rule, giving "Katzen".
  const struct {
    // The strip text counts by its length, not its letters: K strips "xy", so "Haus" loses two
    // characters and becomes "Hachen". The prefix rule P also cuts at the end, turning "klar" into
    // "unkl". A strip longer than the word, such as the six characters of L, makes no form.
    const char* word;
    // Flags are case-sensitive: E has a group, e has none. R has a header but no rules, so it
    // gives nothing either.
    const char16_t* flag;
    // Forms are joined by commas in rule order and repeats are kept: the two equal rules of D give
    // "Hunde,Hunde".
    const char* forms;
  } cases[] = {
      {"Hund", u"E", "Hunde"},
      {"Hund", u"N", "Hunden"},
      {"Katze", u"N", "Katzen"},
      {"Blume", u"B", "Blumen"},
      {"klar", u"U", "unklar"},
      {"zabyc", u"H", "zabyce"},
      {"zabxc", u"H", ""},
      {"zaayc", u"H", ""},
      {"abyc", u"H", "abyce"},
      {"byc", u"H", ""},
      {"Hund", u"Z", "Hund"},
      {"Hund", u"D", "Hunde,Hunde"},
      {"Hund", u"L", "Hunds"},
      {"Haus", u"K", "Hachen"},
      {"klar", u"P", "unkl"},
      {"Hund", u"R", ""},
      {"Hund", u"Q", ""},
      {"Hund", u"e", ""},
      {"Bär", u"E", "Bäre"},
      {"Hund", u"f", "Hundchen"},
      {"", u"E", "e"},
  };
  AffixTable t = rules();
  for (const auto& c : cases) {
    EXPECT_EQ(toUtf8(t.GetAffixword(fromUtf8(c.word), c.flag)), c.forms) << c.word << "/" << toUtf8(c.flag);
  }
  EXPECT_EQ(t.weightCounter(), 0) << "groups add no weight";
}

TEST(AffixExpansionTest, CapitalIRulesOnlyWhenSwitchedOn) {
  AffixTable t = rules();
  EXPECT_FALSE(t.UppercaseI()) << "off in a new table";
  // The rule adding "Innen" is held back while the one adding "in" works. Once the switch is on,
  // both apply.
  EXPECT_EQ(t.GetAffixword(u"Lehrer", u"I"), u"Lehrerin");
  EXPECT_EQ(t.GetAffixword(u"Lehrer", u"J"), u"") << "prefix groups too";
  t.setUppercaseI(true);
  EXPECT_EQ(t.GetAffixword(u"Lehrer", u"I"), u"LehrerInnen,Lehrerin");
  EXPECT_EQ(t.GetAffixword(u"Lehrer", u"J"), u"InLehrer");
}

TEST(AffixExpansionTest, DirectiveFlagsAddTheirWeight) {
  const struct {
    const char16_t* flag;
    int64_t weight;
  } cases[] = {{u"!", 10000}, {u"n", 100}, {u"o", 5000}, {u"c", 50}, {u"g", 500}, {u"f", 0}};
  AffixTable t = rules();
  for (const auto& c : cases) {
    // The counter keeps its value between calls, so it is set back before each case.
    t.setWeightCounter(0);
    // Both f and g have a group and a CIRCUMFIX line, but the earlier one in the rule text
    // decides: f keeps its group and gives a form, g is a directive and gives just its weight.
    EXPECT_EQ(t.GetAffixword(u"Hund", c.flag), c.flag == std::u16string(u"f") ? u"Hundchen" : u"") << toUtf8(c.flag);
    EXPECT_EQ(t.weightCounter(), c.weight) << toUtf8(c.flag);
  }
  // Two forbidden flags add 20000 to 2147483642, which makes 2147503642, more than a 32-bit
  // integer can hold.
  t.setWeightCounter(INT32_MAX - 5);
  t.GetAffixword(u"Hund", u"!");
  t.GetAffixword(u"Hund", u"!");
  EXPECT_EQ(t.weightCounter(), int64_t{INT32_MAX} - 5 + 20000) << "beyond 32 bits without overflow";
}

// ---- the export ----------------------------------------------------------------------------------------

void addWords(CHive& store, const std::vector<std::pair<const char*, const char16_t*>>& words) {
  // The export follows the order in which the words are added here.
  for (const auto& [word, flags] : words) store.Add(flags, Variant(fromUtf8(word)));
}

TEST(AffixExportTest, LinesPerWord) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char16_t*>> words;
    // Literals are split after some byte escapes because a following letter such as "e" would be
    // read as another hex digit.
    std::string bytes;
    const char* message;
  };
  // Weight decides what is left out: one n (100) keeps Ball, one o (5000) drops Schul, and a long
  // row of n adds up until Zug is dropped too. Rad after it is written, so the sum starts anew for
  // each word. Characters missing from code page 1252 become "?".
  const std::vector<Case> cases = {
      {"a flag without forms leaves no line, two forms two lines", {{"Hund", u"AW"}}, "Hund\r\nHundx\r\nHundy\r\n",
       "OK  3 Items"},
      {"a word without flags is one line", {{"Tafel", u""}}, "Tafel\r\n", "OK  1 Items"},
      {"two flags with the same form write it once", {{"Hund", u"ED"}}, "Hund\r\nHunde\r\n", "OK  2 Items"},
      {"a form equal to the word is not repeated", {{"Hund", u"Z"}}, "Hund\r\n", "OK  1 Items"},
      {"forbidden and only-in-compound words are left out",
       {{"Abendmal", u"!"}, {"Haus", u"E"}, {"Schul", u"oE"}, {"Ball", u"nE"}}, "Haus\r\nHause\r\nBall\r\nBalle\r\n",
       "OK  4 Items"},
      {"directive weights add up per word", {{"Zug", u"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"}, {"Rad", u"E"}},
       "Rad\r\nRade\r\n", "OK  2 Items"},
      {"code page 1252 umlauts and characters it lacks",
       {{"Bär", u"EN"}, {"Straße", u"N"}, {"€uro", u""}, {"Łódź", u""}},
       "B\xE4r\r\nB\xE4re\r\nB\xE4ren\r\nStra\xDF" "e\r\nStra\xDF" "en\r\n\x80uro\r\n?\xF3" "d?\r\n", "OK  7 Items"},
      {"the store's order, not the key order", {{"b", u""}, {"a", u"V"}}, "b\r\na\r\naen\r\n", "OK  3 Items"},
      {"empty store", {}, "", "OK  0 Items"},
  };
  for (const auto& c : cases) {
    AffixTable t = rules();
    CHive store;
    addWords(store, c.words);
    const fs::path dir = freshFolder("export");
    // Caught anew in each round, so the lists hold the message of this export alone.
    MessageCatcher messages;
    t.buildallwordsfile(store, dir.string());
    EXPECT_EQ(readBytes(dir / "spellwords.txt"), c.bytes) << c.name;
    EXPECT_EQ(messages.texts, std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(messages.titles, std::vector<std::string>{""}) << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file left";
  }
}

TEST(AffixExportTest, CountWithoutFile) {
  AffixTable t = rules();
  CHive store;
  addWords(store, {{"Hund", u"AWED"}, {"Abendmal", u"!"}, {"Tafel", u""}});
  MessageCatcher messages;
  // Hund: 1 + W 2 + E 1 + D 2 (repeats counted); Abendmal: 1; Tafel: 1.
  EXPECT_EQ(t.buildallwords(store), 8);
  EXPECT_EQ(messages.texts, std::vector<std::string>{"OK  8 Items"});
  EXPECT_EQ(t.weightCounter(), 10000) << "counting keeps adding the weights";
}

TEST(AffixExportTest, GoesToTheHomeFolderAndReplacesTheOldFile) {
  const fs::path home = freshFolder("home");
  const mv::testing::EnvGuard homeGuard("HOME", home.string());
  EXPECT_EQ(AffixTable::exportFolder(), home.string());
  {
    std::ofstream old(home / "spellwords.txt", std::ios::binary);
    // Longer than the new content, so that a file overwritten without being cut would show its old
    // tail.
    old << "alter Inhalt, viel länger als der neue\r\n";
  }
  AffixTable t = rules();
  CHive store;
  addWords(store, {{"Hund", u"E"}});
  MessageCatcher messages;
  // Without a folder argument the export uses the home folder, which the guard has redirected for
  // this test.
  t.buildallwordsfile(store);
  EXPECT_EQ(readBytes(home / "spellwords.txt"), "Hund\r\nHunde\r\n");
}

TEST(AffixExportTest, ALinkAtTheFileNameIsReplacedNotFollowed) {
  const fs::path dir = freshFolder("linked");
  const fs::path elsewhere = dir / "elsewhere.txt";
  {
    std::ofstream other(elsewhere, std::ios::binary);
    other << "fremde Datei";
  }
  // Opening the name for writing would follow the link and change the other file. The link itself
  // has to give way to a regular file.
  fs::create_symlink(elsewhere, dir / "spellwords.txt");
  AffixTable t = rules();
  CHive store;
  addWords(store, {{"Hund", u""}});
  MessageCatcher messages;
  t.buildallwordsfile(store, dir.string());
  EXPECT_FALSE(fs::is_symlink(dir / "spellwords.txt"));
  EXPECT_EQ(readBytes(dir / "spellwords.txt"), "Hund\r\n");
  EXPECT_EQ(readBytes(elsewhere), "fremde Datei");
}

TEST(AffixExportTest, AFolderThatCannotTakeTheFileFailsAndShowsNothing) {
  const fs::path dir = freshFolder("blocked");
  fs::create_directory(dir / "spellwords.txt");  // a folder in the file's place: the rename fails
  AffixTable t = rules();
  CHive store;
  addWords(store, {{"Hund", u"E"}});
  // The two targets fail at different steps: in the missing folder no file can be created, while
  // in the other the finished file cannot be renamed over a folder.
  for (const fs::path& target : {dir / "missing", dir}) {
    MessageCatcher messages;
    try {
      t.buildallwordsfile(store, target.string());
      // Reached only if the export did not throw.
      ADD_FAILURE() << target;
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.source(), u"buildallwordsfile");
      EXPECT_FALSE(e.description().empty());
      EXPECT_TRUE(e.number() == 75 || e.number() == 76) << e.number();
    }
    EXPECT_TRUE(messages.texts.empty()) << target;
  }
  EXPECT_TRUE(fs::is_directory(dir / "spellwords.txt"));
  // The one entry is the blocking folder, so the missing target folder was not created either.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file left";
}

}  // namespace
}  // namespace mv::spellcheck
