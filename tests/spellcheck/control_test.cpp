// The control Ortholux as plain C++: defaults, persisted keys, property puts and their refusals, the
// dictionary loading with its timer and WordBookLoadEnd, the character tables and the capital-I switch.
#include <gtest/gtest.h>

#include "spellcheck/control/character_tables.h"
#include "spellcheck/control/ortholux.h"
#include "spellcheck/dialogs/language.h"
#include "spellcheck/engine/kcollection.h"
#include "spellcheck/engine/message_seam.h"
#include "tests/spellcheck/control_fixture.h"

namespace mv::spellcheck {
namespace {

// The harness constructor has already called InitProperties once, so the call in this test is the
// second one and shows that the defaults are also restored on a control that is in use.
TEST(OrtholuxProperties, NewControlHasTheDefaultsAndSavesNoKey) {
  ControlHarness h;
  // The shared language is moved away from 0 first, so that the 0 expected below proves a reset by
  // InitProperties and is not just the value it had from the start.
  SetCurrentUILanguage(3);
  h.control.InitProperties();
  EXPECT_EQ(h.control.SelectionMethod(), 0);
  EXPECT_EQ(h.control.SelectionColor(), 255);
  EXPECT_EQ(h.control.RestoreForeColor(), 0);
  EXPECT_EQ(h.control.UsedWordbook(), 0);
  EXPECT_EQ(h.control.WordBookName(), u"");
  EXPECT_EQ(h.control.WordBookPath(), u"");
  EXPECT_TRUE(h.control.CheckGrammar());
  EXPECT_EQ(h.control.CorrectionDialogActions(), 63);
  EXPECT_EQ(h.control.DictionaryDialogActions(), 7);
  EXPECT_EQ(h.control.UILanguage(), 0);
  EXPECT_EQ(CurrentUILanguage(), 0);
  EXPECT_EQ(h.control.Version(), u"400");
  EXPECT_FALSE(h.control.dictionaryLoaded());
  EXPECT_FALSE(h.control.store());
  // TestBag notes each Write call in order, so an empty order means that not one key was written:
  // values still at their defaults are left out of the saved state.
  TestBag bag;
  h.control.WriteProperties(bag);
  EXPECT_TRUE(bag.order.empty());
  // Before any load: the own dictionary can take words, and an empty name has no long name.
  EXPECT_TRUE(h.control.CanAddWordToUserDictionary());
  EXPECT_EQ(h.control.WordBookLongName(), u"");
}

// Each property gets a value other than its default, because a default would not be written and
// its key would be absent from the expected order.
TEST(OrtholuxProperties, KeysAreWrittenInOrderWithTheirTypesAndReadBack) {
  ControlHarness h;
  h.control.setSelectionMethod(2);
  h.control.setSelectionColor(200);
  h.control.setRestoreForeColor(7);
  // UsedWordbook can be put only in design mode; with userMode left at true the next line would
  // throw error 393. In design mode the put stores the kind without starting a load.
  h.site.userMode = false;
  h.control.setUsedWordbook(1);
  h.control.setWordBookName(u" de_de20062.oxd ");
  h.control.setWordBookPath(u"/daten");
  h.control.setCheckGrammar(false);
  h.control.setCorrectionDialogActions(37);
  h.control.setDictionaryDialogActions(1);
  h.control.setUILanguage(1);
  TestBag bag;
  h.control.WriteProperties(bag);
  // Some saved keys differ from the property names: RestoreForeColor is kept as
  // SelectionColorRest, CorrectionDialogActions as KorrFlags, DictionaryDialogActions as
  // WordBookFlags and UILanguage as Language. Saved forms depend on these spellings and on this
  // order.
  const std::vector<std::u16string> order = {u"SelectionMethod", u"SelectionColor", u"SelectionColorRest",
                                             u"UsedWordbook",    u"WordBookName",   u"WordBookPath",
                                             u"CheckGrammar",    u"KorrFlags",      u"WordBookFlags",
                                             u"Language"};
  EXPECT_EQ(bag.order, order);
  EXPECT_EQ(bag.values[u"SelectionMethod"], Variant::i4(2));
  EXPECT_EQ(bag.values[u"SelectionColor"], Variant::i4(200));
  EXPECT_EQ(bag.values[u"SelectionColorRest"], Variant::i4(7));
  EXPECT_EQ(bag.values[u"UsedWordbook"], Variant::i4(1));
  EXPECT_EQ(bag.values[u"WordBookName"], Variant(u" de_de20062.oxd "));  // untrimmed
  EXPECT_EQ(bag.values[u"CheckGrammar"], Variant::boolean(false));
  EXPECT_EQ(bag.values[u"KorrFlags"], Variant::i4(37));
  EXPECT_EQ(bag.values[u"WordBookFlags"], Variant::i4(1));
  // The variant type is part of the comparison: the language is a 16-bit i2, while the other
  // numbers checked here are i4.
  EXPECT_EQ(bag.values[u"Language"], Variant::i2(1));

  SetCurrentUILanguage(0);
  // WriteProperties wrote no Version key, yet ReadProperties takes one if the bag holds it. This
  // is how the 400 of a new control becomes 399, although setVersion is refused in both modes.
  bag.values[u"Version"] = Variant(u"399");
  ControlHarness other;
  other.control.ReadProperties(bag);
  EXPECT_EQ(other.control.SelectionMethod(), 2);
  EXPECT_EQ(other.control.SelectionColor(), 200);
  EXPECT_EQ(other.control.RestoreForeColor(), 7);
  EXPECT_EQ(other.control.UsedWordbook(), 1);
  EXPECT_EQ(other.control.WordBookName(), u" de_de20062.oxd ");
  EXPECT_EQ(other.control.WordBookPath(), u"/daten");
  EXPECT_FALSE(other.control.CheckGrammar());
  EXPECT_EQ(other.control.CorrectionDialogActions(), 37);
  EXPECT_EQ(other.control.DictionaryDialogActions(), 1);
  EXPECT_EQ(other.control.UILanguage(), 1);
  EXPECT_EQ(other.control.Version(), u"399");
  EXPECT_EQ(CurrentUILanguage(), 1);  // reading sets the shared language
  EXPECT_FALSE(other.control.store());  // reading loads nothing
  SetCurrentUILanguage(0);
}

TEST(OrtholuxProperties, EveryPutMarksTheStateChangedWithItsIdentifier) {
  struct Case {
    const char* name;
    std::function<void(Ortholux&)> put;
    int32_t dispid;
  };
  const std::vector<Case> cases = {
      {"SelectionMethod", [](Ortholux& c) { c.setSelectionMethod(99); }, 0x6803000c},
      {"SelectionColor", [](Ortholux& c) { c.setSelectionColor(1); }, 0x6803000b},
      {"RestoreForeColor", [](Ortholux& c) { c.setRestoreForeColor(1); }, 0x6803003a},
      {"WordBookName", [](Ortholux& c) { c.setWordBookName(u"x"); }, 0x68030009},
      {"WordBookPath", [](Ortholux& c) { c.setWordBookPath(u"x"); }, 0x68030008},
      {"CheckGrammar", [](Ortholux& c) { c.setCheckGrammar(false); }, 0x68030039},
      {"CorrectionDialogActions", [](Ortholux& c) { c.setCorrectionDialogActions(1); }, 0x68030007},
      {"DictionaryDialogActions", [](Ortholux& c) { c.setDictionaryDialogActions(1); }, 0x68030006},
      {"UILanguage", [](Ortholux& c) { c.setUILanguage(2); }, 0x68030005},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new control for each case keeps the list of changes down to the one put under test. It
    // also shows that InitProperties, called by the harness, does not itself mark the control as
    // changed.
    ControlHarness h;
    EXPECT_FALSE(h.control.dirty());
    k.put(h.control);
    EXPECT_TRUE(h.control.dirty());
    // The whole vector is compared, so a put that notified the site twice, or also under a second
    // identifier, would fail here.
    EXPECT_EQ(h.site.changes, std::vector<int32_t>{k.dispid});
  }
  // The language is shared by all controls; it is set to 0 so that nothing from the UILanguage
  // case can reach a later test.
  SetCurrentUILanguage(0);
}

TEST(OrtholuxProperties, RefusedPutsFailWithTheStandardErrorsAndKeepTheValue) {
  ControlHarness h;
  // Turns a put into its error number. A put that succeeds gives 0, which none of the expected
  // numbers equals, so a missing refusal cannot pass unnoticed.
  auto number = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const AutomationError& e) {
      return e.number();
    }
    return 0;
  };
  // The mode is asked at the time of each put: the same setVersion on the same control gives 382
  // while userMode is true and 387 once it is false.
  h.site.userMode = true;
  EXPECT_EQ(number([&] { h.control.setVersion(u"500"); }), 382);
  EXPECT_EQ(number([&] { h.control.setUsedWordbook(1); }), 393);
  h.site.userMode = false;
  EXPECT_EQ(number([&] { h.control.setVersion(u"500"); }), 387);
  EXPECT_EQ(h.control.Version(), u"400");
  EXPECT_EQ(h.control.UsedWordbook(), 0);
  // A refused put must also stay silent towards the site; this has to be checked before the
  // accepted put further down adds its own entry.
  EXPECT_TRUE(h.site.changes.empty());
  // The language has to fit 16 bits, -32768 to 32767. 70000 is above the range and -32769 is one
  // below it, and both give error 6 (overflow) instead of being cut down to a wrong number.
  EXPECT_EQ(number([&] { h.control.setUILanguage(70000); }), 6);
  EXPECT_EQ(number([&] { h.control.setUILanguage(-32769); }), 6);
  EXPECT_EQ(h.control.UILanguage(), 0);
  // In design mode the kind is stored and marked, and nothing is loaded.
  h.control.setUsedWordbook(1);
  EXPECT_EQ(h.control.UsedWordbook(), 1);
  EXPECT_FALSE(h.control.store());
  EXPECT_FALSE(h.control.timerActive());
}

// Gives each test a fresh folder with a dictionary of three words, which is where the expected
// Count of 3 comes from.
class OrtholuxLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = freshFolder("ortholux_load");
    writeSmallDictionary(dir / "klein.oxd", {"Haus", "Schule", "Zeugnis"});
  }
  fs::path dir;
};

// A load has two phases: LoadWordbook reads the file and returns, then the timer fills the store.
// The timer can fire only while the event loop runs, so nothing changes between the load and
// waitFor.
TEST_F(OrtholuxLoad, LocalDictionaryLoadsAfterTheTimerAndRaisesTheEndOnce) {
  ControlHarness h;
  ASSERT_TRUE(h.loadLocal(dir, "klein.oxd"));
  EXPECT_TRUE(h.control.timerActive());
  EXPECT_FALSE(h.control.dictionaryLoaded());  // checks before the end see nothing loaded
  EXPECT_EQ(h.loadEnds, 0);
  ASSERT_TRUE(waitFor([&] { return h.loadEnds > 0; }));
  EXPECT_TRUE(h.control.dictionaryLoaded());
  EXPECT_EQ(h.control.store()->Count(), 3);
  EXPECT_EQ(h.control.resolvedDirectory(), fromUtf8(dir.string() + "/"));
  EXPECT_EQ(h.control.resolvedName(), u"klein.oxd");
  EXPECT_EQ(h.control.UsedWordbook(), 0);
  EXPECT_TRUE(h.site.boxes.empty());
  // The condition never holds, so this simply runs the event loop for 250 ms; a timer that had not
  // been stopped would raise a second end event in that time.
  waitFor([] { return false; }, 250);
  EXPECT_EQ(h.loadEnds, 1);
}

TEST_F(OrtholuxLoad, PathWithoutSlashAndNameWithBlanksAreTrimmedAndJoined) {
  ControlHarness h;
  h.control.setWordBookPath(fromUtf8("  " + dir.string() + "  "));
  h.control.setWordBookName(u"  klein.oxd  ");
  ASSERT_TRUE(h.control.LoadWordbook(LokalWordBook));
  // The blanks around the path are removed and the missing slash is added, so that directory and
  // name can be joined directly into a file path.
  EXPECT_EQ(h.control.resolvedDirectory(), fromUtf8(dir.string() + "/"));
  EXPECT_EQ(h.control.resolvedName(), u"klein.oxd");
  ASSERT_TRUE(waitFor([&] { return h.loadEnds == 1; }));
  // The properties themselves keep the blanks.
  EXPECT_EQ(h.control.WordBookName(), u"  klein.oxd  ");
}

TEST_F(OrtholuxLoad, MissingFileShowsTheMessageRaisesTheEndAndAnswersFalse) {
  ControlHarness h;
  // The message is built during the load in the language set at that moment, so the language must
  // be chosen before the call.
  SetCurrentUILanguage(german);
  EXPECT_FALSE(h.loadLocal(dir, "fehlt.oxd"));
  SetCurrentUILanguage(english);
  ASSERT_EQ(h.site.boxes.size(), 1u);
  // The site records "title|text"; the leading bar therefore means that the title is empty.
  EXPECT_EQ(h.site.boxes[0], "|Das Wörterbuch fehlt.oxd\nwurde im Pfad " + dir.string() +
                                 "/\nnicht gefunden. Es ist keine Rechtschreibprüfung möglich.");
  // No timer is involved here: the end event has already been raised when LoadWordbook returns. A
  // host that waits for it is released even though the file is missing.
  EXPECT_EQ(h.loadEnds, 1);
  EXPECT_FALSE(h.control.timerActive());
  EXPECT_FALSE(h.control.dictionaryLoaded());
  EXPECT_EQ(h.control.UsedWordbook(), 0);
  waitFor([] { return false; }, 250);
  EXPECT_EQ(h.loadEnds, 1);
  // In English.
  EXPECT_FALSE(h.loadLocal(dir, "fehlt.oxd"));
  ASSERT_EQ(h.site.boxes.size(), 2u);
  EXPECT_EQ(h.site.boxes[1], "|The dictionary fehlt.oxd\nin path " + dir.string() +
                                 "/\nwas not found. Speller doesn't work.");
}

TEST_F(OrtholuxLoad, EmptyNameAnswersFalseQuietlyAndAFailedReloadIsNotLoaded) {
  ControlHarness h;
  // A complete load comes first, so that there is a loaded state and a count of 3 for the failing
  // reload to take away.
  ASSERT_TRUE(h.loadLocal(dir, "klein.oxd"));
  ASSERT_TRUE(waitFor([&] { return h.loadEnds == 1; }));
  ASSERT_TRUE(h.control.dictionaryLoaded());
  // The reload stops before it reaches the file: the store is already new and empty, so the control
  // is no longer loaded (it would otherwise report every word wrong).
  h.control.setWordBookName(u"   ");
  EXPECT_FALSE(h.control.LoadWordbook(LokalWordBook));
  EXPECT_FALSE(h.control.dictionaryLoaded());
  EXPECT_EQ(h.control.store()->Count(), 0);
  // Unlike a missing file, an empty name gives neither a message nor an end event; loadEnds stays
  // at the 1 of the first load.
  EXPECT_TRUE(h.site.boxes.empty());
  EXPECT_FALSE(h.control.timerActive());
  waitFor([] { return false; }, 250);
  EXPECT_EQ(h.loadEnds, 1);
  EXPECT_EQ(h.control.UsedWordbook(), 0);
}

TEST_F(OrtholuxLoad, FailedReadingPhaseAnswersFalseAndTheControlStaysUnloaded) {
  // The line "###" that separates the header from the words is absent, so the reading phase fails,
  // and the message names that separator.
  writeBytes(dir / "kaputt.oxd", "kein Trenner\r\n");
  ControlHarness h;
  EXPECT_FALSE(h.loadLocal(dir, "kaputt.oxd"));
  EXPECT_EQ(h.control.UsedWordbook(), 0);
  ASSERT_FALSE(h.site.boxes.empty());
  EXPECT_NE(h.site.boxes[0].find("###"), std::string::npos);
  EXPECT_TRUE(h.control.timerActive());  // the filling phase still runs
  // The final state can be judged only after the timer has stopped, since the filling phase could
  // otherwise still mark the store as loaded.
  ASSERT_TRUE(waitFor([&] { return !h.control.timerActive(); }));
  EXPECT_FALSE(h.control.dictionaryLoaded());
  // This failure raises no end event, so a host must go by the False of LoadWordbook and not wait
  // for WordBookLoadEnd.
  EXPECT_EQ(h.loadEnds, 0);
}

// The harness is in user mode, where setUsedWordbook is refused; LoadWordbook nevertheless stores
// the kind it is given, here 5.
TEST_F(OrtholuxLoad, OtherKindsLoadNothingAndAnswerTrue) {
  ControlHarness h;
  EXPECT_TRUE(h.control.LoadWordbook(5));
  EXPECT_EQ(h.control.UsedWordbook(), 5);
  EXPECT_FALSE(h.control.store());
  EXPECT_FALSE(h.control.timerActive());
}

// The switch belongs to the store. Without a store a put has no effect, and since each load makes
// a new store, a host has to set the switch again after LoadWordbook; it need not wait for the
// filling to end.
TEST_F(OrtholuxLoad, TheCapitalISwitchIsLostAtEveryLoad) {
  ControlHarness h;
  h.control.setAllow_UppercaseI(true);  // no store yet: nothing happens
  EXPECT_FALSE(h.control.Allow_UppercaseI());
  ASSERT_TRUE(h.loadLocal(dir, "klein.oxd"));
  EXPECT_FALSE(h.control.Allow_UppercaseI());
  h.control.setAllow_UppercaseI(true);
  EXPECT_TRUE(h.control.Allow_UppercaseI());
  ASSERT_TRUE(waitFor([&] { return h.loadEnds == 1; }));
  ASSERT_TRUE(h.loadLocal(dir, "klein.oxd"));
  EXPECT_FALSE(h.control.Allow_UppercaseI());
  ASSERT_TRUE(waitFor([&] { return h.loadEnds == 2; }));
}

TEST_F(OrtholuxLoad, AReloadWhileTheStoreFillsMarksOnlyTheNewStoreLoaded) {
  // A dictionary long enough that its filling phase lets the event loop run; at its first yield the
  // host loads the small dictionary.
  std::vector<std::string> words;
  for (int i = 0; i < 25000; ++i) words.push_back("Wort" + std::to_string(i));
  writeSmallDictionary(dir / "gross.oxd", words);
  ControlHarness h;
  int yields = 0;
  // The seam is called whenever the filling lets the event loop run. Only the first call starts
  // the second load; without the counter each further yield would start another one.
  YieldSeam previous = SetYieldSeam([&] {
    if (++yields == 1) {
      EXPECT_TRUE(h.loadLocal(dir, "klein.oxd"));
    }
  });
  ASSERT_TRUE(h.loadLocal(dir, "gross.oxd"));
  ASSERT_TRUE(waitFor([&] { return h.loadEnds >= 1; }, 30000));
  // Gives the interrupted filling of the large dictionary time to finish; if it still took itself
  // for the current one, it would raise a second end event here.
  waitFor([] { return false; }, 300);
  // The seam is global and its function refers to locals of this test, so the previous one must be
  // back before they go out of scope.
  SetYieldSeam(std::move(previous));
  EXPECT_GE(yields, 2);
  EXPECT_EQ(h.loadEnds, 1);
  EXPECT_TRUE(h.control.dictionaryLoaded());
  // 3 is the count of the small dictionary; words of the 25000 that went into the newer store
  // would show here.
  EXPECT_EQ(h.control.store()->Count(), 3);
}

TEST(OrtholuxTables, NewTablesHoldTheSeparatorsAndCapitals) {
  CharacterTables t;
  std::vector<int> separators, capitals;
  // The tables have 257 entries, 0 to 256. A set entry is -1 and a clear one 0.
  for (int i = 0; i <= 256; ++i) {
    if (t.wordBreakEntry(i)) separators.push_back(i);
    if (t.upperCaseEntry(i)) capitals.push_back(i);
    EXPECT_TRUE(t.wordBreakEntry(i) == 0 || t.wordBreakEntry(i) == -1);
  }
  std::vector<int> expected;
  for (int i = 0; i <= 34; ++i) expected.push_back(i);
  for (int i : {36, 38, 40, 41, 42, 43, 44}) expected.push_back(i);
  for (int i = 46; i <= 59; ++i) expected.push_back(i);
  for (int i : {61, 63, 64, 91, 92, 93, 94, 96, 123, 124, 125, 126, 132, 145, 146, 147, 148}) expected.push_back(i);
  // The ranges add up to 35 (0 to 34) + 7 + 14 (46 to 59, which includes the digits) + 17 = 73.
  EXPECT_EQ(separators.size(), 73u);
  EXPECT_EQ(separators, expected);
  EXPECT_EQ(capitals, (std::vector<int>{10, 13, 33, 34, 39, 40, 46, 58, 63, 96}));
  // Characters are looked up by their code page 1252 code; a letter the code page lacks belongs to the
  // word, any other character counts as "?".
  EXPECT_TRUE(t.isSeparator(u'\u201E'));   // „ 132
  EXPECT_FALSE(t.isSeparator(u'\u4E00'));  // a letter outside the code page
  EXPECT_FALSE(t.isSeparator(u'\u015E'));  // Ş
  EXPECT_TRUE(t.isSeparator(u'\u2192'));   // an arrow: "?"
  EXPECT_FALSE(t.isSeparator(u'ä'));
  // Hyphen and apostrophe are part of a word: their codes 45 and 39 are gaps in the list above,
  // between 44 and 46 and between 38 and 40.
  EXPECT_FALSE(t.isSeparator(u'-'));
  EXPECT_FALSE(t.isSeparator(u'\''));
  EXPECT_TRUE(t.isSeparator(u'.'));
}

TEST(OrtholuxTables, UserDefinedEntries) {
  struct Case {
    std::u16string text;
    bool on;
    int index;          // the entry looked at
    int16_t wordBreak;  // after UserDefWordBreak
  };
  const std::vector<Case> cases = {
      {u"_", true, 95, -1},   {u"-", true, 45, 0},   {u".", false, 46, -1}, {u"ab", true, 97, 0},
      {u"#", true, 35, -1},   {u"1", false, 49, 0},  {u"€", true, 128, -1}, {u"\u201E", false, 132, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(toUtf8(k.text));
    CharacterTables t;
    // The answer is False whether the entry was changed or not, so only the table shows the
    // effect.
    EXPECT_FALSE(t.UserDefWordBreak(k.text, k.on));
    EXPECT_EQ(t.wordBreakEntry(k.index), k.wordBreak);
  }
  CharacterTables t;
  EXPECT_FALSE(t.UserDefUpperCase(u".", false));  // "." and "-" are allowed here
  EXPECT_EQ(t.upperCaseEntry(46), 0);
  EXPECT_FALSE(t.UserDefUpperCase(u"-", true));
  EXPECT_EQ(t.upperCaseEntry(45), -1);
  EXPECT_FALSE(t.UserDefUpperCase(u"xy", true));
  EXPECT_EQ(t.upperCaseEntry(120), 0);
  for (auto f : {&CharacterTables::UserDefWordBreak, &CharacterTables::UserDefUpperCase}) {
    try {
      (t.*f)(u"", true);
      // Without this line a call that returned quietly would pass, since the check of the number
      // sits in the catch block.
      ADD_FAILURE() << "an empty text must fail";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), 5);
    }
  }
  // Each control keeps its own tables.
  Ortholux a, b;
  a.UserDefWordBreak(u"_", true);
  EXPECT_TRUE(a.tables().isSeparator(u'_'));
  EXPECT_FALSE(b.tables().isSeparator(u'_'));
}

}  // namespace
}  // namespace mv::spellcheck
